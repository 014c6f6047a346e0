// The main window: the colour log of network events, the CONNECT button,
// the Help and "Text clean up" buttons, the memory and bandwidth lines.  It
// owns the tool windows (app/tool_windows.h), is the main log of the program
// (LogSetStyle / LogPrint / LogPrintLine and the ways' log rings end here),
// and is the target of every posted window message (g_hMainWindow).
//
// The timer loop, the connect cycle and the posted-message dispatcher live
// outside this class and are attached through the hooks below, set before
// Create():
//   onConnectToggle   the CONNECT button and Escape with the radar on
//   onQuitApp         Escape (or closing the window) with the radar off
//   onPostedMessage   every WindowMessageEvent posted to the window; true
//                     when the dispatcher handled it
//   onStartMainTimer  the last step of the initialisation; it sets the timer
//                     with SetTimer and keeps m_nTimerId / m_dwSecondsCount
//   onTimer           each tick of a timer set with SetTimer
// A hook that is not set does nothing.
//
// Window rules:
// - The width is fixed (the initial width, at least 641); only the bottom
//   edge changes the height, which is at least 149.  The log grows with the
//   height; the buttons and the two status lines move down with it.
// - F12 (through the application object) toggles a compact 90 x 20 strip at
//   the bottom left of the screen; leaving it with Shift held puts the
//   window at 10,10.  The strip is never saved as the window's position.
// - The position is loaded from the configuration file on the first show and
//   saved on every move and size change while visible and not minimised.
#pragma once

#include "app/main_window_ui.h"
#include "common/way_log_ring.h"
#include "dialogs/dialog_style.h"
#include "platform/message.h"
#include "platform/window_message.h"

#include <QBrush>
#include <QDialog>
#include <QRect>
#include <QTextCharFormat>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

class CShadeButtonST;
class QLabel;
class QPushButton;
class QTextEdit;

// The brushes shared with the tool windows (g_brDark, g_brButtonFace,
// g_brEdit, g_brGreen) are in dialogs/dialog_style.h; the main dialog's
// initialisation makes them anew.

class CQuillanteroDlg : public QDialog, public MainWindowUi, public WayLogSink {
    Q_OBJECT

public:
    // Control ids of the dialog layout (also the widgets' object names,
    // "ctl<id>").
    static constexpr int kIdLog = 7005;
    static constexpr int kIdConnect = 1009;
    static constexpr int kIdHelp = 1025;
    static constexpr int kIdClearLog = 1018;
    static constexpr int kIdDebug = 1024;
    static constexpr int kIdMemory = 1016;
    static constexpr int kIdBandwidth = 1039;

    static constexpr int kMinWidth = 641;
    static constexpr int kMinHeight = 149;
    static constexpr int kCompactWidth = 90;
    static constexpr int kCompactHeight = 20;
    static constexpr int kCompactScreenGap = 60;  // compact strip's top: screen height - 60
    static constexpr int kTooltipPopDownMs = 17000;

    // Log colours of the window itself.
    static constexpr uint32_t kLogBackground = 0x253833;
    static constexpr uint32_t kButtonOnColour = 0x00A000;  // CONNECT text while the radar is on
    static constexpr uint32_t kButtonOffColour = 0x000000;

    static constexpr int kLogBufferSize = 30720;

    CQuillanteroDlg();
    ~CQuillanteroDlg() override;

    // Makes the window: its controls, its handle for posted messages
    // (g_hMainWindow), the initialisation (OnInitDialog), then shows it.
    // False when the window could not be made.
    bool Create();
    platform::WindowHandle Handle() const { return m_hWindow; }

    // The initialisation: brushes, log formats, title, tooltips, tool
    // windows, g_pLogDlg and the main log, then onStartMainTimer.  False
    // when a tool window could not be made (the window stays, without
    // timer).
    bool OnInitDialog();

    // --- Hooks (see the top of this file) ---
    std::function<void()> onConnectToggle;
    std::function<void()> onQuitApp;
    std::function<bool(const platform::Message&)> onPostedMessage;
    std::function<int()> onStartMainTimer;
    std::function<void(unsigned id)> onTimer;

    // The main timer's state, kept here for the timer loop: the id of the
    // running timer (0 = none) and the seconds since it started.
    unsigned m_nTimerId = 0;
    uint32_t m_dwSecondsCount = 0;

    // A periodic timer on this window; its ticks call onTimer(id).  Setting
    // an id again restarts it.  False when the platform gave no timer.
    bool SetTimer(unsigned id, int periodMs);
    void KillTimer(unsigned id);

    // --- The main log (MainLogSink, WayLogSink) ---
    // The pending character format: bold or not, colour 0x00BBGGRR.
    void SetStyle(bool bold, uint32_t colour) override;
    void SetItalic(bool italic) override;
    // LogPrint: the text, without its BEL characters, at the end of the log
    // in the pending format; an empty text only deletes the log's selection.
    void Append(const char* text) override;
    // LogPrintLine: a line break, then the text as Append does.
    void AppendLine(const char* text) override;
    static void MirrorLogText(const char* text);
    void SetEndEffects(uint32_t effects) override;
    void StripBraces() override;
    void StripBraceBlocks() override;
    void ClearAll() override;
    // Moves a log ring's records into the log.
    void FlushLogRing(WayLogRing& ring) { ring.FlushTo(*this); }

