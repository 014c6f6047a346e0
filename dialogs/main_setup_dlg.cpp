/*
 * Builds the "Main Setup" controls at fixed positions and connects them to handlers. The handlers
 * pass the control texts to MainSetupLogic (m_logic) and apply what it returns: a frequency
 * action, the station's colour, or the callsign text. FillControls writes the logic's texts into
 * the controls, and Entries reads the frequency, transition and tooltip entries back. While the
 * window is shown, a 500 ms timer re-runs EnableControls, so connecting or disconnecting enables
 * or disables the position controls without a new showing. Saving writes the main group and asks
 * the network and behaviour windows, where they exist, to save theirs.
 */
#include "dialogs/main_setup_dlg.h"

#include "common/config.h"
#include "common/display_helpers.h"
#include "common/messages.h"
#include "common/program_state.h"
#include "common/settings.h"
#include "common/window_positions.h"
#include "controls/upper_case_edit.h"
#include "dialogs/dialog_style.h"
#include "dialogs/network_setup_dlg.h"
#include "dialogs/setup_behaviour_dlg.h"
#include "dialogs/setup_support.h"
#include "dialogs/tool_window_switch.h"
#include "dialogs/transmission_dlg.h"
#include "dialogs/window_placement.h"
#include "platform/dc.h"
#include "radar/main_graph.h"
#include "radar/radar_state.h"
#include "radar/sector_file_dialog.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QTimer>

namespace {

constexpr int kInitialWidth = 440;
constexpr int kInitialHeight = 340;

// Text colour for the frequency and transition boxes and for a valid weather station; kRed marks
// an invalid station.
constexpr uint32_t kGreen = 0x04F05C;
constexpr uint32_t kRed = 0x1010E6;


// An edit's text colour; a disabled edit is dimmed like every other.
QString ColourStyle(uint32_t colour) {
    // A style sheet replaces the edit's whole style, so the disabled colour has to be given here
    // as well; it is the dialog text darkened by a factor of 1.6.
    return QStringLiteral("QLineEdit { color: %1; } QLineEdit:disabled { color: %2; }")
        .arg(platform::ToQColor(colour).name(), platform::ToQColor(dialogcolour::kText).darker(160).name());
}

// The windows "Center windows" brings back, in this order, after the main
// window; this window is among them.
constexpr ToolWindow kCentredWindows[] = {
    ToolWindow::Atc,         ToolWindow::Clock, ToolWindow::DescentView1, ToolWindow::DescentView2,
    ToolWindow::FlightStrip, ToolWindow::MainSetup, ToolWindow::Pilots,   ToolWindow::MainView,
    ToolWindow::SecondView,  ToolWindow::Transmission,
};

// A window that has not been made yet is skipped.
void ShowCentred(QWidget* window) {
    if (!window)
        return;
    window->show();
    window->setGeometry(CentredOnScreen(window));
}

// Null when the network window has not been made (or is not a CNetworkSetup); callers then fall
// back to the settings functions.
CNetworkSetup* NetworkSetup() { return dynamic_cast<CNetworkSetup*>(ToolWindowWidget(ToolWindow::NetworkSetup)); }

CSetupBehaviour* BehaviourSetup() {
    return dynamic_cast<CSetupBehaviour*>(ToolWindowWidget(ToolWindow::SetupBehaviour));
}

}  // namespace

CMainSetupDlg::CMainSetupDlg() : CToolWindow("Main Setup", kMainSetupPrefix) {
    setObjectName(QStringLiteral("MainSetupDlg"));
}

// A maxLength of 0 keeps Qt's default limit; the numeric validator accepts only digits, including
// an empty box, and belongs to the edit.
QLineEdit* CMainSetupDlg::MakeEdit(int id, const QRect& rect, int maxLength, bool numeric) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(ControlName(id));
    edit->setGeometry(rect);
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
    if (numeric)
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    return edit;
}

