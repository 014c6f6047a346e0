#include "app/main_dialog.h"

#include "radar/main_graph.h"
#include "radar/view_ids.h"

#include "common/config.h"
#include "app/quillantero_app.h"
#include "app/tool_windows.h"
#include "common/display_helpers.h"
#include "common/main_log.h"
#include "common/messages.h"
#include "common/peer_record.h"
#include "common/settings.h"
#include "common/version.h"
#include "controls/shade_button_st.h"
#include "controls/sys_colours.h"
#include "dialogs/about_dlg.h"
#include "dialogs/atc_dlg.h"
#include "dialogs/controls_dlg.h"
#include "dialogs/flight_strip_dlg.h"
#include "dialogs/main_setup_dlg.h"
#include "dialogs/pilots_dlg.h"
#include "dialogs/program_icon.h"
#include "dialogs/setup_support.h"
#include "dialogs/window_placement.h"
#include "net/net_state.h"
#include "net/zel_sok.h"
#include "platform/dc.h"
#include "platform/message_thread.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStringDecoder>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimerEvent>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

CQuillanteroDlg* g_pMainDlg = nullptr;
CQuillanteroDlg* g_pLogDlg = nullptr;

namespace {

// The layout of the window (client area, pixels).
constexpr int kInitialWidth = 641;
constexpr int kInitialHeight = 304;
const QRect kLogRect(6, 6, 629, 222);
const QRect kConnectRect(6, 234, 120, 28);
const QRect kHelpRect(130, 234, 70, 28);
const QRect kClearLogRect(204, 234, 110, 28);
const QRect kDebugRect(318, 234, 90, 28);
const QRect kMemoryRect(6, 266, 300, 34);
const QRect kBandwidthRect(316, 266, 319, 34);
constexpr int kStatusFontPixels = 11;

constexpr uint32_t kDarkColour = 0x202020;
constexpr uint32_t kGreenBrushColour = 0x206020;

// Program texts are UTF-8; texts that are not (peers' texts) are Latin-1.
QString FromProgramText(const char* text, size_t length) {
    const QByteArray bytes(text, static_cast<qsizetype>(length));
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString result = decoder(bytes);
    if (decoder.hasError())
        result = QString::fromLatin1(bytes);
    return result;
}

QString FromProgramText(const char* text) { return text ? FromProgramText(text, std::strlen(text)) : QString(); }

// "\r\n" and a lone "\r" are line ends, as in the status lines and the log.
QString WithLineEnds(QString text) {
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

QString IdName(int id) { return QStringLiteral("ctl%1").arg(id); }

}  // namespace

CQuillanteroDlg::CQuillanteroDlg()
    : QDialog(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("QuillanteroMainDialog"));
    // Tooltips show whether the window is active or not.
    setAttribute(Qt::WA_AlwaysShowToolTips);
    m_szTitleBase[0] = 0;
}

CQuillanteroDlg::~CQuillanteroDlg() {
    for (const auto& timer : m_timers)
        killTimer(timer.first);
    m_timers.clear();
    if (g_pLogDlg == this) {
        SetMainLogSink(nullptr);
        g_pLogDlg = nullptr;
    }
    if (g_pMainDlg == this)
        g_pMainDlg = nullptr;
    if (m_hWindow) {
        if (g_hMainWindow.load() == m_hWindow)
            g_hMainWindow = 0;
        platform::UnregisterWindow(m_hWindow);
        m_hWindow = 0;
    }
}

// ---------------------------------------------------------------- creation

bool CQuillanteroDlg::Create() {
    if (!m_log)
        BuildControls();
    if (!m_hWindow)
        m_hWindow = platform::RegisterWindow(this);
    if (!m_hWindow)
        return false;
    g_hMainWindow = m_hWindow;
    OnInitDialog();
    show();
    return true;
}

