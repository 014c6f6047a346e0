#include "app/quillantero_app.h"

#include "radar/radar_state.h"

#include "app/main_dialog.h"
#include "app/own_font.h"
#include "app/tool_windows.h"
#include "common/diagnostics.h"
#include "common/display_helpers.h"
#include "common/main_log.h"
#include "common/messages.h"
#include "net/net_state.h"
#include "platform/key_state.h"
#include "platform/message_thread.h"
#include "platform/window_message.h"

#include <QApplication>
#include <QByteArray>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <unistd.h>

char g_szProgramDir[kPathMax] = {};
char g_szFontFilePath[kPathMax] = {};
int g_nFontFileState = 0;

CQuillanteroApp theApp;

namespace {

int g_nRegisteredFontId = -1;

bool Fits(char* out, const char* format, const char* directory) {
    const int n = std::snprintf(out, kPathMax, format, directory);
    return n >= 0 && n < kPathMax;
}

void LogRedLine(const char* format, const char* name) {
    LogSetStyle(0, logcolour::kRed);
    LogPrintLine(format, name);
}

// Posts a radar message as the keys do: to the main radar unless the
// program is closing, and to the second radar when its view window is
// visible (and the program is not closing).
void PostToRadarsForKey(uint32_t number) {
    if (g_bClosing)
        return;
    platform::PostThreadMessage(g_idMainRadarThread.load(), number);
    if (IsToolWindowVisible(ToolWindow::SecondView))
        platform::PostThreadMessage(g_idSecondRadarThread.load(), number);
}

class KeyFilter : public QObject {
public:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        return theApp.PreTranslateMessage(receiver, event);
    }
};

}  // namespace

// ---------------------------------------------------------------- files

bool BuildFileNames(const char* directory) {
    const char* dir = directory && *directory ? directory : ".";
    char names[5][kPathMax];
    bool fits = Fits(names[0], "%s", dir) && Fits(names[1], "%s/Quillantero.ini", dir) &&
                Fits(names[2], "%s/QX.QXT", dir) && Fits(names[3], "%s/QX_HELP.RTF", dir) &&
                Fits(names[4], "%s/QUILLANTERO.TTF", dir);
    if (!fits)
        dir = ".";
    std::snprintf(g_szProgramDir, sizeof g_szProgramDir, "%s", dir);
    std::snprintf(g_szIniPath, sizeof g_szIniPath, "%s/Quillantero.ini", dir);
    std::snprintf(g_szDataFilePath, sizeof g_szDataFilePath, "%s/QX.QXT", dir);
    std::snprintf(g_szHelpFilePath, sizeof g_szHelpFilePath, "%s/QX_HELP.RTF", dir);
    return fits && dir == directory;
}

int WriteFontFile() {
    const int length =
        std::snprintf(g_szFontFilePath, sizeof g_szFontFilePath, "%s/QUILLANTERO.%s", g_szProgramDir, "TTF");
    // A name cut short would name another file: that one is not created.
    FILE* file = length > 0 && length < kPathMax ? std::fopen(g_szFontFilePath, "wb") : nullptr;
    if (!file) {
        if (DebugLogOn())
            LogRedLine("Can't open file %s", g_szFontFilePath);
        return -10;
    }
    const size_t written = std::fwrite(kQuillanteroFontData, kQuillanteroFontSize, 1, file);
    // A write error may only show when the buffered bytes go out: the file
    // counts as written when the close succeeds too.
    const bool flushed = std::fflush(file) == 0;
    const bool closed = std::fclose(file) == 0;
    if (written == 1 && flushed && closed)
        return 1;
    if (DebugLogOn())
        LogRedLine("Can't write file %s", g_szFontFilePath);
    return -20;
}

int DeleteFontFile() {
    if (g_nFontFileState != 1)
        return -1;
    if (!g_szFontFilePath[0])
        return -2;
    if (std::remove(g_szFontFilePath) == 0)
        return 1;
    if (DebugLogOn())
        LogRedLine("Can't delete file %s", g_szFontFilePath);
    return -10;
}

