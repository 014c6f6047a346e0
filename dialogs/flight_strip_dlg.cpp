/*
 * Builds the widgets of the "Flight Strips" tool window and passes their texts to
 * FlightStripLogic, which holds the window's rules and writes its log. OnInitDialog makes the tab
 * list, six labelled line edits from kEntries, the Assign and Clear buttons and the log box, then
 * the ToolWindowLog and, after it, the logic, which keeps a reference to that log. The window
 * itself only moves text: Entries reads the six edits into StripEntries, SetEntries writes them
 * back, and each handler hands the selected row's key to the logic. Enter (OnOK) does what Assign
 * does.
 */
#include "dialogs/flight_strip_dlg.h"

#include "common/window_positions.h"
#include "controls/tab_list_box.h"
#include "controls/upper_case_edit.h"
#include "dialogs/dialog_style.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QTextEdit>

namespace {

constexpr int kInitialWidth = 640;
constexpr int kInitialHeight = 262;
// Labels sit in a row above the edits: a 16-pixel label at 162 ends at 178, just above the edits
// at 180.
constexpr int kLabelTop = 162;
constexpr int kEditTop = 180;
constexpr int kEditHeight = 24;

struct EntrySpec {
    int id;
    const char* label;
    int left;
    int width;
};
// In the order Tab goes through them.
constexpr EntrySpec kEntries[] = {
    {CFlightStripDlg::kIdWaypoint, "Waypoint", 6, 130}, {CFlightStripDlg::kIdHeading, "Heading", 142, 56},
    {CFlightStripDlg::kIdAltitude, "Alt.", 204, 64},    {CFlightStripDlg::kIdSpeedMin, "Kts Min.", 274, 60},
    {CFlightStripDlg::kIdSpeedMax, "Kts Max.", 340, 60}, {CFlightStripDlg::kIdSquawk, "Sq.", 406, 56},
};

// The waypoint edit stops at 63 characters, the length ReadStripEntries keeps.
constexpr int kWaypointChars = 63;
// Ten digits can exceed 65,535; ReadStripEntries holds such values at 65,535.
constexpr int kNumberChars = 10;

// Latin-1 both ways, one byte per character; characters outside Latin-1 do not come back as typed.
QString FromText(const std::string& text) { return QString::fromLatin1(text.c_str()); }
std::string ToText(const QString& text) { return text.toLatin1().toStdString(); }

}  // namespace

// kStripPrefix goes to the base as the window's position prefix.
CFlightStripDlg::CFlightStripDlg() : CToolWindow("Flight Strips", kStripPrefix) {
    setObjectName(QStringLiteral("FlightStripDlg"));
}

CFlightStripDlg::~CFlightStripDlg() = default;

bool CFlightStripDlg::OnInitDialog() {
    resize(kInitialWidth, kInitialHeight);

    m_list = new CTabListBox(this);
    m_list->setObjectName(ControlName(kIdList));
    // The list spans the window with a 6-pixel margin on each side.
    m_list->setGeometry(6, 6, kInitialWidth - 12, 150);
    // Stops for the tab-separated columns of StripRowText's rows.
    m_list->SetTabStops({65, 155, 185, 215, 240, 290});
    m_list->SetColours(dialogcolour::kText, dialogcolour::kBackground, dialogcolour::kBackground,
                       dialogcolour::kText);

    for (const EntrySpec& entry : kEntries) {
        auto* label = new QLabel(QString::fromLatin1(entry.label), this);
        label->setGeometry(entry.left, kLabelTop, entry.width, 16);
        auto* edit = new QLineEdit(this);
        edit->setObjectName(ControlName(entry.id));
        edit->setGeometry(entry.left, kEditTop, entry.width, kEditHeight);
        // The waypoint edit is kept upper-case; the number edits accept only digits, so
        // ReadDialogNumber sees digits or an empty text.
        if (entry.id == kIdWaypoint) {
            edit->setMaxLength(kWaypointChars);
            KeepUpperCase(edit);
        } else {
            edit->setMaxLength(kNumberChars);
            edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
        }
        // Entries and SetEntries use at() on this map, so they need OnInitDialog to have filled
        // it.
        m_edits[entry.id] = edit;
    }
    // Both buttons sit at the right edge, 2 pixels above the edits' top.
    QAbstractButton* assign = MakeButton(kIdAssign, "Assign", QRect(kInitialWidth - 136, kEditTop - 2, 62, 28));
    QAbstractButton* clear = MakeButton(kIdClear, "Clear", QRect(kInitialWidth - 68, kEditTop - 2, 62, 28));
    m_logEdit = MakeLogEdit(this, kIdLog, QRect(6, 212, kInitialWidth - 12, 44));

    // The log is made before the logic, because FlightStripLogic keeps a reference to it.
    m_log = std::make_unique<ToolWindowLog>(m_logEdit, "strips");
    m_log->Reset();
    m_logic = std::make_unique<FlightStripLogic>(*m_log);

    connect(m_list, &CTabListBox::rowDoubleClicked, this, [this] { OnListDblclk(); });
    connect(assign, &QAbstractButton::clicked, this, [this] { OnAssignClicked(); });
    connect(clear, &QAbstractButton::clicked, this, [this] { OnClearClicked(); });

    // The height rule and minimum size; LayoutControls then stretches only the list.
    SetSizeRule(SizeRule::Height, QSize(kMinWidth, kMinHeight));
    return true;
}

void CFlightStripDlg::LayoutControls() { StretchToHeight(m_list); }

// Null for an id that is not one of the six entries.
QLineEdit* CFlightStripDlg::Edit(int id) const {
    auto it = m_edits.find(id);
    return it == m_edits.end() ? nullptr : it->second;
}

StripEntries CFlightStripDlg::Entries() const {
    auto text = [this](int id) { return ToText(m_edits.at(id)->text()); };
    return {text(kIdWaypoint), text(kIdHeading),  text(kIdAltitude),
            text(kIdSpeedMin), text(kIdSpeedMax), text(kIdSquawk)};
}

void CFlightStripDlg::SetEntries(const StripEntries& e) {
    const std::pair<int, const std::string*> texts[] = {
        {kIdWaypoint, &e.waypoint}, {kIdHeading, &e.heading},   {kIdAltitude, &e.altitude},
        {kIdSpeedMin, &e.speedMin}, {kIdSpeedMax, &e.speedMax}, {kIdSquawk, &e.squawk},
    };
    for (const auto& [id, text] : texts)
        m_edits.at(id)->setText(FromText(*text));
}

void CFlightStripDlg::FillStripList() { m_list->SetRows(StripRows()); }

void CFlightStripDlg::OnListDblclk() {
    // The entries change only when the row names a pilot; otherwise they keep what they hold.
    if (auto entries = m_logic->OnListDblclk(m_list->SelectedKey()))
        SetEntries(*entries);
}

// The entries' current texts are read at the click and go to the logic with the selected key.
FlightStripLogic::Result CFlightStripDlg::OnAssignClicked() { return m_logic->OnAssign(m_list->SelectedKey(), Entries()); }

FlightStripLogic::Result CFlightStripDlg::OnClearClicked() { return m_logic->OnClear(m_list->SelectedKey()); }

// Enter assigns; its Result is dropped, since the logic has already logged the outcome.
void CFlightStripDlg::OnOK() { OnAssignClicked(); }
