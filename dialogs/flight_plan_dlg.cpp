/*
 * Builds and runs the flight plan amendment window. OnInitDialog lays out fixed-size controls and
 * stores each single-line edit in m_edits under its control id. FillControls and Entries both
 * reach the edits through that map. Each showing takes the entries from the amendment's record
 * copy (Load), writes them into the controls and focuses the squawk. OK reads the controls back
 * into FlightPlanEntries, hands them to the amendment for checking and sending, and then hides the
 * window. Texts cross between Qt and the record as Latin-1.
 */
#include "dialogs/flight_plan_dlg.h"

#include "common/display_helpers.h"
#include "controls/upper_case_edit.h"
#include "dialogs/dialog_style.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>

namespace {

constexpr int kInitialWidth = 560;
constexpr int kInitialHeight = 426;

// Characters outside Latin-1 cannot survive ToText; the record fields are byte strings.
QString FromText(const std::string& text) { return QString::fromLatin1(text.c_str()); }
std::string ToText(const QString& text) { return text.toLatin1().toStdString(); }

// The rules letters of the four radio buttons, in id order.
constexpr char kRulesLetters[4] = {'V', 'I', 'D', 'S'};

}  // namespace

CFlightPlanDlg::CFlightPlanDlg() : CToolWindow("Amend a Flight Plan for", nullptr) {
    setObjectName(QStringLiteral("FlightPlanDlg"));
}

void CFlightPlanDlg::MakeLabel(const char* text, const QRect& rect) {
    auto* label = new QLabel(QString::fromLatin1(text), this);
    label->setGeometry(rect);
}

QLineEdit* CFlightPlanDlg::MakeEdit(int id, const QRect& rect, bool numeric) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(ControlName(id));
    edit->setGeometry(rect);
    // Numeric edits accept only digits, so a field can be empty but never signed or spaced; the
    // range checks happen later, in ValidateFlightPlan.
    if (numeric)
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    else
        KeepUpperCase(edit);
    // Every edit must pass through here, since FillControls and Entries use m_edits.at, which
    // throws for an id that was never registered.
    m_edits[id] = edit;
    return edit;
}

QPlainTextEdit* CFlightPlanDlg::MakeTextBox(int id, const char* title, const QRect& box) {
    auto* group = new QGroupBox(QString::fromLatin1(title), this);
    group->setGeometry(box);
    auto* edit = new QPlainTextEdit(group);
    edit->setObjectName(ControlName(id));
    // The edit is inset 8 pixels at the sides and 20 at the top, leaving room for the group box
    // title.
    edit->setGeometry(8, 20, box.width() - 16, box.height() - 28);
    // Tab moves to the next control instead of typing a tab into the route or remarks.
    edit->setTabChangesFocus(true);
    KeepUpperCase(edit);
    return edit;
}