void CQuillanteroDlg::BuildControls() {
    resize(kInitialWidth, kInitialHeight);

    m_log = new QTextEdit(this);
    m_log->setObjectName(IdName(kIdLog));
    m_log->setGeometry(kLogRect);
    m_log->setReadOnly(true);
    m_log->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_log->setUndoRedoEnabled(false);
    m_log->setAcceptRichText(false);
    m_log->setLineWrapMode(QTextEdit::WidgetWidth);
    // The window offers no context menu, the log neither.
    m_log->setContextMenuPolicy(Qt::NoContextMenu);

    auto place = [](auto* button, int id, const QRect& rect) {
        button->setObjectName(IdName(id));
        button->setGeometry(rect);
        // Enter presses no button (OnOK does nothing).
        button->setAutoDefault(false);
        button->setDefault(false);
        return button;
    };
    m_btnConnect = place(new CShadeButtonST(QStringLiteral("CONNECT"), this), kIdConnect, kConnectRect);
    m_btnHelp = place(new CShadeButtonST(QStringLiteral("Help"), this), kIdHelp, kHelpRect);
    m_btnClearLog = place(new CShadeButtonST(QStringLiteral("Text clean up"), this), kIdClearLog, kClearLogRect);
    m_btnDebug = place(new QPushButton(QStringLiteral("Debug OFF"), this), kIdDebug, kDebugRect);
    // The CONNECT button appears once the start-up is through (third second).
    m_btnConnect->hide();

    auto makeLabel = [this](int id, const char* text, const QRect& rect) {
        auto* label = new QLabel(QString::fromLatin1(text), this);
        label->setObjectName(IdName(id));
        label->setGeometry(rect);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        QFont font = label->font();
        font.setPixelSize(kStatusFontPixels);
        label->setFont(font);
        return label;
    };
    m_lblMemory = makeLabel(kIdMemory, "Ram level", kMemoryRect);
    m_lblBandwidth = makeLabel(kIdBandwidth, "Bandwidth RxTx", kBandwidthRect);

    connect(m_btnConnect, &QPushButton::clicked, this, &CQuillanteroDlg::OnConnectButton);
    connect(m_btnHelp, &QPushButton::clicked, this, &CQuillanteroDlg::OnHelpButton);
    connect(m_btnClearLog, &QPushButton::clicked, this, &CQuillanteroDlg::OnClearLogButton);
    connect(m_btnDebug, &QPushButton::clicked, this, &CQuillanteroDlg::OnOK);
}

bool CQuillanteroDlg::OnInitDialog() {
    InitScreenMetrics();

    g_nSecondsCounter = 0;
    m_dwSecondsCount = 0;
    m_nTimerId = 0;
    m_bCompactMode = false;
    m_bShownOnce = false;

    // The window's own colours: dark window, pale text, the log on the
    // dialogs' background.
    g_brDark = QBrush(platform::ToQColor(kDarkColour));
    g_brButtonFace = QBrush(platform::ToQColor(GetSysColour(syscolour::kBtnFace)));
    g_brEdit = QBrush(platform::ToQColor(kLogBackground));
    g_brGreen = QBrush(platform::ToQColor(kGreenBrushColour));
    QPalette windowPalette = palette();
    windowPalette.setBrush(QPalette::Window, g_brDark);
    windowPalette.setColor(QPalette::WindowText, platform::ToQColor(logcolour::kNormal));
    setPalette(windowPalette);
    for (QLabel* label : {m_lblMemory, m_lblBandwidth}) {
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, platform::ToQColor(logcolour::kNormal));
        label->setPalette(p);
    }

    // Compact mode starts from here.
    m_rcCompactSaved = geometry();

    // The log: normal text, not bold, on the dialogs' background.
    m_cfDefault = QTextCharFormat();
    m_cfDefault.setFontWeight(QFont::Normal);
    m_cfDefault.setForeground(QBrush(platform::ToQColor(logcolour::kNormal)));
    m_cfPending = m_cfDefault;
    {
        QTextCursor all(m_log->document());
        all.select(QTextCursor::Document);
        all.setCharFormat(m_cfDefault);
    }
    m_log->setCurrentCharFormat(m_cfDefault);
    QPalette logPalette = m_log->palette();
    logPalette.setBrush(QPalette::Base, g_brEdit);
    logPalette.setColor(QPalette::Text, platform::ToQColor(logcolour::kNormal));
    m_log->setPalette(logPalette);

    // The shaded buttons, their text colours following the radar state
    // (ApplyButtonColours).
    for (CShadeButtonST* button : {m_btnConnect, m_btnHelp, m_btnClearLog})
        button->SetShade(kShadeToolWindow);
    ApplyButtonColours();

    // The initial rectangles, for the layout and the size rule.
    m_rcInitial = geometry();
    m_rcInitialLog = m_log->geometry();
    m_rcInitialConnect = m_btnConnect->geometry();
    m_rcInitialHelp = m_btnHelp->geometry();
    m_rcInitialClearLog = m_btnClearLog->geometry();
    m_rcInitialDebug = m_btnDebug->geometry();
    m_rcInitialMemory = m_lblMemory->geometry();
    m_rcInitialBandwidth = m_lblBandwidth->geometry();
    m_rcLastGeometry = m_rcInitial;
    ApplyNormalSizeRule();

    // The program's icon, for this window and every other.
    QGuiApplication::setWindowIcon(ProgramIcon());
    setWindowIcon(ProgramIcon());

    // Title: "v2.2.9b".
    std::snprintf(m_szTitleBase, sizeof m_szTitleBase, "v%d.%d.%d%c", kVersionMajor, kVersionMinor, kVersionBuild,
                  'b');
    setWindowTitle(QString::fromLatin1(m_szTitleBase));

    // Tooltips: pale text on the dialogs' background, 17 s before they go.
    setStyleSheet(QStringLiteral("QToolTip { color: #8ca48c; background-color: #253833; border: 1px solid #8ca48c; }"));
    // Shown only while the controller's Tooltips switch is on.
    SetSetupToolTip(m_btnConnect, "You should have loaded a sector file before joining the network");
    SetSetupToolTip(m_log, "Press F12 Key to hide/show this window");
    SetSetupToolTip(m_btnHelp, "Press F1 for HELP");
    for (QWidget* tool : {static_cast<QWidget*>(m_btnConnect), static_cast<QWidget*>(m_log),
                          static_cast<QWidget*>(m_btnHelp)})
        tool->setToolTipDuration(kTooltipPopDownMs);

    // The tool windows, hidden until the user shows them.  A failure leaves
    // the window up without log and timer.
    if (!CreateToolWindows(this))
        return false;

    g_pLogDlg = this;
    SetMainLogSink(this);

    if (onStartMainTimer)
        onStartMainTimer();
    return true;
}

