// The application object: builds the names of the program's files from the
// working directory, writes the program's own font file beside the
// configuration file, makes the main dialog, and sees every key press of the
// UI thread before any window does (the global keys and the hidden
// diagnostic mode).
//
// Global keys (key down; "consumed" keys reach no window):
//   Pause        starts capturing keys for the diagnostic mode (passed on)
//   Enter        while capturing: ends the capture (consumed); else passed on
//   F1, Help     shows or hides the help window
//   F2           shows or hides the second radar view
//   F3           shows or hides the search window
//   F4           shows or hides the graphics setup (Alt+F4 is passed on)
//   F5           shows or hides the sector-element window
//   F7           shows or hides descent view 1
//   F8           shows or hides the behaviour setup
//   F9           SID and STAR leg labels on or off; the radars redraw
//   F11          shows or hides the METAR strip
//   F12          compact mode of the main window on or off
//   Scroll Lock  turns the key snapshot's toggle over and tells the radars
//                (passed on)
//   Shift, Ctrl  nothing
//   other keys   while capturing: kept (at most 127) and consumed
// Every key press and release also goes into the key snapshot the radar
// threads read (platform/key_state.h).
// Diagnostic mode: Pause, the six letters of kDiagnosticSequence, Enter
// switch the detailed diagnostics on (g_nDebugLevel 2048, g_bVerboseLog 1);
// Pause, anything else, Enter switch them off.
#pragma once

#include "common/settings.h"

#include <QPointer>
#include <QWidget>
#include <QtGlobal>
#include <atomic>
#include <functional>
#include <string>
#include <vector>

class CQuillanteroDlg;
class QEvent;
class QObject;

// The platform's path limit, the size of every file-name buffer.
inline constexpr int kPathMax = 260;

// Built once at start from the working directory.
extern char g_szProgramDir[kPathMax];
// g_szIniPath (<dir>/Quillantero.ini), g_szDataFilePath (<dir>/QX.QXT) and
// g_szHelpFilePath (<dir>/QX_HELP.RTF) are in common/settings.h: the tool
// windows and the radar read them.
extern char g_szFontFilePath[kPathMax];  // <dir>/QUILLANTERO.TTF, set by WriteFontFile

// The result of WriteFontFile: 1 written, -10 not created, -20 not written
// completely; 0 before the first attempt.
extern int g_nFontFileState;


// Sets g_szProgramDir to `directory` and formats the configuration, data
// and help file names in it.  When the directory is empty, or when any of
// the names (the font file's included) would not fit in kPathMax
// characters, "." (the working directory itself) is used instead and the
// result is false.
bool BuildFileNames(const char* directory);

// Writes the program's font into g_szProgramDir as QUILLANTERO.TTF
// (g_szFontFilePath).  1: written; -10: the file could not be created;
// -20: it could not be written completely (a partial file stays).  At debug
// level 2048 a failure is logged in red.
int WriteFontFile();

// Deletes the font file.  -1 when it was never written (g_nFontFileState
// not 1); -2 when g_szFontFilePath is empty; 1 deleted; -10 the deletion
// failed (logged in red at debug level 2048).
int DeleteFontFile();

// Registers the font file with the platform (after removing an earlier
// registration of it): 1 registered, 0 not.  Its face is "Quillantero".
// When the file was not written (g_nFontFileState not 1) or cannot be
// registered, the font is registered from memory and a warning is logged.
int RegisterFontFile();
// Removes the registration (no-op when there is none).
void UnregisterFontFile();
// The platform's id of the registered font, -1 when none.
int RegisteredFontId();

class CQuillanteroApp {
public:
    static constexpr int kCaptureBufferSize = 128;
    static constexpr int kCaptureMax = 127;
    static constexpr int kDiagnosticLength = 6;
    // The six letter keys of the diagnostic mode (key codes of the letters).
    static constexpr int kDiagnosticSequence[kDiagnosticLength] = {'Q', 'D', 'E', 'B', 'U', 'G'};

    // The start: file names, font file, command line, key handling, then
    // the main dialog, made and created (shown).  False (after an "Error"
    // box "VOMB:10" or "VOMB:20") when the main dialog could not be made.
    // Needs the QApplication.
    bool InitInstance();
    // The end: the font file deleted, the main dialog destroyed, the key
    // handling removed.  Returns `exitCode`.
    int ExitInstance(int exitCode);
    // InitInstance, the event loop, ExitInstance.  The result is the exit
    // code of the loop, or 1 when the start failed.
    int Run();

    // Called with the main dialog after it is made and before it is created:
    // the place where the timer loop, connect cycle and dispatcher set the
    // dialog's hooks (see app/main_dialog.h).
    std::function<void(CQuillanteroDlg&)> onMainDialogMade;

    // The key handling of the whole UI thread (an application-wide event
    // filter).  InitInstance installs it.
    void InstallKeyFilter();
    void RemoveKeyFilter();
    // Sees an event for a receiver; true when a key press was consumed.
    bool PreTranslateMessage(QObject* receiver, QEvent* event);
    // One key press; true when consumed.
    bool OnKeyDown(int key, Qt::KeyboardModifiers modifiers);

    // Splits the command line (the program's arguments) into tokens at
    // blanks, commas and tabs; no token is acted on.  Always true.
    bool SplitCommandLine();
    const std::vector<std::string>& CommandTokens() const { return m_commandTokens; }
    static std::vector<std::string> SplitCommandText(const char* line);

    bool IsCapturing() const { return m_bCapture; }
    int CaptureCount() const { return m_nCaptureCount; }

    CQuillanteroDlg* m_pMainWnd = nullptr;

private:
    void EndCapture();

    int m_anCapture[kCaptureBufferSize] = {};
    int m_nCaptureCount = 0;
    bool m_bCapture = false;
    QObject* m_keyFilter = nullptr;
    // The key press being delivered and the widget that last saw it: Qt
    // hands an ignored key press on to the parent widgets, and the filter
    // sees it again there.
    const QEvent* m_pendingKey = nullptr;
    QPointer<QWidget> m_pendingReceiver;
    std::vector<std::string> m_commandTokens;
};

extern CQuillanteroApp theApp;
