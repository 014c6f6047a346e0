/*
 * Builds and keeps the pilots tool window: a filter box, three disabled sort boxes, and a
 * multi-line list with one logical row per listed pilot. Rows are found by the pilot's whole
 * callsign. UpdatePilotRow inserts or rewrites one row, RefreshAllRows runs it over a snapshot of
 * the peer table, and removal goes through the callsign. Batches of changes run inside
 * RedrawSuspended so the list repaints once. A right click keeps the clicked row's callsign for
 * the context menu's commands.
 */
#include "dialogs/pilots_dlg.h"

#include "common/peer_record.h"
#include "common/window_positions.h"
#include "controls/context_menu.h"
#include "controls/menu_templates.h"
#include "controls/multi_line_list_ctrl.h"
#include "dialogs/dialog_style.h"
#include "dialogs/peer_rows.h"
#include "dialogs/pilot_rows.h"
#include "platform/dc.h"

#include <QCheckBox>
#include <QLabel>
#include <QMenu>

namespace {

constexpr int kInitialWidth = 720;
constexpr int kInitialHeight = 320;
constexpr int kMargin = 6;
constexpr int kListTop = 32;

// The list's colours: grid, odd rows (also below the rows), even rows, the
// selected logical row, text, selected text.
constexpr uint32_t kGrid = 0x4040A4, kOdd = 0x252E33, kEven = 0x253833, kSelBack = 0x723C27, kText = 0x48A848,
                   kSelText = 0x80C880;

// Redrawing of a widget suspended for a batch of changes.
class RedrawSuspended {
public:
    // Keeps the widget's earlier state and restores it on exit, so nested suspensions (a refresh
    // inside a filter change) keep redrawing off until the outermost one ends.
    explicit RedrawSuspended(QWidget* widget) : m_widget(widget), m_was(widget->updatesEnabled()) {
        m_widget->setUpdatesEnabled(false);
    }
    ~RedrawSuspended() { m_widget->setUpdatesEnabled(m_was); }
    RedrawSuspended(const RedrawSuspended&) = delete;
    RedrawSuspended& operator=(const RedrawSuspended&) = delete;

private:
    QWidget* m_widget;
    bool m_was;
};

}  // namespace

CPilotsDlg::CPilotsDlg() : CToolWindow("Flight Plans and Pilots", kPilotsPrefix) {
    setObjectName(QStringLiteral("PilotsDlg"));
}

CPilotsDlg::~CPilotsDlg() = default;

bool CPilotsDlg::OnInitDialog() {
    resize(kInitialWidth, kInitialHeight);

    m_onlyMyFrequency = new QCheckBox(QStringLiteral("Only pilots on my Frequency"), this);
    m_onlyMyFrequency->setObjectName(ControlName(kIdOnlyMyFrequency));
    m_onlyMyFrequency->setGeometry(kMargin, 6, 210, 20);
    auto* sortBy = new QLabel(QStringLiteral("Sort by :"), this);
    sortBy->setGeometry(250, 6, 56, 20);
    const std::pair<int, const char*> sorts[] = {
        {kIdSortCallsign, "Callsign"}, {kIdSortEte, "ETE"}, {kIdSortAirborne, "Airborne"}};
    int x = 310;
    // The sort boxes are placed 88 pixels apart from x 310 and disabled; no pointer to them is
    // kept.
    for (const auto& [id, text] : sorts) {
        auto* box = new QCheckBox(QString::fromLatin1(text), this);
        box->setObjectName(ControlName(id));
        box->setGeometry(x, 6, 84, 20);
        box->setEnabled(false);
        x += 88;
    }

    m_list = new CMultiLineListCtrl(this);
    m_list->setObjectName(ControlName(kIdList));
    // At the initial size the list is 708 x 282: the window less its margins and the 32-pixel
    // strip above the list.
    m_list->setGeometry(kMargin, kListTop, kInitialWidth - 2 * kMargin, kInitialHeight - kListTop - kMargin);
    for (int c = 0; c < kPilotColumnCount; ++c)
        m_list->InsertColumn(c, QString::fromLatin1(kPilotColumns[c].title), kPilotColumns[c].width);
    m_list->SetColours(kGrid, kOdd, kEven, kSelBack, kText, kSelText);
    m_list->SetBkColor(kOdd);
    // The dialog's font, and the same one unit taller in bold for the
    // selected logical row.
    m_list->SetFonts(platform::MakeCellFont("MS Sans Serif", 13),
                     platform::MakeCellFont("MS Sans Serif", 14, platform::kFontWeightBold));

    connect(m_onlyMyFrequency, &QCheckBox::clicked, this, [this](bool checked) { OnOnlyMyFrequencyClicked(checked); });
    connect(m_list, &CMultiLineListCtrl::rowContextMenu, this,
            [this](int row, QPoint globalPos) { OnListRclick(row, globalPos); });

    SetSizeRule(SizeRule::Both, QSize(kMinWidth, kMinHeight));
    return true;
}

void CPilotsDlg::LayoutControls() {
    // Clamped at zero, so a window smaller than its margins never gives the list a negative size.
    m_list->setGeometry(kMargin, kListTop, std::max(0, width() - 2 * kMargin),
                        std::max(0, height() - kListTop - kMargin));
}