// ---------------------------------------------------------------- events

bool CQuillanteroDlg::event(QEvent* event) {
    if (event->type() >= QEvent::User) {
        if (auto* posted = dynamic_cast<platform::WindowMessageEvent*>(event)) {
            if (onPostedMessage && onPostedMessage(posted->message))
                return true;
            return QDialog::event(event);
        }
    }
    return QDialog::event(event);
}

void CQuillanteroDlg::timerEvent(QTimerEvent* event) {
    auto it = m_timers.find(event->timerId());
    if (it == m_timers.end()) {
        QDialog::timerEvent(event);
        return;
    }
    if (onTimer)
        onTimer(it->second);
}

bool CQuillanteroDlg::SetTimer(unsigned id, int periodMs) {
    KillTimer(id);
    const int platformId = startTimer(periodMs);
    if (platformId == 0)
        return false;
    m_timers[platformId] = id;
    return true;
}

void CQuillanteroDlg::KillTimer(unsigned id) {
    for (auto it = m_timers.begin(); it != m_timers.end();) {
        if (it->second == id) {
            killTimer(it->first);
            it = m_timers.erase(it);
        } else {
            ++it;
        }
    }
}

void CQuillanteroDlg::showEvent(QShowEvent* event) {
    if (m_bShownOnce) {
        QDialog::showEvent(event);
        return;
    }
    m_bShownOnce = true;
    // The platform's first placement is no position of the user's: it must
    // not overwrite the saved one before that is read.
    ++m_nPlacing;
    QDialog::showEvent(event);
    --m_nPlacing;
    // The log starts empty, in the default format; then the window takes
    // its place (whose save may already have something to tell).
    QTextCursor all(m_log->document());
    all.select(QTextCursor::Document);
    all.setCharFormat(m_cfDefault);
    all.removeSelectedText();
    m_log->setTextCursor(all);
    m_log->setCurrentCharFormat(m_cfDefault);
    LoadMainWindowPosition();
}

void CQuillanteroDlg::moveEvent(QMoveEvent* event) {
    QDialog::moveEvent(event);
    const QRect now = geometry();
    if (now.size() == m_rcLastGeometry.size())
        m_rcLastGeometry = now;  // a move, not a size change
    if (m_nPlacing == 0)
        SaveMainWindowPosition();
}

