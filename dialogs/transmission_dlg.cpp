/*
 * Builds the messaging window around TransmissionLogic, which is given m_network and m_outlet. The
 * Outlet turns the logic's view calls, and the message display's calls as MessagingSink, back into
 * the dialog's log, input, recipient and METAR methods. After an Enter, an arrow key, a recipient
 * pick or an added recipient, the logic acts first and ShowRecipients then redraws the list and
 * the guard box from it. OnInitDialog must run before any log or recipient call, because it makes
 * m_log and m_logic.
 */
#include "dialogs/transmission_dlg.h"

#include "common/main_log.h"
#include "common/program_state.h"
#include "common/settings.h"
#include "common/window_positions.h"
#include "controls/matrix_static.h"
#include "controls/xtend_edit.h"
#include "dialogs/dialog_style.h"
#include "dialogs/metar_dlg.h"
#include "net/line_state.h"
#include "platform/sound.h"

#include <QCheckBox>
#include <QComboBox>
#include <QTextEdit>
#include <cstdarg>

namespace {

constexpr int kInitialWidth = CTransmissionDlg::kMinWidth;
constexpr int kInitialHeight = 295;
const QRect kLogRect(6, 6, 553, 200);
const QRect kRecipientsRect(6, 214, 122, 24);
const QRect kInputRect(132, 214, 427, 24);
const QRect kGuardRect(6, 244, 300, 22);
const QPoint kMetarTopLeft(236, 270);
constexpr int kMetarCharacters = 29;

const char kMetarTooltip[] = "Press F11 key to display a live METAR text line. Click here to get the METAR's text.";


}  // namespace

CTransmissionDlg::CTransmissionDlg() : CToolWindow("Messaging and Metar", kTransmissionPrefix) {
    setObjectName(QStringLiteral("TransmissionDlg"));
}

CTransmissionDlg::~CTransmissionDlg() { SetMessagingSink(nullptr); }

bool CTransmissionDlg::OnInitDialog() {
    resize(kInitialWidth, kInitialHeight);

    m_logEdit = MakeLogEdit(this, kIdLog, kLogRect);

    m_recipients = new QComboBox(this);
    m_recipients->setObjectName(ControlName(kIdRecipients));
    m_recipients->setGeometry(kRecipientsRect);

    m_input = new CxtendEdit(kIdInput, this);
    m_input->setGeometry(kInputRect);
    m_input->setMaxLength(TransmissionLogic::kInputMax);

    m_guard = new QCheckBox(QStringLiteral("Transmit over 121.5 Mhz (Emergency)"), this);
    m_guard->setObjectName(ControlName(kIdGuard));
    m_guard->setGeometry(kGuardRect);

    m_metar = MakeMetarStrip(this, kIdMetar, kMetarCharacters, kMetarTopLeft);
    m_metar->SetNotify(true);
    m_metar->setCursor(Qt::PointingHandCursor);
    AddToolTip(m_metar, kMetarTooltip);
    connect(m_metar, &CMatrixStatic::clicked, this, [this] { OnMetarClicked(); });

    m_log = std::make_unique<ToolWindowLog>(m_logEdit, "messaging");
    // Only a write into the hidden window marks a message unread; OnShowWindow clears the flag.
    m_log->onWritten = [this] {
        if (!isVisible())
            g_bUnreadMessage = 1;
    };
    m_log->Reset();
    m_logic = std::make_unique<TransmissionLogic>(m_network, m_outlet);
    // ShowRecipients reads m_logic, so it comes only after the logic is made.
    ShowRecipients();
    SetMetarText(g_szOwnMetar);
    EnableTransmitControls();

    connect(m_recipients, &QComboBox::activated, this, [this](int index) {
        m_logic->OnRecipientSelchange(index);
        ShowRecipients();
    });
    connect(m_guard, &QCheckBox::toggled, this, [this](bool on) { m_logic->SetGuardChecked(on); });

    SetSizeRule(SizeRule::Height, QSize(kMinWidth, kMinHeight));
    // The window becomes the messaging sink last, once its log and logic exist; the destructor
    // sets the sink back to null.
    SetMessagingSink(&m_outlet);
    return true;
}

// ---------------------------------------------------------------- log

void CTransmissionDlg::LogSetStyle(bool bold, uint32_t colour) { m_log->SetStyle(bold, colour); }

void CTransmissionDlg::LogPrint(const char* format, ...) {
    va_list args;
    va_start(args, format);
    m_log->VPrint(format, args);
    va_end(args);
}