bool CFlightPlanDlg::OnInitDialog() {
    resize(kInitialWidth, kInitialHeight);

    MakeLabel("Callsign", QRect(10, 12, 60, 20));
    m_callsign = new QLabel(this);
    m_callsign->setObjectName(ControlName(kIdCallsign));
    m_callsign->setGeometry(74, 12, 110, 20);
    MakeLabel("Aircraft", QRect(192, 12, 56, 20));
    m_aircraftType = new QLabel(this);
    m_aircraftType->setObjectName(ControlName(kIdAircraftType));
    m_aircraftType->setGeometry(252, 12, 90, 20);
    MakeLabel("Squawk", QRect(356, 12, 56, 20));
    MakeEdit(kIdSquawk, QRect(414, 10, 60, 24), true);

    m_rules = new QButtonGroup(this);
    const char* const rulesTexts[4] = {"VFR", "IFR", "DVFR", "SVFR"};
    for (int i = 0; i < 4; ++i) {
        auto* radio = new QRadioButton(QString::fromLatin1(rulesTexts[i]), this);
        radio->setObjectName(ControlName(kIdVfr + i));
        radio->setGeometry(10 + 80 * i, 42, 76, 22);
        // The group ids equal the control ids, which lets Entries index kRulesLetters by
        // checkedId() - kIdVfr.
        m_rules->addButton(radio, kIdVfr + i);
    }

    MakeLabel("True airspeed", QRect(10, 76, 92, 20));
    MakeEdit(kIdAirspeed, QRect(104, 74, 60, 24), true);
    MakeLabel("Kts", QRect(168, 76, 30, 20));
    MakeLabel("Departure", QRect(210, 76, 72, 20));
    MakeEdit(kIdDeparture, QRect(284, 74, 60, 24), false);
    MakeLabel("Cruise level", QRect(356, 76, 80, 20));
    MakeEdit(kIdCruiseLevel, QRect(438, 74, 60, 24), false);
    MakeLabel("ft / FL", QRect(504, 76, 50, 20));

    MakeLabel("Departure time (Zulu)", QRect(10, 110, 150, 20));
    MakeLabel("Proposed", QRect(162, 110, 62, 20));
    MakeEdit(kIdProposedHours, QRect(226, 108, 34, 24), true);
    MakeEdit(kIdProposedMinutes, QRect(264, 108, 34, 24), true);
    MakeLabel("Actual", QRect(316, 110, 50, 20));
    MakeEdit(kIdActualHours, QRect(368, 108, 34, 24), true);
    MakeEdit(kIdActualMinutes, QRect(406, 108, 34, 24), true);

    MakeLabel("Destination", QRect(10, 144, 92, 20));
    MakeEdit(kIdDestination, QRect(104, 142, 60, 24), false);
    MakeLabel("Alternate", QRect(210, 144, 72, 20));
    MakeEdit(kIdAlternate, QRect(284, 142, 60, 24), false);

    MakeLabel("Time enroute", QRect(10, 178, 92, 20));
    MakeEdit(kIdEnRouteHours, QRect(104, 176, 34, 24), true);
    MakeEdit(kIdEnRouteMinutes, QRect(142, 176, 34, 24), true);
    MakeLabel("Fuel on board", QRect(210, 178, 92, 20));
    MakeEdit(kIdFuelHours, QRect(304, 176, 34, 24), true);
    MakeEdit(kIdFuelMinutes, QRect(342, 176, 34, 24), true);

    m_route = MakeTextBox(kIdRoute, "Route of flight", QRect(10, 210, 540, 92));
    m_remarks = MakeTextBox(kIdRemarks, "Remarks", QRect(10, 306, 540, 76));

    QAbstractButton* send = MakeButton(kIdSend, "Send FP to pilot", QRect(300, 390, 134, 28));
    QAbstractButton* cancel = MakeButton(kIdCancel, "Cancel", QRect(440, 390, 110, 28));
    connect(send, &QAbstractButton::clicked, this, [this] { OnOK(); });
    connect(cancel, &QAbstractButton::clicked, this, [this] { OnCancel(); });

    SetSizeRule(SizeRule::Fixed, QSize(kInitialWidth, kInitialHeight));
    return true;
}

// ---------------------------------------------------------------- controls

