/*
 * Shows and hides a radar view's sector elements one by one. Attach registers the window with a
 * radar, and Radar() returns that radar only while it runs and the program is not closing.
 * FillTree copies the element list under the radar's view lock and rebuilds the category list from
 * it, keeping the expanded categories and the selection. A check box change (OnCheckChanged) or an
 * "ALL" button (ToggleAll) writes the shown flags under that lock, then posts a reload or redraw
 * message to the radar's thread, never calling it directly.
 */
#include "dialogs/fine_tunings_dlg.h"

#include "common/messages.h"
#include "common/program_state.h"
#include "controls/cat_list_box.h"
#include "dialogs/dialog_style.h"
#include "radar/main_graph.h"

#include <QCheckBox>
#include <mutex>
#include <string>
#include <vector>

namespace {

constexpr int kInitialWidth = 320;
constexpr int kInitialHeight = 440;
// The first showing moves the window this far right and down.
constexpr int kFirstShowOffset = 20;

}  // namespace

CFineTuningsDlg::CFineTuningsDlg() : CToolWindow("Fine tuning ...", nullptr) {
    setObjectName(QStringLiteral("FineTuningsDlg"));
}

// Unregisters from the radar so it does not keep a pointer to a destroyed window.
CFineTuningsDlg::~CFineTuningsDlg() { Attach(nullptr); }

bool CFineTuningsDlg::OnInitDialog() {
    resize(kInitialWidth, kInitialHeight);
    m_list = new CCatListBox(this);
    m_list->setObjectName(ControlName(kIdList));
    m_list->setGeometry(8, 8, kInitialWidth - 16, kInitialHeight - 76);

    m_allHigh = new QCheckBox(QStringLiteral("Check/Uncheck ALL High Airways"), this);
    m_allHigh->setObjectName(ControlName(kIdAllHigh));
    m_allHigh->setGeometry(8, kInitialHeight - 62, kInitialWidth - 16, 24);
    m_allLow = new QCheckBox(QStringLiteral("Check/Uncheck ALL Low Airways"), this);
    m_allLow->setObjectName(ControlName(kIdAllLow));
    m_allLow->setGeometry(8, kInitialHeight - 34, kInitialWidth - 16, 24);
    // Airways are shown after a load: the first click hides them all.
    m_allHigh->setChecked(true);
    m_allLow->setChecked(true);
    // By the time clicked is emitted the check box has already toggled, so ToggleAll reads the new
    // state.
    connect(m_allHigh, &QCheckBox::clicked, this, [this] { OnToggleHighAirways(); });
    connect(m_allLow, &QCheckBox::clicked, this, [this] { OnToggleLowAirways(); });

    SetSizeRule(SizeRule::Height, QSize(kInitialWidth, 160));
    return true;
}

void CFineTuningsDlg::LayoutControls() { StretchToHeight(m_list, {m_allHigh, m_allLow}); }

// ---------------------------------------------------------------- radar

void CFineTuningsDlg::Attach(CMainGraph* radar) {
    // Only a radar that still runs is unregistered, and only when it is being replaced.
    CMainGraph* before = RunningRadar(m_pRadar);
    if (before && before != radar) {
        std::lock_guard<std::recursive_mutex> lock(before->m_csView);
        // Another window may have registered since; only this window's own registration is
        // cleared.
        if (before->m_pFineTuningsDlg == this)
            before->SetFineTuningsWindow(nullptr);
    }
    m_pRadar = radar;
    if (radar)
        radar->SetFineTuningsWindow(this);
}

CMainGraph* CFineTuningsDlg::Radar() const { return g_bClosing.load() ? nullptr : RunningRadar(m_pRadar); }

void CFineTuningsDlg::PostToRadar(uint32_t number) {
    if (CMainGraph* radar = Radar())
        platform::PostThreadMessage(radar->Id(), number);
}

// ---------------------------------------------------------------- the list