QLabel* CMainSetupDlg::MakeLabel(int id, const char* text, const QRect& rect) {
    auto* label = new QLabel(QString::fromLatin1(text), this);
    if (id)
        label->setObjectName(ControlName(id));
    label->setGeometry(rect);
    return label;
}

bool CMainSetupDlg::OnInitDialog() {
    resize(kInitialWidth, kInitialHeight);

    m_sectorName = MakeLabel(kIdSectorName, "No Sector file loaded yet", QRect(10, 12, 290, 20));
    QAbstractButton* load = MakeButton(kIdLoadSector, "Load Sector", QRect(310, 8, 120, 26));

    MakeLabel(0, "Callsign :", QRect(10, 44, 86, 20));
    // At most 19 characters for the callsign; the MHz and kHz parts below take at most 3 digits
    // each.
    m_callsign = MakeEdit(kIdCallsign, QRect(100, 42, 120, 24), 19, false);
    KeepUpperCase(m_callsign);
    m_observer = new QCheckBox(QStringLiteral("Observer"), this);
    m_observer->setObjectName(ControlName(kIdObserver));
    m_observer->setGeometry(230, 44, 76, 20);
    QAbstractButton* centre = MakeButton(kIdCenterWindows, "Center windows", QRect(310, 40, 120, 26));

    MakeLabel(0, "Comm. Feq. :", QRect(10, 78, 86, 20));
    m_mhz = MakeEdit(kIdMhz, QRect(100, 76, 40, 24), 3, true);
    MakeLabel(0, ".", QRect(143, 78, 6, 20));
    m_khz = MakeEdit(kIdKhz, QRect(150, 76, 40, 24), 3, true);
    m_frequency = MakeLabel(kIdFrequency, "", QRect(200, 78, 110, 20));

    MakeLabel(0, "Range (Nm). :", QRect(10, 110, 86, 20));
    // The range is shown only: it can be neither typed in nor reached by focus.
    m_range = MakeEdit(kIdRange, QRect(100, 108, 60, 24), 0, false);
    m_range->setReadOnly(true);
    m_range->setFocusPolicy(Qt::NoFocus);

    m_latitude = MakeLabel(kIdLatitude, "", QRect(10, 140, 200, 18));
    m_longitude = MakeLabel(kIdLongitude, "", QRect(10, 158, 200, 18));
    m_magVar = MakeLabel(kIdMagVar, "", QRect(220, 140, 210, 18));
    m_scale = MakeLabel(kIdScale, "", QRect(220, 158, 210, 18));

    MakeLabel(0, "Weather Station :", QRect(10, 190, 116, 20));
    m_station = MakeEdit(kIdStation, QRect(130, 188, 60, 24), 4, false);
    KeepUpperCase(m_station);
    QAbstractButton* metar = MakeButton(kIdMetarView, "METAR View", QRect(200, 186, 110, 26));

    MakeLabel(0, "Transition Altitude :", QRect(10, 222, 116, 20));
    m_transition = MakeEdit(kIdTransition, QRect(130, 220, 60, 24), 6, true);
    m_tooltips = new QCheckBox(QStringLiteral("Tooltips"), this);
    m_tooltips->setObjectName(ControlName(kIdTooltips));
    m_tooltips->setGeometry(320, 222, 110, 20);

    const struct {
        int id;
        const char* text;
        ToolWindow window;
    } windows[] = {
        {kIdGraphics, "Graphics", ToolWindow::SetupGraphics},
        {kIdBehaviour, "Behaviour", ToolWindow::SetupBehaviour},
        {kIdNetwork, "Network", ToolWindow::NetworkSetup},
        {kIdAtis, "ATIS", ToolWindow::AtisWeather},
    };
    // Buttons are 100 wide and 106 apart, so they start at x 10, 116, 222 and 328. Each one
    // captures its window by value and toggles that tool window.
    int x = 10;
    for (const auto& w : windows) {
        QAbstractButton* button = MakeButton(w.id, w.text, QRect(x, 260, 100, 26));
        connect(button, &QAbstractButton::clicked, this, [window = w.window] { ToggleToolWindow(window); });
        x += 106;
    }
    QAbstractButton* save = MakeButton(kIdSave, "Save", QRect(330, 302, 100, 28));

    for (QLineEdit* edit : {m_mhz, m_khz, m_transition})
        edit->setStyleSheet(ColourStyle(kGreen));
    // The station box starts red or green according to the logic's last validity.
    ShowStationColour();

    UseSetupToolTipColours(this);
    SetSetupToolTip(m_tooltips, "Enable/Disable Tooltips");
    SetSetupToolTip(Control(kIdGraphics), "Keyboard shortcut : F4");
    SetSetupToolTip(centre, "If you don't see your QX windows ...");

    connect(load, &QAbstractButton::clicked, this, [this] { OnLoadSectorClicked(); });
    connect(centre, &QAbstractButton::clicked, this, [this] { OnCenterWindowsClicked(); });
    connect(metar, &QAbstractButton::clicked, this, [] { ToggleToolWindow(ToolWindow::Metar); });
    connect(save, &QAbstractButton::clicked, this, [this] { OnOK(); });
    // Ticking Tooltips saves and hides at once through SaveAndHide, which does not make the
    // connection check that OnOK makes.
    connect(m_tooltips, &QCheckBox::clicked, this, [this] { SaveAndHide(); });
    connect(m_observer, &QCheckBox::clicked, this, [this](bool checked) { OnObserverClicked(checked); });
    connect(m_mhz, &QLineEdit::textEdited, this, [this] { OnMhzEdited(); });
    connect(m_khz, &QLineEdit::textEdited, this, [this] { OnKhzEdited(); });
    connect(m_station, &QLineEdit::textEdited, this, [this] { OnStationEdited(); });
    // Focus changes of the MHz box are seen in eventFilter.
    m_mhz->installEventFilter(this);

    // The connection state may change while the window is shown.
    m_connectWatch = new QTimer(this);
    // Started on showing and stopped on hiding in OnShowWindow.
    m_connectWatch->setInterval(500);
    connect(m_connectWatch, &QTimer::timeout, this, [this] { EnableControls(); });

    SetSizeRule(SizeRule::Fixed, QSize(kInitialWidth, kInitialHeight));
    return true;
}

