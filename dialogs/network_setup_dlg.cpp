/*
 * Builds the networking setup window: labelled edits made by MakeEdit and kept by id, a result
 * label, and a read-only LAN address. Showing the window loads the settings from g_szIniPath and
 * fills the controls. Every edit of the site or page address is passed through
 * networksetup::ApplyConnectTarget, and a direct target hides the page row. Save writes the form,
 * fills the controls again with the values as kept, has the main setup read and save its own
 * settings, and then hides the window.
 */
#include "dialogs/network_setup_dlg.h"

#include "common/config.h"
#include "common/settings.h"
#include "dialogs/dialog_style.h"
#include "dialogs/main_setup_dlg.h"
#include "dialogs/setup_support.h"
#include "dialogs/tool_window_switch.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace {

constexpr int kInitialWidth = 460;
constexpr int kInitialHeight = 372;
constexpr int kLabelWidth = 164;
constexpr int kEditX = 178;
constexpr int kEditWidth = 272;


}  // namespace

CNetworkSetup::CNetworkSetup() : CToolWindow("Networking setup", nullptr) {
    setObjectName(QStringLiteral("NetworkSetupDlg"));
}

// The label sits 2 pixels lower than the edit, so their texts line up. Both are stored under the
// id, which is how FillControls, Form and ShowTarget find them later.
QLineEdit* CNetworkSetup::MakeEdit(int id, const char* label, int y, int maxLength) {
    auto* text = new QLabel(QString::fromLatin1(label), this);
    text->setGeometry(10, y + 2, kLabelWidth, 20);
    auto* edit = new QLineEdit(this);
    edit->setObjectName(ControlName(id));
    edit->setGeometry(kEditX, y, kEditWidth, 24);
    edit->setMaxLength(maxLength);
    m_edits[id] = edit;
    m_labels[id] = text;
    return edit;
}

bool CNetworkSetup::OnInitDialog() {
    resize(kInitialWidth, kInitialHeight);

    MakeEdit(kIdFirstName, "First name :", 10, 30);
    MakeEdit(kIdLastName, "Last name :", 40, 30);
    MakeEdit(kIdLogin, "Login :", 70, 14);
    MakeEdit(kIdPassword, "Password :", 100, 14)->setEchoMode(QLineEdit::Password);

    QLineEdit* port = MakeEdit(kIdPort, "Radar TCP port :", 136, 5);
    // The port edit is narrowed to 70 pixels, leaving room for the advice label at kEditX + 80.
    port->setGeometry(kEditX, 136, 70, 24);
    // Only digits are accepted, up to the 5 characters the maximum length allows. An empty text
    // also passes.
    port->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), port));
    auto* advice = new QLabel(QStringLiteral("Advice : Choose 55004"), this);
    advice->setGeometry(kEditX + 80, 138, kEditWidth - 80, 20);

    QLineEdit* site = MakeEdit(kIdSite, "Web site or hub address :", 172, 1019);
    QLineEdit* page = MakeEdit(kIdPagePath, "Connection page :", 202, 1019);
    m_pageExplanation = new QLabel(QStringLiteral("The page of the web site listing the hubs"), this);
    m_pageExplanation->setObjectName(ControlName(kIdPageExplanation));
    m_pageExplanation->setGeometry(kEditX, 228, kEditWidth, 18);
    m_result = new QLabel(this);
    m_result->setObjectName(ControlName(kIdResult));
    m_result->setGeometry(10, 250, kInitialWidth - 20, 20);
    // Plain text, so whatever the result holds is shown as written and not read as markup.
    m_result->setTextFormat(Qt::PlainText);

    MakeEdit(kIdVoice, "Voice address :", 280, 126);

    auto* lanLabel = new QLabel(QStringLiteral("LAN address :"), this);
    lanLabel->setObjectName(ControlName(kIdLanLabel));
    lanLabel->setGeometry(10, 312, kLabelWidth, 20);
    // The address the program found for itself when it listened last; shown,
    // not edited.
    m_lanAddress = new QLineEdit(this);
    m_lanAddress->setObjectName(ControlName(kIdLanAddress));
    m_lanAddress->setGeometry(kEditX, 310, 140, 24);
    m_lanAddress->setReadOnly(true);
    m_lanAddress->setFocusPolicy(Qt::NoFocus);

    QAbstractButton* save = MakeButton(kIdSave, "Save", QRect(kInitialWidth - 110, 338, 100, 28));
    connect(save, &QAbstractButton::clicked, this, [this] { OnOK(); });
    // Both edits reapply the target on every change of text. ApplyConnectTarget ignores them while
    // the window is hidden.
    connect(site, &QLineEdit::textChanged, this, [this] { ApplyConnectTarget(); });
    connect(page, &QLineEdit::textChanged, this, [this] { ApplyConnectTarget(); });

    UseSetupToolTipColours(this);
    // The window keeps 460 x 372.
    SetSizeRule(SizeRule::Fixed, QSize(kInitialWidth, kInitialHeight));
    return true;
}

