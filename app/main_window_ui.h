// What the main window's logic (timer loop, connect cycle, posted-message
// dispatcher) needs of the main window itself.  The main dialog implements
// it; tests use a fake, so the logic runs without a display.  Every call is
// made on the UI thread.
#pragma once

#include <cstdint>

class MainWindowUi {
public:
    virtual ~MainWindowUi() = default;

    // The CONNECT button: enabled or not; a non-empty text replaces its
    // text; its colours follow g_bRadarOn; the focus goes to the log.
    virtual void SetConnectButton(const char* text, bool enabled) = 0;
    virtual const char* ConnectButtonText() const = 0;
    // Shows the CONNECT button and gives it the focus (start-up).
    virtual void ShowConnectButton() = 0;
    virtual void FocusLog() = 0;

    // Status lines and title.
    virtual void SetMemoryText(const char* text) = 0;
    virtual void SetBandwidthText(const char* text) = 0;
    virtual void SetTitle(const char* text) = 0;
    // "v2.2.9b": the base of the title.
    virtual const char* TitleBase() const = 0;

    // The radar view windows (0 main, 1 second): exist and are visible.
    virtual bool IsViewVisible(int view) const = 0;
    // Posts WM_VIEW_REPAINT to the view window.
    virtual void RequestViewRepaint(int view) = 0;
    // Repaints the main window and the visible radar and descent views.
    virtual void RepaintAll() = 0;

    // The main setup window: shown for an incomplete position; hidden and
    // shown again when going off; its observer check box and callsign.
    virtual void ShowMainSetup() = 0;
    virtual void RefreshMainSetupIfVisible() = 0;
    virtual bool MainSetupObserverChecked() const = 0;
    virtual void UpdateMainSetupCallsign() = 0;
    // The pilots list: emptied and repainted (going off), refreshed from the
    // table (every 5 s), a row removed.
    virtual void ClearPilotsList() = 0;
    virtual void RefreshPilotsList() = 0;
    virtual void RemovePilotRow(int way) = 0;
    // The descent views: the plot of the pilot who had the way is taken
    // away at once, while it is still his (the slot may be a new pilot's
    // by then); or every plot.
    virtual void ErasePilotPlot(int way, const char* callsign) = 0;
    virtual void EraseAllPilotPlots() = 0;
    // Flight strips and controllers windows refill their lists.
    virtual void RefillStripAndAtcLists() = 0;

    // The log of the main window: copies a worker's log ring into it.
    virtual void FlushWayLog(int way) = 0;

    // Ends the message loop with the exit code.
    virtual void QuitEventLoop(int code) = 0;
    // Destroys the main window and every tool window (last shut-down step).
    virtual void DestroyWindows() = 0;
    // Saves the radar view windows' positions (first shut-down step).
    virtual void SaveViewPositions() = 0;
    // Opens the About box.
    virtual void ShowAbout() = 0;
    // The controls palette's "Msg" indicator in its blink phase (0 or 1);
    // nothing without the palette.
    virtual void BlinkMsgIndicator(int phase) = 0;
};
