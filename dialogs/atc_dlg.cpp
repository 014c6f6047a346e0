/*
 * Sets up the ATC tool window: a wide controller list on the left, a narrow pilot list on the
 * right and a one-line log strip beneath them. A double click in either list runs HandOff with the
 * selected pilot's key and all the controller rows. HandOff's callback for each pilot is passed on
 * through onPilotHandedOff when that is set. OnInitDialog creates every control, so it must run
 * before any layout, fill or double click. Fills use SetRows, so a selection stays on its key.
 */
#include "dialogs/atc_dlg.h"

#include "common/settings.h"
#include "common/window_positions.h"
#include "controls/tab_list_box.h"
#include "dialogs/dialog_style.h"

#include <QEvent>
#include <QTextEdit>

namespace {

constexpr int kInitialWidth = 680;
constexpr int kInitialHeight = 230;
constexpr int kMargin = 6;
constexpr int kListTop = 4;
// The lists end this far above the bottom; the log takes the strip below.
constexpr int kBelowLists = 40;
constexpr int kLogHeight = 30;
constexpr int kPilotListWidth = 96;
constexpr int kListGap = 8;

const char kControllersTip[] = "Select a Pilot and an ATC and Double click to Hand-off.";
const char kPilotsTip[] = "Select an ATC and a Pilot and Double click to Hand-off.";

void DialogListColours(CTabListBox* list) {
    // The selected row swaps the text and background colours, so it shows inverted.
    list->SetColours(dialogcolour::kText, dialogcolour::kBackground, dialogcolour::kBackground, dialogcolour::kText);
}

}  // namespace

CAtcDlg::CAtcDlg() : CToolWindow("ATC's", kAtcPrefix) { setObjectName(QStringLiteral("AtcDlg")); }

CAtcDlg::~CAtcDlg() = default;

bool CAtcDlg::OnInitDialog() {
    resize(kInitialWidth, kInitialHeight);

    m_controllers = new CTabListBox(this);
    m_controllers->setObjectName(ControlName(kIdControllers));
    // The stops are in dialog units: 50 at an average width of 6 is 75 pixels.
    m_controllers->SetTabStops({50, 100, 120, 150, 220, 250, 300});
    m_pilots = new CTabListBox(this);
    m_pilots->setObjectName(ControlName(kIdPilots));
    // The log is made with an empty rectangle; LayoutControls places it just below.
    m_logEdit = MakeLogEdit(this, kIdLog, QRect());
    for (CTabListBox* list : {m_controllers, m_pilots}) {
        DialogListColours(list);
        connect(list, &CTabListBox::rowDoubleClicked, this, [this] { OnListDblclk(); });
        // Filters sit on both the list and its viewport, because a tooltip event can reach either
        // one.
        list->installEventFilter(this);
        list->viewport()->installEventFilter(this);
    }
    m_controllers->setToolTip(QString::fromLatin1(kControllersTip));
    m_pilots->setToolTip(QString::fromLatin1(kPilotsTip));
    LayoutControls();

    m_log = std::make_unique<ToolWindowLog>(m_logEdit, "atc");
    m_log->Reset();
    m_handOff = std::make_unique<HandOff>(*m_log);
    // The lambda reads onPilotHandedOff when it runs, so the owner can set it after OnInitDialog.
    m_handOff->onPilotHandedOff = [this](const char* callsign) {
        if (onPilotHandedOff)
            onPilotHandedOff(callsign);
    };

    SetSizeRule(SizeRule::Both, QSize(kMinWidth, kMinHeight));
    return true;
}

void CAtcDlg::LayoutControls() {
    const int w = width(), h = height();
    // At 680 x 230 the lists are 190 high. The pilots start at x = 578. The controllers are 578 -
    // 8 - 6 = 564 wide. The log sits at y = 198 and is 668 wide.
    const int listHeight = std::max(0, h - kBelowLists);
    const int pilotsLeft = std::max(kMargin, w - kMargin - kPilotListWidth);
    m_pilots->setGeometry(pilotsLeft, kListTop, kPilotListWidth, listHeight);
    m_controllers->setGeometry(kMargin, kListTop, std::max(0, pilotsLeft - kListGap - kMargin), listHeight);
    m_logEdit->setGeometry(kMargin, h - kLogHeight - 2, std::max(0, w - 2 * kMargin), kLogHeight);
}

bool CAtcDlg::eventFilter(QObject* watched, QEvent* event) {
    // The hints show only while tooltips are switched on.
    if (event->type() == QEvent::ToolTip && !g_bShowToolTips)
        return true;
    return CToolWindow::eventFilter(watched, event);
}

void CAtcDlg::FillAtcList() { m_controllers->SetRows(ControllerRows()); }

void CAtcDlg::FillPilotList() { m_pilots->SetRows(AtcPilotRows()); }

// Only the selected pilot's key is passed, together with all the controller rows and their
// selection.
HandOff::Result CAtcDlg::OnListDblclk() { return m_handOff->Run(m_pilots->SelectedKey(), m_controllers->Rows()); }