void CTransmissionDlg::LogPrintLine(const char* format, ...) {
    va_list args;
    va_start(args, format);
    m_log->VPrintLine(format, args);
    va_end(args);
}

// ---------------------------------------------------------------- commands

void CTransmissionDlg::OnOK() {
    const std::string input = m_input->text().toLatin1().toStdString();
    // The box is emptied before the logic gets the text; ShowRecipients then shows the list, the
    // selection and the guard box as the logic now has them.
    m_input->clear();
    m_logic->OnOK(input);
    ShowRecipients();
}

bool CTransmissionDlg::OnCommand(int command, int controlId, Qt::KeyboardModifiers modifiers) {
    // Forwarded keys arrive as kForwardedKeyBase + key code. Only Up and Down in the input line
    // are taken here, with the Ctrl state passed to the logic; every other key goes to the base
    // (Enter, Escape, Tab).
    const int key = command - kForwardedKeyBase;
    if (controlId == kIdInput && (key == kKeyCodeUp || key == kKeyCodeDown)) {
        // The input is replaced only when the logic returns a recalled text; the recipients are
        // refreshed either way.
        if (auto recalled = m_logic->OnArrowKey(key, (modifiers & Qt::ControlModifier) != 0))
            m_input->setText(QString::fromLatin1(recalled->c_str()));
        ShowRecipients();
        return true;
    }
    return CToolWindow::OnCommand(command, controlId, modifiers);
}

void CTransmissionDlg::AddRecipient(const char* callsign) {
    m_logic->AddRecipient(callsign ? callsign : "");
    ShowRecipients();
}

void CTransmissionDlg::ShowRecipients() {
    QStringList wanted;
    for (const std::string& callsign : m_logic->Recipients())
        wanted << QString::fromLatin1(callsign.c_str());
    QStringList shown;
    for (int i = 0; i < m_recipients->count(); ++i)
        shown << m_recipients->itemText(i);
    // The blocker keeps the refill and the index change from emitting the box's signals.
    QSignalBlocker block(m_recipients);
    // The items are rebuilt only when their texts differ from the logic's list, so an unchanged
    // list is left alone and only the selection is set.
    if (shown != wanted) {
        m_recipients->clear();
        m_recipients->addItems(wanted);
    }
    m_recipients->setCurrentIndex(m_logic->RecipientIndex());
    m_guard->setVisible(m_logic->GuardVisible());
}

// ---------------------------------------------------------------- METAR line, observer mode

void CTransmissionDlg::SetMetarText(const char* text) {
    if (text && *text)
        m_metar->SetText(text);
}

void CTransmissionDlg::OnMetarClicked() {
    if (!g_szOwnMetar[0])
        return;
    LogSetStyle(true, logcolour::kPale);
    LogPrintLine("[METAR] %s", g_szOwnMetar);
}

void CTransmissionDlg::EnableTransmitControls() {
    // Any nonzero g_bObserverMode turns all three transmit controls off.
    const bool on = g_bObserverMode == 0;
    m_recipients->setEnabled(on);
    m_input->setEnabled(on);
    m_guard->setEnabled(on);
}

// ---------------------------------------------------------------- showing and layout

void CTransmissionDlg::OnShowWindow(bool shown) {
    if (!shown) {
        m_metar->StopScrolling();
        return;
    }
    // The METAR line scrolls from its report's first character.
    m_metar->SetText(g_szOwnMetar);
    m_metar->StartScrolling(kMetarScrollMs);
    g_bUnreadMessage = 0;
    emit unreadCleared();
    m_input->setFocus();
}

// Example: if a window made 295 high is sized to 395, the log grows from 200 to 300 high, and the
// recipients and input line move from y 214 to 314; the guard box and the METAR line also move
// down by 100.
void CTransmissionDlg::LayoutControls() { StretchToHeight(m_logEdit, {m_recipients, m_input, m_guard, m_metar}); }

// ---------------------------------------------------------------- outlet

void CTransmissionDlg::Outlet::PlaySoundFile(const char* path) { platform::PlaySoundFile(path); }

void CTransmissionDlg::Outlet::FocusInput() { m_dlg.m_input->setFocus(); }

void CTransmissionDlg::Outlet::UpdateMetarDisplays(const char* text) {
    // The dialog's own METAR line is updated first, then the other displays through
    // onMetarDisplays when it is set.
    m_dlg.SetMetarText(text);
    if (m_dlg.onMetarDisplays)
        m_dlg.onMetarDisplays(text);
}

void CTransmissionDlg::Outlet::RequestMetars(const char* codes) {
    if (m_dlg.onRequestMetars)
        m_dlg.onRequestMetars(codes);
}