// ---------------------------------------------------------------- settings and controls

void CMainSetupDlg::LoadSettings() {
    // The main group is always read from the file. The network and behaviour groups go through
    // their windows when those exist, so the windows show them; otherwise they go straight into
    // the settings.
    LoadMainSetupSettings(g_szIniPath);
    if (CNetworkSetup* network = NetworkSetup())
        network->LoadSettings();
    else
        LoadNetworkSettings(g_szIniPath);
    if (CSetupBehaviour* behaviour = BehaviourSetup())
        behaviour->LoadSettings();
    else
        LoadBehaviourSettings(g_szIniPath);
    FillControls();
}

void CMainSetupDlg::FillControls() {
    // The logic formats every text; this only puts each one into its control.
    const MainSetupTexts t = m_logic.Fill();
    m_tooltips->setChecked(t.tooltips);
    m_callsign->setText(FromLatin(t.callsign));
    m_mhz->setText(FromLatin(t.mhz));
    m_khz->setText(FromLatin(t.khz));
    m_range->setText(FromLatin(t.range));
    m_latitude->setText(FromLatin(t.latitude));
    m_longitude->setText(FromLatin(t.longitude));
    m_magVar->setText(FromLatin(t.magVar));
    m_scale->setText(FromLatin(t.scale));
    m_transition->setText(FromLatin(t.transition));
    m_frequency->setText(FromLatin(t.frequency));
    // An empty short name shows the same placeholder the label starts with.
    m_sectorName->setText(t.sectorName.empty() ? QStringLiteral("No Sector file loaded yet") : FromLatin(t.sectorName));
    EnableControls();
}