    // --- Buttons, tooltips, compact mode ---
    // (The attach itself, "CONNECTED" and the rates zeroed, is the connect
    // cycle's MainController::OnAttached, through SetConnectButton.)
    void UpdateConnectTooltip();
    void ToggleHelpWindow();
    // Reads Shift from the keyboard state.
    void ToggleCompactMode();
    void ToggleCompactMode(bool shiftHeld);
    void LeaveCompactMode();
    bool IsCompactMode() const { return m_bCompactMode; }

    void OnConnectButton();
    void OnClearLogButton();
    void OnHelpButton();
    void OnRadarResetZoom();
    void OnRadarCenter();
    // Escape and closing the window.
    void OnCancel();
    // Enter: nothing.
    void OnOK() {}

    // --- Positions ---
    // The main window from "MainWindow" (or centred); the controls are laid
    // out again.
    void LoadMainWindowPosition();
    // Writes the window's rectangle unless it is minimised, hidden or in
    // compact mode.  True when written.
    bool SaveMainWindowPosition();
    // Places the radar view windows from their saved positions (or centred),
    // then shows the main view, this window and the controls palette; this
    // window ends in front of the views, active.
    void LoadViewPositions();

    // The controls, for the parts that drive them and for tests.
    QTextEdit* LogControl() const { return m_log; }
    CShadeButtonST* ConnectButton() const { return m_btnConnect; }
    CShadeButtonST* HelpButton() const { return m_btnHelp; }
    CShadeButtonST* ClearLogButton() const { return m_btnClearLog; }
    QPushButton* DebugButton() const { return m_btnDebug; }
    QLabel* MemoryLabel() const { return m_lblMemory; }
    QLabel* BandwidthLabel() const { return m_lblBandwidth; }
    QRect InitialGeometry() const { return m_rcInitial; }

    // --- MainWindowUi ---
    void SetConnectButton(const char* text, bool enabled) override;
    const char* ConnectButtonText() const override;
    void ShowConnectButton() override;
    void FocusLog() override;
    void SetMemoryText(const char* text) override;
    void SetBandwidthText(const char* text) override;
    void SetTitle(const char* text) override;
    const char* TitleBase() const override { return m_szTitleBase; }
    bool IsViewVisible(int view) const override;
    void RequestViewRepaint(int view) override;
    void RepaintAll() override;
    void ShowMainSetup() override;
    void RefreshMainSetupIfVisible() override;
    bool MainSetupObserverChecked() const override;
    void UpdateMainSetupCallsign() override;
    void ClearPilotsList() override;
    void RefreshPilotsList() override;
    void RemovePilotRow(int way) override;
    void ErasePilotPlot(int way, const char* callsign) override;
    void EraseAllPilotPlots() override;
    void RefillStripAndAtcLists() override;
    void FlushWayLog(int way) override;
    void QuitEventLoop(int code) override;
    void DestroyWindows() override;
    void SaveViewPositions() override;
    void ShowAbout() override;
    void BlinkMsgIndicator(int phase) override;

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void reject() override;
    void accept() override;

private:
    void BuildControls();
    void ApplyButtonColours();
    void LayoutControls();
    void ApplyNormalSizeRule();
    void PlaceWindow(const QRect& rect);
    int LogLineCount() const;

    QTextEdit* m_log = nullptr;
    CShadeButtonST* m_btnConnect = nullptr;
    CShadeButtonST* m_btnHelp = nullptr;
    CShadeButtonST* m_btnClearLog = nullptr;
    QPushButton* m_btnDebug = nullptr;
    QLabel* m_lblMemory = nullptr;
    QLabel* m_lblBandwidth = nullptr;

    platform::WindowHandle m_hWindow = 0;
    char m_szTitleBase[32] = {};
    mutable std::string m_connectText;

    bool m_bShownOnce = false;
    bool m_bCompactMode = false;
    QRect m_rcCompactSaved;  // the window's rectangle before compact mode
    // Initial rectangles of the window and of the seven controls.
    QRect m_rcInitial;
    QRect m_rcInitialLog, m_rcInitialConnect, m_rcInitialHelp, m_rcInitialClearLog, m_rcInitialDebug;
    QRect m_rcInitialMemory, m_rcInitialBandwidth;
    int m_nFixedWidth = kMinWidth;
    // The window's rectangle after the last resize (or pure move), to tell a
    // drag of the top edge from one of the bottom edge.
    QRect m_rcLastGeometry;
    // Our own placements do not count as the user's size changes.
    int m_nPlacing = 0;

    QTextCharFormat m_cfDefault;
    QTextCharFormat m_cfPending;

    std::map<int, unsigned> m_timers;  // platform timer id -> our id
};

// The main dialog (also the main log's window); null before it is made and
// after the shut-down.
extern CQuillanteroDlg* g_pMainDlg;
extern CQuillanteroDlg* g_pLogDlg;
