/*
 * Implements the descent view window: it binds to a radar, keeps a DescentProfile that renders the
 * picture into an image, and copies that image to the screen in paintEvent. Pilots arrive one at a
 * time through WM_PILOT_DRAWN and are plotted into the profile, while erasures come as direct
 * calls. The runway reference is chosen through a popup list that this view takes ownership of,
 * and the chosen row comes back as WM_POPUP_LIST_DONE. Every drawing and message path first asks
 * Radar(), which gives null once the bound radar no longer runs or the program is closing.
 */
#include "dialogs/descent_view_dlg.h"

#include "common/messages.h"
#include "common/program_state.h"
#include "common/window_positions.h"
#include "controls/context_menu.h"
#include "controls/menu_templates.h"
#include "dialogs/popup_list_dlg.h"
#include "radar/main_graph.h"

#include <QContextMenuEvent>
#include <QPainter>
#include <mutex>

namespace {

constexpr int kInitialWidth = 600;
constexpr int kInitialHeight = 300;

}  // namespace

// Any instance number other than 2 becomes 1, so the position keys and the object name are always
// one of the two pairs.
CDescentViewDlg::CDescentViewDlg(int instance)
    : CToolWindow("Descent view (Vertical alignment)", instance == 2 ? kDescent2Prefix : kDescent1Prefix),
      m_nInstance(instance == 2 ? 2 : 1) {
    setObjectName(m_nInstance == 2 ? QStringLiteral("DescentViewDlg2") : QStringLiteral("DescentViewDlg1"));
    // paintEvent covers every pixel itself, with the frame plus the background fills, so Qt need
    // not clear the window first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// Detaching here makes the bound radar, if it still runs, drop its pointer to this view before the
// window is destroyed.
CDescentViewDlg::~CDescentViewDlg() { Attach(nullptr); }

bool CDescentViewDlg::OnInitDialog() {
    resize(kInitialWidth, kInitialHeight);
    m_profile.magnification = 1.0;
    m_profile.reference = DescentReference{};
    // A new view starts at normal magnification, with no runway and no plots.
    m_profile.ForgetAll();
    SetSizeRule(SizeRule::Both, QSize(kDescentMinWidth, kDescentMinHeight));
    return true;
}

// ---------------------------------------------------------------- radar

void CDescentViewDlg::Attach(CMainGraph* radar) {
    // The check and the clear happen under the old radar's view lock, so both see the same
    // m_pDescentViewDlg. The radar is cleared only if it still names this view; a radar that
    // RunningRadar reports as no longer running is skipped.
    CMainGraph* before = RunningRadar(m_pRadar);
    if (before && before != radar) {
        std::lock_guard<std::recursive_mutex> lock(before->m_csView);
        if (before->m_pDescentViewDlg == this)
            before->SetDescentView(nullptr, 0);
    }
    // Binding the same radar again skips the detach and just hands it the current window handle
    // once more.
    m_pRadar = radar;
    if (radar)
        radar->SetDescentView(this, Handle());
}

CMainGraph* CDescentViewDlg::Radar() const {
    // g_bClosing is checked first, so no radar is handed out during shutdown, even one that still
    // runs.
    return g_bClosing.load() ? nullptr : RunningRadar(m_pRadar);
}

// ---------------------------------------------------------------- picture

void CDescentViewDlg::Repaint() {
    if (!Radar())
        return;
    // The profile renders at the current client size; update() then only schedules paintEvent to
    // copy the new frame.
    m_profile.Paint(width(), height());
    update();
}

void CDescentViewDlg::LayoutControls() { Repaint(); }

// The frame can be smaller than the window, for example after a resize while no radar is bound,
// because Repaint then does not rebuild it. A 600x300 frame in a 650x320 window gets a 50x320
// strip filled on the right and a 600x20 strip filled below.
void CDescentViewDlg::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QImage& frame = m_profile.Frame();
    if (!frame.isNull())
        painter.drawImage(0, 0, frame);
    const QColor background = platform::ToQColor(descentcolour::kBackground);
    if (frame.width() < width())
        painter.fillRect(QRect(frame.width(), 0, width() - frame.width(), height()), background);
    if (frame.height() < height())
        painter.fillRect(QRect(0, frame.height(), frame.width(), height() - frame.height()), background);
}

void CDescentViewDlg::PlotPilot(int slot) {
    if (!IsValidWay(slot))
        return;
    if (g_bClosing.load()) {
        Attach(nullptr);
        return;
    }
    PeerRecord pilot;
    CopyPeerRecordOut(slot, pilot);
    // Plot reports whether the picture changed, and a repaint is scheduled only then; the same
    // holds for Erase and EraseAll below.
    if (m_profile.Plot(slot, pilot))
        update();
}