// Only these four entries go through ReadControls; the callsign and station are handled by their
// own paths.
MainSetupEntries CMainSetupDlg::Entries() const {
    MainSetupEntries e;
    e.mhz = ToLatin(m_mhz->text());
    e.khz = ToLatin(m_khz->text());
    e.transition = ToLatin(m_transition->text());
    e.tooltips = m_tooltips->isChecked();
    return e;
}

void CMainSetupDlg::EnableControls() {
    // Every control listed is disabled while the radar is on; the callsign is editable only when
    // off and the sector file's callsign is incomplete.
    const bool enabled = MainSetupLogic::PositionControlsEnabled();
    for (int id : {kIdSave, kIdLoadSector, kIdNetwork, kIdMhz, kIdKhz, kIdObserver, kIdTransition})
        Control(id)->setEnabled(enabled);
    m_callsign->setEnabled(MainSetupLogic::CallsignEditable());
}

bool CMainSetupDlg::ReadAndSaveSettings() {
    m_logic.ReadControls(Entries());
    // The entries go into the settings under the radar lock first, then the main group is written;
    // the result is the write's success.
    return MainSetupLogic::SaveSettings(g_szIniPath);
}

void CMainSetupDlg::OnOK() {
    // Save is disabled while connected, and so is Enter.
    if (!MainSetupLogic::PositionControlsEnabled())
        return;
    SaveAndHide();
}

void CMainSetupDlg::SaveAndHide() {
    // An invalid callsign shows the format box, puts focus back in the callsign, and leaves the
    // window open without saving anything. Kept and Applied go on to the save.
    if (m_logic.ApplyCallsign(ToLatin(m_callsign->text())) == CallsignEntry::Invalid) {
        ShowMessageBox(kCallsignFormTitle, "%s", kCallsignFormText);
        m_callsign->setFocus();
        return;
    }
    // A save that fails is told by the configuration file's own rule.
    ReadAndSaveSettings();
    if (CNetworkSetup* network = NetworkSetup())
        network->SaveSettings();
    if (CSetupBehaviour* behaviour = BehaviourSetup())
        behaviour->SaveSettings();
    hide();
}

void CMainSetupDlg::OnShowWindow(bool shown) {
    // Hiding only stops the connection poll.
    if (!shown) {
        m_connectWatch->stop();
        return;
    }
    FillControls();
    m_connectWatch->start();
    // The first thing to enter: a callsign the sector file does not give,
    // else the frequency.
    for (QLineEdit* edit : {m_callsign, m_mhz}) {
        if (edit->isEnabled()) {
            edit->setFocus();
            edit->selectAll();
            break;
        }
    }
}

bool CMainSetupDlg::OnWindowMessage(const platform::Message& message) {
    // Other messages return false, as not handled here.
    if (message.number != msg::WM_SETUP_RESET_STATION)
        return false;
    // Posted by OnStationEdited after invalid text: the box shows "?" and the logic's station
    // state is reset, which turns it red.
    m_station->setText(QStringLiteral("?"));
    m_logic.ResetStation();
    ShowStationColour();
    return true;
}

// ---------------------------------------------------------------- frequency

void CMainSetupDlg::UpdateFrequencyLabel() {
    // The logic also stores both parts into the frequency settings, without the radar lock, before
    // formatting the label.
    m_frequency->setText(FromLatin(m_logic.UpdateFrequencyLabel(ToLatin(m_mhz->text()), ToLatin(m_khz->text()))));
}

void CMainSetupDlg::ApplyFrequencyAction(FrequencyAction action) {
    switch (action) {
    case FrequencyAction::None: break;
    case FrequencyAction::FocusNext: focusNextChild(); break;
    case FrequencyAction::EmptyMhz: m_mhz->clear(); break;
    case FrequencyAction::EmptyMhzAndStay:
        m_mhz->clear();
        // Back into the box once the focus change under way is over.
        QTimer::singleShot(0, m_mhz, [edit = m_mhz] { edit->setFocus(); });
        break;
    }
    // The label follows every action, None included.
    UpdateFrequencyLabel();
}

void CMainSetupDlg::OnMhzEdited() { ApplyFrequencyAction(m_logic.OnMhzChanged(Entries())); }