int RegisterFontFile() {
    UnregisterFontFile();
    if (g_nFontFileState == 1 && g_szFontFilePath[0])
        g_nRegisteredFontId = QFontDatabase::addApplicationFont(QString::fromLocal8Bit(g_szFontFilePath));
    if (g_nRegisteredFontId < 0) {
        // No file to register (a read-only working directory): the same
        // bytes from memory, or every target would be drawn as a letter.
        const QByteArray data(reinterpret_cast<const char*>(kQuillanteroFontData),
                              static_cast<qsizetype>(kQuillanteroFontSize));
        g_nRegisteredFontId = QFontDatabase::addApplicationFontFromData(data);
        LogRedLine("Warning : Can't use the font file %s; the program's font is loaded from memory.",
                   g_szFontFilePath);
    }
    return g_nRegisteredFontId >= 0 ? 1 : 0;
}

void UnregisterFontFile() {
    if (g_nRegisteredFontId >= 0)
        QFontDatabase::removeApplicationFont(g_nRegisteredFontId);
    g_nRegisteredFontId = -1;
}

int RegisteredFontId() { return g_nRegisteredFontId; }

// ---------------------------------------------------------------- start and end

bool CQuillanteroApp::InitInstance() {
    char directory[kPathMax];
    if (!getcwd(directory, sizeof directory))
        directory[0] = 0;  // too long or gone: the names are made relative to it
    BuildFileNames(directory);

    g_nFontFileState = WriteFontFile();

    // The log and help windows need no rich-edit library here.
    SplitCommandLine();

    // The program ends through its own shut-down, never because a window
    // was closed.
    QApplication::setQuitOnLastWindowClosed(false);
    InstallKeyFilter();

    CQuillanteroDlg* dialog = new (std::nothrow) CQuillanteroDlg;
    if (!dialog) {
        ShowMessageBox("Error", "VOMB:10");
        return false;
    }
    g_pMainDlg = dialog;
    m_pMainWnd = dialog;
    if (onMainDialogMade)
        onMainDialogMade(*dialog);
    if (!dialog->Create()) {
        ShowMessageBox("Error", "VOMB:20");
        return false;
    }
    return true;
}

int CQuillanteroApp::ExitInstance(int exitCode) {
    DeleteFontFile();
    if (g_pMainDlg) {
        DestroyToolWindows();
        delete g_pMainDlg;  // clears g_pMainDlg, g_pLogDlg and the main log
        g_pMainDlg = nullptr;
    }
    m_pMainWnd = nullptr;
    RemoveKeyFilter();
    // A main window that the shut-down handed to the event loop for
    // deletion goes now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return exitCode;
}

int CQuillanteroApp::Run() {
    if (!InitInstance()) {
        ExitInstance(1);
        return 1;
    }
    return ExitInstance(QApplication::exec());
}

bool CQuillanteroApp::SplitCommandLine() {
    QStringList arguments = QCoreApplication::arguments();
    if (!arguments.isEmpty())
        arguments.removeFirst();  // the program's own name is no part of the command line
    const std::string line = arguments.join(QLatin1Char(' ')).toStdString();
    m_commandTokens = SplitCommandText(line.c_str());
    return true;
}

std::vector<std::string> CQuillanteroApp::SplitCommandText(const char* line) {
    std::vector<std::string> tokens;
    std::string token;
    for (const char* p = line ? line : ""; *p; ++p) {
        if (*p == ' ' || *p == ',' || *p == '\t') {
            if (!token.empty())
                tokens.push_back(token);
            token.clear();
        } else {
            token += *p;
        }
    }
    if (!token.empty())
        tokens.push_back(token);
    return tokens;
}

// ---------------------------------------------------------------- keys

void CQuillanteroApp::InstallKeyFilter() {
    if (m_keyFilter || !QCoreApplication::instance())
        return;
    m_keyFilter = new KeyFilter;
    platform::InstallApplicationEventFilter(m_keyFilter);
}

void CQuillanteroApp::RemoveKeyFilter() {
    if (!m_keyFilter)
        return;
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(m_keyFilter);
    delete m_keyFilter;
    m_keyFilter = nullptr;
    m_pendingKey = nullptr;
    m_pendingReceiver = nullptr;
}