void CQuillanteroDlg::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    if (!m_log || !m_rcInitial.isValid())
        return;
    const QRect now = geometry();
    if (m_nPlacing == 0 && isVisible() && !m_bCompactMode && m_rcLastGeometry.isValid() &&
        now.height() != m_rcLastGeometry.height() && now.top() != m_rcLastGeometry.top() &&
        now.bottom() == m_rcLastGeometry.bottom()) {
        // The top edge was dragged: only the bottom edge sizes the window,
        // any other keeps the initial size where the window now starts.
        PlaceWindow(QRect(now.left(), now.top(), m_nFixedWidth, std::max(m_rcInitial.height(), kMinHeight)));
        return;
    }
    m_rcLastGeometry = now;
    LayoutControls();
    if (m_nPlacing == 0)
        SaveMainWindowPosition();
}

void CQuillanteroDlg::closeEvent(QCloseEvent* event) {
    // The window goes only with the program's shut-down.
    event->ignore();
    OnCancel();
}

void CQuillanteroDlg::reject() { OnCancel(); }

void CQuillanteroDlg::accept() { OnOK(); }

// ---------------------------------------------------------------- layout and size

void CQuillanteroDlg::ApplyNormalSizeRule() {
    m_nFixedWidth = std::max(m_rcInitial.width(), kMinWidth);
    ++m_nPlacing;
    setMinimumSize(m_nFixedWidth, kMinHeight);
    setMaximumSize(m_nFixedWidth, QWIDGETSIZE_MAX);
    --m_nPlacing;
}

void CQuillanteroDlg::PlaceWindow(const QRect& rect) {
    ++m_nPlacing;
    setGeometry(rect);
    --m_nPlacing;
    m_rcLastGeometry = geometry();
    LayoutControls();
    SaveMainWindowPosition();
}

void CQuillanteroDlg::LayoutControls() {
    if (!m_log || !m_rcInitial.isValid())
        return;
    const int d = height() - m_rcInitial.height();
    setUpdatesEnabled(false);
    m_log->setGeometry(m_rcInitialLog.x(), m_rcInitialLog.y(), m_rcInitialLog.width(),
                       std::max(0, m_rcInitialLog.height() + d));
    const std::pair<QWidget*, QRect> moved[] = {
        {m_btnConnect, m_rcInitialConnect}, {m_btnHelp, m_rcInitialHelp},     {m_btnClearLog, m_rcInitialClearLog},
        {m_btnDebug, m_rcInitialDebug},     {m_lblMemory, m_rcInitialMemory}, {m_lblBandwidth, m_rcInitialBandwidth},
    };
    for (const auto& [widget, initial] : moved)
        widget->move(initial.x(), initial.y() + d);
    setUpdatesEnabled(true);
    update();
}

void CQuillanteroDlg::ToggleCompactMode() {
    ToggleCompactMode((QGuiApplication::keyboardModifiers() & Qt::ShiftModifier) != 0);
}

void CQuillanteroDlg::ToggleCompactMode(bool shiftHeld) {
    if (!m_log)
        return;
    if (!m_bCompactMode) {
        m_rcCompactSaved = geometry();
        m_bCompactMode = true;
        int screenHeight = g_nScreenHeight;
        if (screenHeight <= 0 && QGuiApplication::primaryScreen())
            screenHeight = QGuiApplication::primaryScreen()->geometry().height();
        ++m_nPlacing;
        setMinimumSize(kCompactWidth, kCompactHeight);
        setMaximumSize(kCompactWidth, kCompactHeight);
        --m_nPlacing;
        PlaceWindow(QRect(0, screenHeight - kCompactScreenGap, kCompactWidth, kCompactHeight));
    } else {
        if (shiftHeld)
            m_rcCompactSaved.moveTo(10, 10);
        m_bCompactMode = false;
        ApplyNormalSizeRule();
        PlaceWindow(m_rcCompactSaved);
    }
}

void CQuillanteroDlg::LeaveCompactMode() {
    if (m_bCompactMode)
        ToggleCompactMode();
}

// ---------------------------------------------------------------- positions

void CQuillanteroDlg::LoadMainWindowPosition() {
    WindowRect rect;
    if (g_szIniPath[0] && LoadWindowPosition(g_szIniPath, kMainWindowPrefix, &rect)) {
        PlaceWindow(GeometryOf(rect));
        return;
    }
    PlaceWindow(CentredOnScreen(this));
}

bool CQuillanteroDlg::SaveMainWindowPosition() {
    // The compact strip is a way of hiding the window, not a place for it.
    if (m_bCompactMode || !g_szIniPath[0])
        return false;
    return SaveShownWindowPosition(g_szIniPath, kMainWindowPrefix, WindowStateOf(this));
}