void CFlightPlanDlg::FillControls(const FlightPlanEntries& e) {
    const PeerRecord& record = m_amendment.Record();
    // strnlen bounds the fixed-size fields, so a callsign that fills all 16 bytes without a
    // terminator still converts.
    m_callsign->setText(QString::fromLatin1(record.callsign, static_cast<int>(strnlen(record.callsign, 16))));
    m_aircraftType->setText(QString::fromLatin1(record.flightPlan.aircraftType,
                                                static_cast<int>(strnlen(record.flightPlan.aircraftType, 12))));
    // A rules letter outside V, I, D and S checks no button.
    for (int i = 0; i < 4; ++i)
        if (e.rules == kRulesLetters[i])
            m_rules->button(kIdVfr + i)->setChecked(true);
    const std::pair<int, const std::string*> texts[] = {
        {kIdSquawk, &e.squawk},           {kIdAirspeed, &e.airspeed},
        {kIdDeparture, &e.departure},     {kIdProposedHours, &e.proposedHours},
        {kIdProposedMinutes, &e.proposedMinutes}, {kIdActualHours, &e.actualHours},
        {kIdActualMinutes, &e.actualMinutes},     {kIdCruiseLevel, &e.cruiseLevel},
        {kIdDestination, &e.destination}, {kIdEnRouteHours, &e.enRouteHours},
        {kIdEnRouteMinutes, &e.enRouteMinutes},   {kIdFuelHours, &e.fuelHours},
        {kIdFuelMinutes, &e.fuelMinutes}, {kIdAlternate, &e.alternate},
    };
    // The pairs hold pointers into e, which outlives the loop.
    for (const auto& [id, text] : texts)
        m_edits.at(id)->setText(FromText(*text));
    m_route->setPlainText(FromText(e.route));
    m_remarks->setPlainText(FromText(e.remarks));
}

FlightPlanEntries CFlightPlanDlg::Entries() const {
    FlightPlanEntries e;
    const int checked = m_rules->checkedId();
    // With no radio button checked, checkedId() is -1, so rules becomes 0 and validation fails
    // with the rules message.
    e.rules = checked >= kIdVfr && checked <= kIdSvfr ? kRulesLetters[checked - kIdVfr] : 0;
    auto text = [this](int id) { return ToText(m_edits.at(id)->text()); };
    e.squawk = text(kIdSquawk);
    e.airspeed = text(kIdAirspeed);
    e.departure = text(kIdDeparture);
    e.proposedHours = text(kIdProposedHours);
    e.proposedMinutes = text(kIdProposedMinutes);
    e.actualHours = text(kIdActualHours);
    e.actualMinutes = text(kIdActualMinutes);
    e.cruiseLevel = text(kIdCruiseLevel);
    e.destination = text(kIdDestination);
    e.enRouteHours = text(kIdEnRouteHours);
    e.enRouteMinutes = text(kIdEnRouteMinutes);
    e.fuelHours = text(kIdFuelHours);
    e.fuelMinutes = text(kIdFuelMinutes);
    e.alternate = text(kIdAlternate);
    e.route = ToText(m_route->toPlainText());
    e.remarks = ToText(m_remarks->toPlainText());
    return e;
}

// ---------------------------------------------------------------- showing and OK

bool CFlightPlanDlg::EditFlightPlanOf(const char* callsign) {
    PeerRecord record;
    // A pilot that cannot be found returns false without any message.
    switch (FindPilotForFlightPlan(callsign, record)) {
    case PilotForPlan::NoPilot:
        return false;
    case PilotForPlan::NoFlightPlan:
        ShowMessageBox("Information", "Pilot %s has no flight plan.", callsign);
        return false;
    case PilotForPlan::Found:
        break;
    }
    SetRecord(record);
    if (isVisible())
        OnShowWindow(true);  // a showing of its own: the new pilot's plan
    else
        show();
    raise();
    activateWindow();
    return true;
}

void CFlightPlanDlg::OnShowWindow(bool shown) {
    if (!shown)
        return;
    // The caption is set on each showing because each showing may be for a different pilot.
    setWindowTitle(FromText(m_amendment.Caption()));
    // Load also resets the amendment's working plan to the record's plan, discarding the entries
    // of any earlier OK.
    FillControls(m_amendment.Load());
    // The squawk is what a controller most often gives.
    QLineEdit* squawk = m_edits.at(kIdSquawk);
    squawk->setFocus();
    squawk->selectAll();
}

void CFlightPlanDlg::OnOK() {
    m_amendment.OnOK(Entries());
    // The window hides even when the amendment's OnOK returns false.
    hide();
}