bool CQuillanteroApp::PreTranslateMessage(QObject* receiver, QEvent* event) {
    if (event->type() == QEvent::KeyRelease) {
        // The key snapshot the radar threads read (a release changes it the
        // same way however often it is seen).
        auto* key = static_cast<QKeyEvent*>(event);
        platform::NoteKeyEvent(key->key(), key->nativeVirtualKey(), false, key->isAutoRepeat());
        m_pendingKey = nullptr;
        m_pendingReceiver = nullptr;
        return false;
    }
    // Key presses reach the platform window first and then the widget with
    // the focus; the widget's turn is the one that counts.
    if (event->type() != QEvent::KeyPress || !receiver || !receiver->isWidgetType())
        return false;
    QWidget* widget = static_cast<QWidget*>(receiver);
    if (event == m_pendingKey && m_pendingReceiver && widget == m_pendingReceiver->parentWidget()) {
        // The same key press handed on to the parent: already seen.
        m_pendingReceiver = widget;
        return false;
    }
    auto* key = static_cast<QKeyEvent*>(event);
    // Once per press: Scroll Lock turns over.
    platform::NoteKeyEvent(key->key(), key->nativeVirtualKey(), true, key->isAutoRepeat());
    const bool consumed = OnKeyDown(key->key(), key->modifiers());
    m_pendingKey = consumed ? nullptr : event;
    m_pendingReceiver = consumed ? nullptr : widget;
    return consumed;
}

bool CQuillanteroApp::OnKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    switch (key) {
    case Qt::Key_Pause:
        std::memset(m_anCapture, 0, sizeof m_anCapture);
        m_nCaptureCount = 0;
        m_bCapture = true;
        return false;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!m_bCapture)
            return false;
        EndCapture();
        return true;
    case Qt::Key_F1:
    case Qt::Key_Help:
        if (g_pMainDlg)
            g_pMainDlg->ToggleHelpWindow();
        return true;
    case Qt::Key_F2:
        ToggleToolWindow(ToolWindow::SecondView);
        return true;
    case Qt::Key_F3:
        ToggleToolWindow(ToolWindow::Search);
        return true;
    case Qt::Key_F4:
        if (modifiers & Qt::AltModifier)
            return false;
        ToggleToolWindow(ToolWindow::SetupGraphics);
        return true;
    case Qt::Key_F5:
        // With Ctrl held the sector-element window follows the second radar.
        BindFineTunings((modifiers & Qt::ControlModifier) != 0);
        ToggleToolWindow(ToolWindow::FineTunings);
        return true;
    case Qt::Key_F7:
        BindDescentView(1);
        ToggleToolWindow(ToolWindow::DescentView1);
        return true;
    case Qt::Key_F8:
        ToggleToolWindow(ToolWindow::SetupBehaviour);
        return true;
    case Qt::Key_F9:
        g_bSidStarLegLabels = !g_bSidStarLegLabels;
        PostToRadarsForKey(msg::WM_RADAR_REDRAW);
        return true;
    case Qt::Key_F11:
        ToggleToolWindow(ToolWindow::Metar);
        return true;
    case Qt::Key_F12:
        if (g_pMainDlg)
            g_pMainDlg->ToggleCompactMode((modifiers & Qt::ShiftModifier) != 0);
        return true;
    case Qt::Key_ScrollLock:
        PostToRadarsForKey(msg::WM_RADAR_SCROLL_LOCK);
        return false;
    case Qt::Key_Shift:
    case Qt::Key_Control:
        return false;
    default:
        if (!m_bCapture)
            return false;
        if (m_nCaptureCount < kCaptureMax)
            m_anCapture[m_nCaptureCount++] = key;
        return true;
    }
}

void CQuillanteroApp::EndCapture() {
    bool match = true;
    for (int i = 0; i < kDiagnosticLength; ++i)
        if (m_anCapture[i] != kDiagnosticSequence[i])
            match = false;
    g_nDebugLevel = match ? 2048 : 0;
    g_bVerboseLog = match ? 1 : 0;
    std::memset(m_anCapture, 0, sizeof m_anCapture);
    m_nCaptureCount = 0;
    m_bCapture = false;
}