void CQuillanteroDlg::LoadViewPositions() {
    const struct {
        ToolWindow window;
        const char* prefix;
    } views[] = {{ToolWindow::MainView, kMainViewPrefix}, {ToolWindow::SecondView, kSecondViewPrefix}};
    for (const auto& view : views) {
        QWidget* widget = ToolWindowWidget(view.window);
        if (!widget)
            continue;
        WindowRect rect;
        const bool saved = g_szIniPath[0] && LoadWindowPosition(g_szIniPath, view.prefix, &rect);
        widget->setGeometry(saved ? GeometryOf(rect) : CentredOnScreen(widget));
    }
    ShowToolWindow(ToolWindow::MainView, true);
    show();
    // This window has been shown since it was made, so showing it again
    // does not bring it before the view that was just shown: it is brought
    // to the front, with the keyboard, so that CONNECT is in sight.
    raise();
    activateWindow();
    // The palette comes with them, above them (it shows the other windows),
    // without taking the keyboard.
    ShowToolWindow(ToolWindow::Controls, true);
}

void CQuillanteroDlg::SaveViewPositions() {
    if (g_szIniPath[0])
        ::SaveViewPositions(g_szIniPath, WindowStateOf(ToolWindowWidget(ToolWindow::MainView)),
                            WindowStateOf(ToolWindowWidget(ToolWindow::SecondView)));
}

// ---------------------------------------------------------------- log

void CQuillanteroDlg::SetStyle(bool bold, uint32_t colour) {
    m_cfPending.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    m_cfPending.setFontItalic(false);
    m_cfPending.setForeground(QBrush(platform::ToQColor(colour)));
}

int CQuillanteroDlg::LogLineCount() const { return m_log->document()->blockCount(); }

void CQuillanteroDlg::Append(const char* text) {
    if (!m_log)
        return;
    // The text as one call formats it (at most kLogBufferSize - 1 bytes),
    // without BEL characters.
    char buffer[kLogBufferSize];
    std::snprintf(buffer, sizeof buffer, "%s", text ? text : "");
    RemoveBellCharacters(buffer);
    QTextCursor cursor = m_log->textCursor();
    if (!buffer[0]) {
        cursor.removeSelectedText();
        m_log->setTextCursor(cursor);
        return;
    }
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(WithLineEnds(FromProgramText(buffer)), m_cfPending);
    m_log->setTextCursor(cursor);
    // The end of the log stays in view.
    m_log->ensureCursorVisible();
    MirrorLogText(buffer);
}

// The whole-program tests read what the log shows from a plain-text copy:
// with QUILL_LOG_MIRROR naming a file, every text appended to the log is
// appended to that file too.
void CQuillanteroDlg::MirrorLogText(const char* text) {
    static FILE* mirror = [] {
        const char* path = std::getenv("QUILL_LOG_MIRROR");
        return path && *path ? std::fopen(path, "a") : nullptr;
    }();
    if (!mirror)
        return;
    std::fputs(text, mirror);
    std::fflush(mirror);
}

void CQuillanteroDlg::AppendLine(const char* text) {
    // Every line starts anew: a line of the log never begins with a line
    // break, so the break always goes first.
    Append("\r\n");
    Append(text);
}

void CQuillanteroDlg::SetItalic(bool italic) { m_cfPending.setFontItalic(italic); }

void CQuillanteroDlg::SetEndEffects(uint32_t effects) {
    if (!m_log)
        return;
    QTextCursor cursor = m_log->textCursor();
    cursor.movePosition(QTextCursor::End);
    m_log->setTextCursor(cursor);
    m_log->setCurrentCharFormat(m_cfPending);
    m_cfPending.setFontWeight((effects & 1) ? QFont::Bold : QFont::Normal);
}

void CQuillanteroDlg::StripBraces() {
    if (!m_log)
        return;
    StripRichEditBraces(m_log->document());
    QTextCursor cursor = m_log->textCursor();
    cursor.movePosition(QTextCursor::Start);
    m_log->setTextCursor(cursor);
}

void CQuillanteroDlg::StripBraceBlocks() {
    if (!m_log)
        return;
    StripRichEditClosingBraces(m_log->document());
    QTextCursor cursor = m_log->textCursor();
    cursor.movePosition(QTextCursor::Start);
    m_log->setTextCursor(cursor);
}