void CFineTuningsDlg::FillTree() {
    CMainGraph* radar = Radar();
    if (!radar)
        return;
    // The elements are copied while locked, so the list is rebuilt after the lock is released.
    std::vector<SectorElementItem> items;
    {
        std::lock_guard<std::recursive_mutex> lock(radar->m_csView);
        items = CollectSectorElements(radar->m_tables);
    }
    // The expanded categories are recorded before ResetContent, which drops them, and are toggled
    // open again after the refill.
    std::vector<const char*> expanded;
    for (SectorElementKind kind : {SectorElementKind::HighAirway, SectorElementKind::LowAirway,
                                   SectorElementKind::Sid, SectorElementKind::Star, SectorElementKind::GeoDetail}) {
        const CatCategory* category = m_list->Rows().FindCategory(SectorElementCategory(kind));
        if (category && category->expanded)
            expanded.push_back(SectorElementCategory(kind));
    }
    const int selected = m_list->GetCurSel();

    m_list->ResetContent();
    m_list->SetNotify(true);
    for (const SectorElementItem& item : items) {
        const char* category = SectorElementCategory(item.kind);
        const int index = m_list->AddItem(category, item.text.c_str(), item.check);
        m_list->SetItemValue(category, index, item.value);
    }
    for (const char* category : expanded)
        m_list->ToggleCategory(category, true);
    // The old row is kept only if it is still in range: a selection of 12 in a refilled list of 10
    // rows falls back to row 0.
    m_list->SetCurSel(selected >= 0 && selected < m_list->GetCount() ? selected : 0);
}

void CFineTuningsDlg::RefillFor(const CMainGraph* radar) {
    if (isVisible() && radar && Radar() == radar)
        FillTree();
}

void CFineTuningsDlg::OnShowWindow(bool shown) {
    if (!shown)
        return;
    // A window shown while unbound takes the main radar.
    if (!Radar())
        Attach(g_bClosing.load() ? nullptr : g_pMainGraph);
    FillTree();
    if (m_bFirstShow) {
        m_bFirstShow = false;
        // Only the first showing is offset, by 20 pixels right and down.
        move(pos() + QPoint(kFirstShowOffset, kFirstShowOffset));
    }
}

bool CFineTuningsDlg::OnWindowMessage(const platform::Message& message) {
    if (message.number != msg::WM_CATEGORY_CHECK_CHANGED)
        return false;
    OnCheckChanged(message.lParam);
    return true;
}

void CFineTuningsDlg::OnCheckChanged(intptr_t state) {
    CMainGraph* radar = Radar();
    // The changed element is taken to be the one in the selected row; a header row names no
    // element.
    const int row = m_list->GetCurSel();
    if (!radar || row < 0 || m_list->Rows().IsHeaderRow(row))
        return;
    // The row's category says which table the item is of.
    const char* category = m_list->GetRowCategoryName(row);
    const char* text = m_list->GetItemText(category, m_list->Rows().RowItemIndex(row));
    SectorElementKind kind;
    if (!text || !SectorElementKindOf(category, &kind))
        return;
    // Any state other than 1 hides the element.
    const int shown = state == 1 ? 1 : 0;
    bool changed;
    {
        std::lock_guard<std::recursive_mutex> lock(radar->m_csView);
        // GEO categories are looked up by name alone; the other kinds name segments in the radar's
        // tables, and the change counts only when at least one segment matched.
        changed = kind == SectorElementKind::GeoDetail ? ShowGeoCategory(text, shown)
                                                       : ShowSegmentsNamed(radar->m_tables, kind, text, shown) > 0;
    }
    if (changed)
        PostToRadar(kind == SectorElementKind::GeoDetail ? msg::WM_RADAR_RELOAD_LAYERS : msg::WM_RADAR_REDRAW);
}

void CFineTuningsDlg::ToggleAll(SectorElementKind kind, const QCheckBox* button) {
    CMainGraph* radar = Radar();
    if (!radar)
        return;
    int count;
    {
        std::lock_guard<std::recursive_mutex> lock(radar->m_csView);
        count = ShowAllSegments(radar->m_tables, kind, button->isChecked() ? 1 : 0);
    }
    // When no segment changed, the list and the radar are left alone.
    if (count == 0)
        return;
    // The list is refilled so each row's check box shows the new flags.
    FillTree();
    PostToRadar(msg::WM_RADAR_REDRAW);
}

void CFineTuningsDlg::OnToggleHighAirways() { ToggleAll(SectorElementKind::HighAirway, m_allHigh); }

void CFineTuningsDlg::OnToggleLowAirways() { ToggleAll(SectorElementKind::LowAirway, m_allLow); }