// ---------------------------------------------------------------- rows

void CPilotsDlg::UpdatePilotRow(int way) {
    // The row is built from a copy of the way's record; when CopyPeerRecordOut gives false, the
    // list is left as it is.
    if (!IsValidWay(way))
        return;
    auto copy = std::make_unique<PeerRecord>();
    if (CopyPeerRecordOut(way, *copy))
        UpdatePilotRow(*copy);
}

void CPilotsDlg::UpdatePilotRow(const PeerRecord& record) {
    // A pilot who is not listed is not removed here: his row, if he has one, stays as it was.
    if (!IsListedPilot(record, m_bOnlyMyFrequency))
        return;
    const PilotRowTexts texts = BuildPilotRow(record);
    const std::string callsign = FieldText(record.callsign);
    RedrawSuspended suspended(m_list);
    // The whole callsign is the key; a missing row is appended at the end with the first cell's
    // text.
    int row = m_list->FindRow(callsign.c_str());
    const bool added = row < 0;
    if (added) {
        row = m_list->InsertRow(m_list->GetItemCount(), texts.cells[0].c_str());
    } else {
        m_list->SetItemText(row, 0, texts.cells[0].c_str());
        m_list->UpdateRowLineCount(row, texts.cells[0].c_str(), true);
    }
    for (int c = 1; c < kPilotColumnCount; ++c) {
        m_list->SetItemText(row, c, texts.cells[c].c_str());
        m_list->UpdateRowLineCount(row, texts.cells[c].c_str(), false);
    }
    // A new row shows expanded; a refresh shows a row as the user left it:
    // an expanded row's continuation rows show the new texts, a collapsed
    // one stays collapsed.
    if (added)
        m_list->ExpandRow(row);
    else
        m_list->RefreshRow(row);
}

void CPilotsDlg::RefreshAllRows() {
    // One snapshot is taken under the table lock, and the rows are then built without holding it.
    const std::vector<PeerCopy> pilots =
        SnapshotPeers([this](const PeerRecord& r) { return IsListedPilot(r, m_bOnlyMyFrequency); });
    RedrawSuspended suspended(m_list);
    for (const PeerCopy& pilot : pilots)
        UpdatePilotRow(pilot.record);
}

// Goes by the callsign now in the way's record; an invalid way gives an empty callsign to search
// for.
void CPilotsDlg::RemovePilotRow(int way) { RemovePilotRowOf(CallsignOfWay(way).c_str()); }

void CPilotsDlg::RemovePilotRowOf(const char* callsign) {
    const int row = m_list->FindRow(callsign);
    if (row >= 0)
        m_list->DeleteRow(row);
}

void CPilotsDlg::DeleteAllRows() { m_list->DeleteAllRows(); }

void CPilotsDlg::OnOnlyMyFrequencyClicked(bool checked) {
    m_bOnlyMyFrequency = checked;
    // The selected pilot's key is kept across the rebuild and selected again by key afterwards.
    const QString selected = m_list->SelectedKey();
    RedrawSuspended suspended(m_list);
    // The list is emptied first, because RefreshAllRows only adds and updates rows and would keep
    // pilots that the new filter drops.
    m_list->DeleteAllRows();
    RefreshAllRows();
    if (!selected.isEmpty())
        m_list->SelectRowByKey(selected.toLatin1().constData());
}

// ---------------------------------------------------------------- menu

std::unique_ptr<QMenu> CPilotsDlg::CreateContextMenu() const { return LoadContextMenu(kIdMenuPilotsContext); }

void CPilotsDlg::OnListRclick(int row, QPoint globalPos) {
    // A click on a continuation row maps to its head row; a click on no row opens no menu and
    // keeps the last callsign.
    const int head = m_list->GetHeadRow(row);
    if (head < 0)
        return;
    m_clickedCallsign = m_list->Rows().RowKey(head).toLatin1().toStdString();
    const std::unique_ptr<QMenu> menu = CreateContextMenu();
    if (!menu)
        return;
    if (const unsigned command = TrackContextMenu(*menu, m_list, globalPos))
        OnMenuCommand(command);
}

void CPilotsDlg::OnMenuCommand(unsigned id) {
    switch (id) {
    case kCmdEditFlightPlan: OnMenuEditFlightPlan(); break;
    case kCmdExpandAllPlans: OnMenuExpandAll(); break;
    case kCmdCollapseAllPlans: OnMenuCollapseAll(); break;
    default: break;
    }
}

void CPilotsDlg::OnMenuEditFlightPlan() {
    // Nothing happens until the wiring sets the callback and some row has been right-clicked.
    if (onEditFlightPlan && !m_clickedCallsign.empty())
        onEditFlightPlan(m_clickedCallsign.c_str());
}

void CPilotsDlg::OnMenuExpandAll() {
    RedrawSuspended suspended(m_list);
    // Expanding inserts rows: the count is read again after each step.
    for (int row = 0; row < m_list->GetItemCount(); ++row)
        m_list->ExpandRow(row);
}

void CPilotsDlg::OnMenuCollapseAll() {
    RedrawSuspended suspended(m_list);
    // The count is read again on each step, as in OnMenuExpandAll.
    for (int row = 0; row < m_list->GetItemCount(); ++row)
        m_list->CollapseRow(row);
}