void CQuillanteroDlg::ClearAll() {
    if (!m_log)
        return;
    QTextCursor all(m_log->document());
    all.select(QTextCursor::Document);
    all.setCharFormat(m_cfPending);
    all.removeSelectedText();
    m_log->setTextCursor(all);
    m_log->setCurrentCharFormat(m_cfPending);
}

void CQuillanteroDlg::FlushWayLog(int way) {
    CZelSok* connection = nullptr;
    {
        std::lock_guard<PeerTableLock> lock(g_csPeerTable);
        if (way == -1)
            connection = g_pzelHub.load();
        else if (way == -2)
            connection = g_prurUzez.load();
        else if (IsValidWay(way))
            connection = g_peerTable[way].connection;
    }
    if (connection) {
        FlushLogRing(connection->LogRing());
        return;
    }
    // The radar views' rings.  The radar objects are made and freed on this
    // thread, so the pointers stay good while the ring is read.
    CMainGraph* radar = way == kMainViewId ? g_pMainGraph : way == kSecondViewId ? g_pSecondGraph : nullptr;
    if (radar)
        FlushLogRing(radar->m_logRing);
}

// ---------------------------------------------------------------- buttons

void CQuillanteroDlg::ApplyButtonColours() {
    if (!m_btnConnect)
        return;
    const uint32_t colour = g_bRadarOn ? kButtonOnColour : kButtonOffColour;
    for (int index : {kColourHoverText, kColourNormalText, kColourFocusText})
        m_btnConnect->SetColour(index, colour, false);
    m_btnConnect->update();
}

void CQuillanteroDlg::SetConnectButton(const char* text, bool enabled) {
    if (!m_btnConnect)
        return;
    m_btnConnect->setEnabled(enabled);
    if (text && *text)
        m_btnConnect->setText(FromProgramText(text));
    ApplyButtonColours();
    FocusLog();
}

const char* CQuillanteroDlg::ConnectButtonText() const {
    m_connectText = m_btnConnect ? m_btnConnect->text().toStdString() : std::string();
    return m_connectText.c_str();
}

void CQuillanteroDlg::ShowConnectButton() {
    if (!m_btnConnect)
        return;
    m_btnConnect->show();
    m_btnConnect->setFocus();
}

void CQuillanteroDlg::FocusLog() {
    if (m_log)
        m_log->setFocus();
}

void CQuillanteroDlg::UpdateConnectTooltip() {
    if (!m_btnConnect)
        return;
    m_btnConnect->setToolTip(g_szPositionIcao[0]
                                 ? QString()
                                 : QStringLiteral("You should have loaded a sector file before joining the network"));
}

void CQuillanteroDlg::ToggleHelpWindow() { ToggleToolWindow(ToolWindow::Help); }

void CQuillanteroDlg::OnConnectButton() {
    FocusLog();
    if (!g_bDetaching && onConnectToggle)
        onConnectToggle();
}

void CQuillanteroDlg::OnClearLogButton() {
    if (QGuiApplication::keyboardModifiers() & Qt::ShiftModifier) {
        platform::PostThreadMessage(g_idMainRadarThread.load(), msg::WM_RADAR_FORWARD_BEHAVIOUR);
        return;
    }
    QTextCursor cursor = m_log->textCursor();
    cursor.removeSelectedText();
    m_log->setTextCursor(cursor);
}

void CQuillanteroDlg::OnHelpButton() { ToggleHelpWindow(); }

void CQuillanteroDlg::OnRadarResetZoom() {
    platform::PostThreadMessage(g_idMainRadarThread.load(), msg::WM_RADAR_RESET_ZOOM);
}

void CQuillanteroDlg::OnRadarCenter() { platform::PostThreadMessage(g_idMainRadarThread.load(), msg::WM_RADAR_CENTER); }

void CQuillanteroDlg::OnCancel() {
    if (g_bRadarOn) {
        FocusLog();
        if (!g_bDetaching && onConnectToggle)
            onConnectToggle();
        return;
    }
    if (g_bClosing)
        return;
    g_bClosing = 1;
    if (onQuitApp)
        onQuitApp();
}

// ---------------------------------------------------------------- MainWindowUi

void CQuillanteroDlg::SetMemoryText(const char* text) {
    if (m_lblMemory)
        m_lblMemory->setText(WithLineEnds(FromProgramText(text)));
}