void CDescentViewDlg::ErasePilot(int slot, const char* callsign) {
    if (m_profile.Erase(slot, callsign))
        update();
}

void CDescentViewDlg::EraseAllPilots() {
    if (m_profile.EraseAll())
        update();
}

void CDescentViewDlg::OnShowWindow(bool shown) {
    if (shown) {
        // Shown before it was bound: it follows its own radar.
        if (!Radar() && !g_bClosing.load())
            Attach(m_nInstance == 2 ? g_pSecondGraph : g_pMainGraph);
        Repaint();
        return;
    }
    // The list is hidden only while this view is its owner, so a list opened for another owner
    // stays up.
    if (m_popup && m_popup->isVisible() && m_popup->Owner() == this)
        m_popup->hide();
}

bool CDescentViewDlg::OnWindowMessage(const platform::Message& message) {
    // Any other message, and either of these two while no radar runs, returns false as not taken.
    if (message.number != msg::WM_PILOT_DRAWN && message.number != msg::WM_POPUP_LIST_DONE)
        return false;
    if (!Radar())
        return false;
    // wParam carries the pilot's slot for WM_PILOT_DRAWN and the chosen row for
    // WM_POPUP_LIST_DONE.
    if (message.number == msg::WM_PILOT_DRAWN)
        PlotPilot(static_cast<int>(message.wParam));
    else
        OnRunwayChosen(static_cast<intptr_t>(message.wParam));
    return true;
}

// ---------------------------------------------------------------- runways

void CDescentViewDlg::OnSelectRunway() {
    CMainGraph* radar = Radar();
    if (!radar || !m_popup || !HasRunwayRecords(*radar))
        return;
    // With no airport altitude known the list opens empty: the controller
    // sees that there is nothing to choose rather than nothing at all.
    const std::vector<RunwayRecord> runways = CopyKnownRunways(*radar);
    // Taking ownership makes the hide in OnShowWindow apply to this view, and the list is emptied
    // before refilling because it may still hold earlier rows.
    m_popup->SetOwner(this);
    m_popup->setWindowTitle(QStringLiteral("Runways"));
    m_popup->ResetContent();
    for (const std::string& row : RunwayChoiceRows(runways))
        m_popup->AddString(row);
    m_popup->show();
}

void CDescentViewDlg::OnRunwayChosen(intptr_t row) {
    CMainGraph* radar = Radar();
    std::string text;
    if (!radar || !m_popup || row < 0 || !m_popup->GetText(static_cast<int>(row), &text))
        return;
    std::string airport, end;
    // The row text is parsed back into airport and runway end, and these are looked up in a fresh
    // copy of the known runways rather than in the rows that were shown. The picture is rebuilt
    // only when FindRunwayEnd finds the end.
    if (!ParseRunwayChoice(text.c_str(), &airport, &end))
        return;
    if (FindRunwayEnd(CopyKnownRunways(*radar), airport, end, &m_profile.reference))
        Repaint();
}

void CDescentViewDlg::SetMagnification(double magnification) {
    // The factor is stored even without a running radar, so the next Repaint uses it.
    m_profile.magnification = magnification;
    Repaint();
}

// ---------------------------------------------------------------- menu

std::unique_ptr<QMenu> CDescentViewDlg::CreateContextMenu() { return LoadContextMenu(kIdMenuDescentContext); }

void CDescentViewDlg::OnContextMenu(QPoint screenPoint) {
    // A menu that fails to load shows nothing, and a zero command (nothing chosen) runs nothing.
    const std::unique_ptr<QMenu> menu = CreateContextMenu();
    if (!menu)
        return;
    if (const unsigned command = TrackContextMenu(*menu, this, screenPoint))
        OnMenuCommand(command);
}

void CDescentViewDlg::contextMenuEvent(QContextMenuEvent* event) {
    // A menu opened from the keyboard passes (-1, -1) rather than the mouse position, which may be
    // stale.
    OnContextMenu(event->reason() == QContextMenuEvent::Keyboard ? QPoint(-1, -1) : event->globalPos());
    event->accept();
}

void CDescentViewDlg::OnMenuCommand(unsigned id) {
    switch (id) {
    case kCmdSelectRunway: OnSelectRunway(); break;
    case kCmdNormalAngle: SetMagnification(1.0); break;
    case kCmdMagnifyAngle2: SetMagnification(2.0); break;
    case kCmdMagnifyAngle4: SetMagnification(4.0); break;
    // The About box belongs to the main window, so the request is posted to that window.
    case kCmdAbout: platform::PostWindowMessage(g_hMainWindow.load(), msg::WM_SHOW_ABOUT); break;
    default: break;
    }
}