void CMainSetupDlg::OnKhzEdited() { ApplyFrequencyAction(m_logic.OnKhzChanged(Entries())); }

bool CMainSetupDlg::eventFilter(QObject* watched, QEvent* event) {
    // Focus events of a hidden window are ignored, so showing and hiding do not arm or check the
    // MHz box.
    if (watched == m_mhz && isVisible()) {
        if (event->type() == QEvent::FocusIn) {
            m_logic.OnMhzFocus();
        } else if (event->type() == QEvent::FocusOut) {
            // Only a move to another control of this window is checked, not
            // the window losing the keyboard or hiding.
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            if (isActiveWindow() && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                ApplyFrequencyAction(m_logic.OnMhzKillFocus(ToLatin(m_mhz->text())));
        }
    }
    // Every event still goes to the base filter.
    return CToolWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------- weather station

void CMainSetupDlg::OnStationEdited() {
    // Invalid means four or more characters whose first four are not all letters; the reset is
    // posted, so it runs after this handler.
    if (m_logic.OnStationChanged(ToLatin(m_station->text())) == StationEdit::Invalid)
        platform::PostWindowMessage(Handle(), msg::WM_SETUP_RESET_STATION);
    ShowStationColour();
}

void CMainSetupDlg::SetWeatherStation(const char* icao) {
    m_station->setText(FromLatin(m_logic.SetWeatherStation(icao)));
    ShowStationColour();
}

void CMainSetupDlg::ShowStationColour() {
    m_station->setStyleSheet(ColourStyle(m_logic.StationValid() ? kGreen : kRed));
}

// ---------------------------------------------------------------- observer, sector file, windows

void CMainSetupDlg::OnObserverClicked(bool checked) {
    m_logic.OnObserverClicked(checked);
    // The logic has already set or left the suffix; the callsign box and the transmission window's
    // controls follow it.
    UpdateCallsign();
}

void CMainSetupDlg::UpdateCallsign() {
    m_callsign->setText(FromLatin(m_logic.UpdateCallsign()));
    // The transmission window, if made, re-checks its transmit controls against the new callsign.
    if (auto* messaging = dynamic_cast<CTransmissionDlg*>(ToolWindowWidget(ToolWindow::Transmission)))
        messaging->EnableTransmitControls();
}

bool CMainSetupDlg::ObserverChecked() const { return m_observer->isChecked(); }

void CMainSetupDlg::ShowSectorName(const char* name) { m_sectorName->setText(QString::fromLatin1(name ? name : "")); }

void CMainSetupDlg::PromptFrequencyIfUntuned() {
    // IntegerFromText reads an empty box as 0, so an empty MHz part also brings up the prompt.
    if (mainsetup::IntegerFromText(ToLatin(m_mhz->text())) == 0)
        ShowMessageBox("Information", "%s", kTuneFrequencyText);
}

QString CMainSetupDlg::ChooseSectorFile() {
    // A test's chooser, when set, takes the place of the file dialog.
    return chooseSectorFile ? chooseSectorFile() : ::ChooseSectorFile(this, QStringLiteral("Load Sector"));
}

void CMainSetupDlg::OnLoadSectorClicked() {
    const QString chosen = ChooseSectorFile();
    // Nothing is loaded for a cancelled choice, while the program is closing, or when there is no
    // main graph.
    if (chosen.isEmpty() || g_bClosing.load() || !g_pMainGraph)
        return;
    // The path goes to the sector loader in the local 8-bit encoding.
    const QByteArray path = chosen.toLocal8Bit();
    g_pMainGraph->OpenSectorFile(path.constData());
}

void CMainSetupDlg::OnCenterWindowsClicked() {
    // The main window first, then each tool window in kCentredWindows order.
    ShowCentred(qobject_cast<QWidget*>(platform::WindowFromHandle(g_hMainWindow.load())));
    for (ToolWindow window : kCentredWindows)
        ShowCentred(ToolWindowWidget(window));
}