void CQuillanteroDlg::SetBandwidthText(const char* text) {
    if (m_lblBandwidth)
        m_lblBandwidth->setText(WithLineEnds(FromProgramText(text)));
}

void CQuillanteroDlg::SetTitle(const char* text) { setWindowTitle(FromProgramText(text)); }

bool CQuillanteroDlg::IsViewVisible(int view) const {
    return IsToolWindowVisible(view == 0 ? ToolWindow::MainView : ToolWindow::SecondView);
}

void CQuillanteroDlg::RequestViewRepaint(int view) {
    QWidget* widget = ToolWindowWidget(view == 0 ? ToolWindow::MainView : ToolWindow::SecondView);
    if (widget)
        QCoreApplication::postEvent(widget, new platform::WindowMessageEvent({msg::WM_VIEW_REPAINT, 0, 0}));
}

void CQuillanteroDlg::RepaintAll() {
    update();
    for (ToolWindow window :
         {ToolWindow::MainView, ToolWindow::SecondView, ToolWindow::DescentView1, ToolWindow::DescentView2})
        if (IsToolWindowVisible(window))
            ToolWindowWidget(window)->update();
}

void CQuillanteroDlg::ShowMainSetup() { ShowToolWindow(ToolWindow::MainSetup, true); }

void CQuillanteroDlg::RefreshMainSetupIfVisible() {
    if (!IsToolWindowVisible(ToolWindow::MainSetup))
        return;
    ShowToolWindow(ToolWindow::MainSetup, false);
    ShowToolWindow(ToolWindow::MainSetup, true);
}

bool CQuillanteroDlg::MainSetupObserverChecked() const { return g_pdlgMainSetup && g_pdlgMainSetup->ObserverChecked(); }

void CQuillanteroDlg::UpdateMainSetupCallsign() {
    if (g_pdlgMainSetup)
        g_pdlgMainSetup->UpdateCallsign();
}

// The pilots list and the flight-strip and controllers windows are not part
// of the program yet: without them there is no list to change.

void CQuillanteroDlg::ClearPilotsList() {
    if (g_pdlgPilots)
        g_pdlgPilots->DeleteAllRows();
}

void CQuillanteroDlg::RefreshPilotsList() {
    if (g_pdlgPilots)
        g_pdlgPilots->RefreshAllRows();
}

void CQuillanteroDlg::RemovePilotRow(int way) {
    if (g_pdlgPilots)
        g_pdlgPilots->RemovePilotRow(way);
}

void CQuillanteroDlg::ErasePilotPlot(int way, const char* callsign) {
    if (callsign)
        ErasePilotFromDescentViews(way, callsign);
}

void CQuillanteroDlg::EraseAllPilotPlots() { ErasePilotFromDescentViews(-1, nullptr); }

void CQuillanteroDlg::RefillStripAndAtcLists() {
    if (g_pdlgFlightStrip)
        g_pdlgFlightStrip->FillStripList();
    if (g_pdlgAtc) {
        g_pdlgAtc->FillAtcList();
        g_pdlgAtc->FillPilotList();
    }
}

void CQuillanteroDlg::QuitEventLoop(int code) { QCoreApplication::exit(code); }

void CQuillanteroDlg::DestroyWindows() {
    // The tool windows belong to this window: they go first, so that no
    // pointer is left to a window that its owner took along.
    DestroyToolWindows();
    for (const auto& timer : m_timers)
        killTimer(timer.first);
    m_timers.clear();
    m_nTimerId = 0;
    if (g_pLogDlg == this) {
        SetMainLogSink(nullptr);
        g_pLogDlg = nullptr;
    }
    if (g_pMainDlg == this)
        g_pMainDlg = nullptr;
    if (theApp.m_pMainWnd == this)
        theApp.m_pMainWnd = nullptr;
    if (m_hWindow) {
        if (g_hMainWindow.load() == m_hWindow)
            g_hMainWindow = 0;
        platform::UnregisterWindow(m_hWindow);
        m_hWindow = 0;
    }
    hide();
    // Called from this window's own timer: the object goes when the event
    // loop next runs (or at the end, ExitInstance).
    deleteLater();
}

void CQuillanteroDlg::ShowAbout() {
    CAboutDlg about(this);
    about.exec();
}

void CQuillanteroDlg::BlinkMsgIndicator(int phase) {
    if (g_pdlgControls)
        g_pdlgControls->BlinkMsgIndicator(phase);
}