// ---------------------------------------------------------------- settings and controls

void CNetworkSetup::LoadSettings() {
    // The file is read first, so FillControls shows what it holds.
    LoadNetworkSettings(g_szIniPath);
    FillControls();
}

void CNetworkSetup::FillControls() {
    const NetworkForm form = networksetup::FormFromSettings();
    const std::pair<int, const std::string*> texts[] = {
        {kIdFirstName, &form.firstName}, {kIdLastName, &form.lastName}, {kIdLogin, &form.login},
        {kIdPassword, &form.password},   {kIdPort, &form.port},         {kIdSite, &form.site},
        {kIdPagePath, &form.pagePath},   {kIdVoice, &form.voice},
    };
    for (const auto& [id, text] : texts) {
        // The blocker keeps setText from firing textChanged, so ApplyConnectTarget does not run
        // once per edit. The target is shown once, from the settings, afterwards.
        QSignalBlocker quiet(m_edits.at(id));
        m_edits.at(id)->setText(FromLatin(*text));
    }
    ShowTarget(networksetup::TargetFromSettings());
    m_lanAddress->setText(QString::fromLatin1(g_szLanIpAddress));
}

NetworkForm CNetworkSetup::Form() const {
    NetworkForm form;
    // Each edit's text is converted with ToLatin into the form's strings.
    auto text = [this](int id) { return ToLatin(m_edits.at(id)->text()); };
    form.firstName = text(kIdFirstName);
    form.lastName = text(kIdLastName);
    form.login = text(kIdLogin);
    form.password = text(kIdPassword);
    form.port = text(kIdPort);
    form.site = text(kIdSite);
    form.pagePath = text(kIdPagePath);
    form.voice = text(kIdVoice);
    return form;
}

bool CNetworkSetup::SaveSettings() {
    // The result is taken before the refill, and the refill happens whether or not the save
    // succeeded.
    const bool saved = networksetup::Save(Form(), g_szIniPath);
    FillControls();  // the values as they are kept (cut, ':' and '*' replaced)
    return saved;
}

void CNetworkSetup::ShowTarget(const ConnectTargetView& view) {
    m_result->setText(FromLatin(view.result));
    // A direct target hides the page edit, its label and its explanation together.
    m_edits.at(kIdPagePath)->setVisible(!view.direct);
    m_labels.at(kIdPagePath)->setVisible(!view.direct);
    m_pageExplanation->setVisible(!view.direct);
}

void CNetworkSetup::ApplyConnectTarget() {
    // While the window is hidden, the connect target is not recomputed.
    if (!isVisible())
        return;
    ShowTarget(networksetup::ApplyConnectTarget(ToLatin(m_edits.at(kIdSite)->text()),
                                                ToLatin(m_edits.at(kIdPagePath)->text())));
}

// ---------------------------------------------------------------- showing and OK

void CNetworkSetup::OnShowWindow(bool shown) {
    if (shown)
        LoadSettings();
}

void CNetworkSetup::OnOK() {
    // A save that fails is told by the configuration file's own rule.
    SaveSettings();
    // The main setup saves its settings too, so that one Save writes both groups. When no main
    // setup window of that type exists, the cast gives null and the step is skipped.
    if (auto* mainSetup = dynamic_cast<CMainSetupDlg*>(ToolWindowWidget(ToolWindow::MainSetup)))
        mainSetup->ReadAndSaveSettings();
    // The window hides after both saves, whatever their outcome.
    hide();
}
