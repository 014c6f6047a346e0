/*
 * Implements the window of both radar views: it relays posted window messages, shows the radar's
 * back buffer, turns exposures into coalesced redraw requests and passes mouse, wheel, key and
 * menu input to its radar as calls or posted radar messages. Frames arrive through FrameReady on
 * the radar thread, which queues RepaintOwn on the UI thread; paintEvent then copies the back
 * buffer under a try-lock into m_lastFrame and draws that copy. paintEvent, resizeEvent and the
 * WM_VIEW_REPAINT tick share the pending-paint counter, and passing the burst limit or a forced
 * redraw posts WM_RADAR_REDRAW. OnInitDialog creates the handle and the tooltip; ShowTooltip calls
 * it itself when the tooltip is missing.
 */
#include "radar/second_view_dlg.h"

#include "common/messages.h"
#include "common/peer_record.h"
#include "common/program_state.h"
#include "common/settings.h"
#include "controls/context_menu.h"
#include "controls/menu_templates.h"
#include "platform/dc.h"
#include "platform/key_state.h"
#include "platform/message_thread.h"
#include "platform/window_message.h"
#include "radar/aircraft_tooltip.h"
#include "radar/frame.h"
#include "radar/hover_readout.h"
#include "radar/radar_state.h"
#include "radar/sector_file_dialog.h"
#include "radar/tooltip_layout.h"
#include "radar/view_window_state.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>

namespace {

constexpr char kMainViewCaption[] = "Main Radar View";
constexpr char kSecondViewCaption[] = "Second Radar View";
// Repeat count of a key press, as the radar's key handler reads it.
constexpr intptr_t kKeyRepeatOnce = 1;
// A frame the radar is still drawing is looked for again after this long.
constexpr int kBusyRetryMs = 40;

// QColor::name gives the colour as a "#rrggbb" string, ready for a style sheet.
QString ColourName(uint32_t colour) { return platform::ToQColor(colour).name(); }

}  // namespace

// The keypad cases are tried first, so a keypad plus gives 107 (kVkAdd in the projection header)
// while the main keyboard's plus gives 187; keypad digits map to 96 plus the digit, so keypad 5
// gives 101.
uintptr_t VirtualKeyOf(int qtKey, bool keypad) {
    if (keypad) {
        switch (qtKey) {
        case Qt::Key_Plus: return 107;
        case Qt::Key_Minus: return 109;
        case Qt::Key_Asterisk: return 106;
        case Qt::Key_Slash: return 111;
        case Qt::Key_Period: return 110;
        default: break;
        }
        if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
            return static_cast<uintptr_t>(96 + (qtKey - Qt::Key_0));
    }
    switch (qtKey) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab: return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    case Qt::Key_Plus: return 187;
    case Qt::Key_Minus: return 189;
    default: break;
    }
    // Qt's codes for the digits and the letters A to Z are their ASCII codes, so they are returned
    // unchanged; F1 gives 112 and F3 gives 114.
    if ((qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z))
        return static_cast<uintptr_t>(qtKey);
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return static_cast<uintptr_t>(112 + (qtKey - Qt::Key_F1));
    return 0;
}

CSecondViewDlg::CSecondViewDlg(int viewIndex, QWidget* parent)
    : QDialog(parent), m_nViewIndex(viewIndex == 0 ? 0 : 1) {
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(QString::fromLatin1(m_nViewIndex == 0 ? kMainViewCaption : kSecondViewCaption));
    setObjectName(m_nViewIndex == 0 ? QStringLiteral("MainViewDlg") : QStringLiteral("SecondViewDlg"));
    // Moves without a button reach the hover readout.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // The paint handler covers every pixel itself, with the frame or the background fill, so Qt
    // does not erase first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(640, 480);
}

CSecondViewDlg::~CSecondViewDlg() {
    if (m_hWnd)
        platform::UnregisterWindow(m_hWnd);
    // No radar may tell a window that is gone of its frames.
    for (CMainGraph* radar : {g_pMainGraph, g_pSecondGraph}) {
        if (!radar)
            continue;
        std::lock_guard<std::recursive_mutex> lock(radar->m_csView);
        if (radar->m_pHostWnd == static_cast<RadarViewHost*>(this))
            radar->SetHostWindow(nullptr);
    }
}

bool CSecondViewDlg::Create(QWidget* parent) {
    // Passing the current flags keeps Qt::Window, so the dialog stays a top-level window owned by
    // parent.
    setParent(parent, windowFlags());
    return OnInitDialog();
}

bool CSecondViewDlg::OnInitDialog() {
    // The counters reset on every call, while the handle and the tooltip are created only once.
    m_nPendingPaints = 0;
    m_bForceRedraw = 0;
    m_bShownOnce = 0;
    m_bDragging = 0;
    if (!m_hWnd)
        m_hWnd = platform::RegisterWindow(this);
    if (!m_tooltip) {
        m_tooltip = new QLabel(this, Qt::ToolTip);
        m_tooltip->setTextFormat(Qt::PlainText);
        m_tooltip->setMargin(2);
        m_tooltipTimer = new QTimer(this);
        m_tooltipTimer->setSingleShot(true);
        m_tooltipTimer->setInterval(kTooltipAutoPopMs);
        // When the single-shot timer fires, the tooltip hides kTooltipAutoPopMs after it was last
        // shown.
        connect(m_tooltipTimer, &QTimer::timeout, m_tooltip, &QWidget::hide);
    }
    return true;
}

CMainGraph* CSecondViewDlg::Radar() const {
    if (g_bClosing.load())
        return nullptr;
    return m_nViewIndex == 0 ? g_pMainGraph : g_pSecondGraph;
}

void CSecondViewDlg::AttachRadar(CMainGraph& radar) {
    radar.SetHostWindow(this);
    radar.SetClientSize(width(), height());
}

bool CSecondViewDlg::IsViewShown() const { return m_bVisible.load(); }

void CSecondViewDlg::FrameReady() {
    // Runs on the radar thread; only the counter is touched there, and the repaint is queued to
    // the window's own thread.
    m_nFramesReady.fetch_add(1);
    // Any thread: the window repaints on the UI thread.
    platform::RunOnObjectThread(this, [this] { RepaintOwn(); });
}

void CSecondViewDlg::RepaintOwn() {
    // Marks the next paint as requested, so paintEvent does not count it as an exposure.
    m_bOwnRepaint = true;
    update();
}

void CSecondViewDlg::PostToRadar(uint32_t number, uintptr_t wParam, intptr_t lParam) {
    if (CMainGraph* radar = Radar())
        platform::PostThreadMessage(radar->Id(), number, wParam, lParam);
}

std::atomic<int>& CSecondViewDlg::DraggingFlag() const {
    return m_nViewIndex == 0 ? g_bDraggingView1 : g_bDraggingView2;
}

// ---------------------------------------------------------------- messages

bool CSecondViewDlg::event(QEvent* e) {
    switch (static_cast<uint32_t>(e->type())) {
    case msg::WM_PILOT_HOVER:
    case msg::WM_HIDE_TOOLTIP:
    case msg::WM_VIEW_REPAINT:
        // Only these three message types are unwrapped; an event of these types that is not a
        // WindowMessageEvent goes on to QDialog.
        if (auto* message = dynamic_cast<platform::WindowMessageEvent*>(e))
            return PreTranslateMessage(message->message);
        break;
    default:
        break;
    }
    return QDialog::event(e);
}

bool CSecondViewDlg::PreTranslateMessage(const platform::Message& m) {
    switch (m.number) {
    case msg::WM_PILOT_HOVER:
        // An out-of-range slot is still consumed, but no tooltip is shown.
        if (m.wParam < static_cast<uintptr_t>(MAX_WAYS))
            ShowTooltip(static_cast<int>(m.wParam));
        return true;
    case msg::WM_HIDE_TOOLTIP:
        if (g_nTooltipPilot >= 0) {
            HideTooltip();
            g_nTooltipPilot = -1;
        }
        return true;
    case msg::WM_VIEW_REPAINT:
        // A tick with pending paints sets m_bForceRedraw before repainting, so that paint posts
        // WM_RADAR_REDRAW even below the burst limit.
        if (m_nPendingPaints != 0) {
            m_nPendingPaints = 0;
            m_bForceRedraw = 1;
            RepaintOwn();
        }
        return true;
    default:
        return false;
    }
}

void CSecondViewDlg::ShowTooltip(int slot) {
    // The slot is recorded before the copy, so a later WM_HIDE_TOOLTIP sees a pilot as shown even
    // when the record turns out not to be a pilot.
    g_nTooltipPilot = slot;
    // The record is copied out of shared storage onto the heap, and the tooltip is formatted from
    // that copy.
    auto copy = std::make_unique<PeerRecord>();
    CopyPeerRecordOut(slot, *copy);
    if (copy->kind != 'P')
        return;
    auto tip = std::make_unique<AircraftTooltip>();
    FormatAircraftTooltip(*copy, g_cMouseOnAircraft, g_nTransitionAltitude, tip.get());
    if (!m_tooltip)
        OnInitDialog();
    m_tooltip->setText(QString::fromLatin1(tip->text));
    // The text colour also draws the border, which is why %2 appears twice.
    m_tooltip->setStyleSheet(QStringLiteral("QLabel { background-color: %1; color: %2; border: 1px solid %2; }")
                                 .arg(ColourName(tip->background), ColourName(tip->textColour)));
    // The tooltip follows the mouse only while tooltips are on.
    if (!g_bShowToolTips || tip->text[0] == 0) {
        m_tooltip->hide();
        return;
    }
    // Kept on the screen the mouse is on, its lines as long as a person
    // reads them and never wider than the screen (a long route or remarks go
    // on more lines), moved left or above the mouse at its edges.
    const QPoint mouse = QCursor::pos();
    QScreen* screen = QGuiApplication::screenAt(mouse);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->availableGeometry();
        m_tooltip->ensurePolished();
        // A window's place is its frame's, where the system gives it one.
        m_tooltip->winId();
        const QSize frame = m_tooltip->frameGeometry().size() - m_tooltip->size();
        const QFontMetrics metrics(m_tooltip->font());
        const QString text = m_tooltip->text();
        // What the border and margins add to the text's width.
        const int chrome = std::max(0, m_tooltip->sizeHint().width() - metrics.horizontalAdvance(text));
        const int lineWidth = TooltipTextWidth(metrics.averageCharWidth(), area.width() - frame.width() - chrome);
        m_tooltip->setText(
            WrapToWidth(text, lineWidth, [&](const QString& line) { return metrics.horizontalAdvance(line); }));
        // Its whole size (adjustSize would hold a window to two thirds of
        // the screen), the screen's width at most.
        const QSize whole = m_tooltip->sizeHint();
        // The width is capped at the screen's usable width less the frame, and the height follows
        // the wrapped text.
        m_tooltip->resize(std::min(whole.width(), area.width() - frame.width()), whole.height());
        m_tooltip->move(TooltipTopLeft(m_tooltip->size() + frame, mouse, area));
    } else {
        m_tooltip->adjustSize();
        m_tooltip->move(mouse + kTooltipOffset);
    }
    m_tooltip->show();
    // Restarting the timer gives every new hover a full display period.
    m_tooltipTimer->start();
}

void CSecondViewDlg::HideTooltip() {
    if (m_tooltip)
        m_tooltip->hide();
    if (m_tooltipTimer)
        m_tooltipTimer->stop();
}

QString CSecondViewDlg::TooltipText() const { return m_tooltip ? m_tooltip->text() : QString(); }

bool CSecondViewDlg::IsTooltipShown() const { return m_tooltip && m_tooltip->isVisible(); }

QWidget* CSecondViewDlg::TooltipWindow() const { return m_tooltip; }

// ---------------------------------------------------------------- painting

void CSecondViewDlg::paintEvent(QPaintEvent*) {
    if (CMainGraph* radar = Radar()) {
        // A radar that is busy (a sector load holds its lock for a while)
        // is asked again shortly; meanwhile the last frame stays.
        std::unique_lock<std::recursive_mutex> lock(radar->m_csView, std::try_to_lock);
        if (lock.owns_lock())
            radar->CopyBackBuffer(&m_lastFrame);
        else
            QTimer::singleShot(kBusyRetryMs, this, [this] { RepaintOwn(); });
    }
    {
        QPainter painter(this);
        const QRect all = rect();
        if (!m_lastFrame.isNull())
            painter.drawImage(0, 0, m_lastFrame);
        const QColor background = platform::ToQColor(kScopeBackground);
        const int w = m_lastFrame.isNull() ? 0 : m_lastFrame.width();
        const int h = m_lastFrame.isNull() ? 0 : m_lastFrame.height();
        // With a 640x480 frame in an 800x600 window, the right strip is x 640 to 800 at full
        // height, and the bottom strip is x 0 to 640, y 480 to 600, so the two strips never
        // overlap.
        if (w < all.width())
            painter.fillRect(QRect(w, 0, all.width() - w, all.height()), background);
        if (h < all.height())
            painter.fillRect(QRect(0, h, std::min(w, all.width()), all.height() - h), background);
    }
    // A paint the window did not ask for itself is an exposure: it counts
    // like the background erase it stands for.
    if (!m_bOwnRepaint && m_nPendingPaints < UINT16_MAX)
        ++m_nPendingPaints;
    m_bOwnRepaint = false;
    // The 51st exposure since the last request passes kPendingPaintBurst and posts a redraw at
    // once.
    if (m_nPendingPaints > kPendingPaintBurst || m_bForceRedraw) {
        m_nPendingPaints = 0;
        m_bForceRedraw = 0;
        PostToRadar(msg::WM_RADAR_REDRAW);
    }
}

void CSecondViewDlg::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    // A resize counts as a pending paint, like an exposure.
    if (m_nPendingPaints < UINT16_MAX)
        ++m_nPendingPaints;
    if (CMainGraph* radar = Radar()) {
        std::lock_guard<std::recursive_mutex> lock(radar->m_csView);
        // The radar's client size changes only while this window is its host, so a detached window
        // cannot resize it.
        if (radar->m_pHostWnd == static_cast<RadarViewHost*>(this))
            radar->SetClientSize(width(), height());
    }
}

void CSecondViewDlg::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // The radar thread reads this flag through IsViewShown.
    m_bVisible.store(true);
    if (parentWidget())
        parentWidget()->update();
    m_bShownOnce = 1;
}

void CSecondViewDlg::hideEvent(QHideEvent* e) {
    QDialog::hideEvent(e);
    m_bVisible.store(false);
    HideTooltip();
}

void CSecondViewDlg::leaveEvent(QEvent* e) {
    QDialog::leaveEvent(e);
    // The aircraft tooltip goes when the mouse leaves the view, as any
    // tooltip does; back on the same pilot, it shows again.
    HideTooltip();
    g_nTooltipPilot = -1;
    // The hover pilot is cleared, so returning to the same aircraft shows the tooltip again.
    ForgetHoverPilot();
}

// ---------------------------------------------------------------- mouse and keys

void CSecondViewDlg::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) {
        QDialog::mousePressEvent(e);
        return;
    }
    m_bDragging = 1;
    // The per-view global flag mirrors m_bDragging for code outside this window.
    DraggingFlag().store(1);
    m_hPrevCursor = cursor();
    setCursor(Qt::SizeAllCursor);
    m_ptDragStart = m_ptDragLast = e->position().toPoint();
}

namespace {

uint16_t DragDistance(QPoint from, QPoint to) {
    const double dx = to.x() - from.x();
    const double dy = to.y() - from.y();
    // The distance is truncated, so a move of (6, 6), about 8.49, counts as 8 and stays under the
    // threshold of 9, while (9, 0) reaches it.
    return static_cast<uint16_t>(static_cast<int>(std::sqrt(dx * dx + dy * dy)));
}

}  // namespace

void CSecondViewDlg::mouseMoveEvent(QMouseEvent* e) {
    const QPoint point = e->position().toPoint();
    CMainGraph* radar = Radar();
    // The window system tells the modifiers with every move, also while
    // another program has the keyboard.
    platform::NoteModifiers(e->modifiers());
    if (!m_bDragging) {
        if (radar)
            radar->TrackMouse(point.x(), point.y());
        return;
    }
    // The threshold is measured from where the button went down, so once the mouse is 9 or more
    // pixels away, every move pans, until it comes back near the start.
    if (DragDistance(m_ptDragStart, point) < kDragThreshold) {
        // Below the threshold the last point follows the mouse, so the first pan starts from here:
        // after a press at (0, 0), a move to (5, 0) and then to (10, 0) pans from (5, 0) to (10,
        // 0).
        m_ptDragLast = point;
        return;
    }
    if (radar)
        radar->Pan(m_ptDragLast.x(), m_ptDragLast.y(), point.x(), point.y());
    m_ptDragLast = point;
}

void CSecondViewDlg::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) {
        QDialog::mouseReleaseEvent(e);
        return;
    }
    EndDrag(e->position().toPoint());
}

void CSecondViewDlg::EndDrag(QPoint point) {
    if (!m_bDragging)
        return;
    m_bDragging = 0;
    DraggingFlag().store(0);
    setCursor(m_hPrevCursor);
    // A release at or beyond the threshold pans the last segment; a release closer than that only
    // updates the last point, and only in the second view.
    if (DragDistance(m_ptDragStart, point) >= kDragThreshold) {
        if (CMainGraph* radar = Radar())
            radar->Pan(m_ptDragLast.x(), m_ptDragLast.y(), point.x(), point.y());
    } else if (m_nViewIndex == 1) {
        m_ptDragLast = point;
    }
}

void CSecondViewDlg::wheelEvent(QWheelEvent* e) {
    const QPoint angle = e->angleDelta();
    // A sideways wheel is not a zoom.
    if (angle.y() == 0 && angle.x() != 0) {
        // Ignoring the event lets a sideways scroll go to the parent.
        e->ignore();
        return;
    }
    unsigned flags = 0;
    if (e->modifiers() & Qt::ControlModifier)
        flags |= kWheelControl;
    if (e->modifiers() & Qt::ShiftModifier)
        flags |= kWheelShift;
    if (CMainGraph* radar = Radar())
        radar->Zoom(flags, static_cast<int16_t>(angle.y()));
    e->accept();
}

void CSecondViewDlg::keyPressEvent(QKeyEvent* e) {
    // Every key goes to the radar; none reaches the dialog (Escape does not
    // close it).
    const uintptr_t key = VirtualKeyOf(e->key(), (e->modifiers() & Qt::KeypadModifier) != 0);
    // Keys without a code are not posted but are still accepted; an auto-repeat arrives as its own
    // press, with a repeat count of 1.
    if (key != 0)
        PostToRadar(msg::WM_RADAR_KEY, key, kKeyRepeatOnce);
    e->accept();
}

// ---------------------------------------------------------------- menu and commands

std::unique_ptr<QMenu> CSecondViewDlg::CreateContextMenu() {
    std::unique_ptr<QMenu> menu = LoadContextMenu(kIdMenuViewContext);
    if (QAction* load = menu ? FindMenuCommand(*menu, kCmdLoadSectorFile) : nullptr)
        load->setEnabled(m_nViewIndex == 1);
    return menu;
}

void CSecondViewDlg::OnContextMenu(QPoint screenPoint) {
    const std::unique_ptr<QMenu> menu = CreateContextMenu();
    if (!menu)
        return;
    // A result of 0 from TrackContextMenu runs no command.
    if (const unsigned command = TrackContextMenu(*menu, this, screenPoint))
        OnCommand(command);
}

void CSecondViewDlg::contextMenuEvent(QContextMenuEvent* e) {
    // A menu opened from the keyboard passes (-1, -1), which OnContextMenu places near the client
    // area's top-left corner.
    OnContextMenu(e->reason() == QContextMenuEvent::Keyboard ? QPoint(-1, -1) : e->globalPos());
    e->accept();
}

void CSecondViewDlg::OnCommand(unsigned id) {
    switch (id) {
    case kCmdResetZoom: OnResetZoom(); break;
    case kCmdCenterMap: OnCenterMap(); break;
    case kCmdLoadSectorFile: OnLoadSectorFile(); break;
    case kCmdAbout: platform::PostWindowMessage(g_hMainWindow.load(), msg::WM_SHOW_ABOUT); break;
    default: break;
    }
}

void CSecondViewDlg::OnResetZoom() { PostToRadar(msg::WM_RADAR_RESET_ZOOM); }

void CSecondViewDlg::OnCenterMap() { PostToRadar(msg::WM_RADAR_CENTER); }

void CSecondViewDlg::OnLoadSectorFile() {
    if (m_nViewIndex != 1)
        return;
    const QString chosen = ChooseSectorFile(this, windowTitle());
    if (chosen.isEmpty())
        return;
    // The file dialog runs its own event loop, so closing or the radar's removal is checked again
    // after it returns.
    if (g_bClosing.load() || !g_pSecondGraph)
        return;
    // The path is passed in the local 8-bit encoding, and the byte array lives until the call
    // returns.
    const QByteArray path = chosen.toLocal8Bit();
    g_pSecondGraph->OpenSectorFile(path.constData());
}

// ---------------------------------------------------------------- closing

void CSecondViewDlg::OnCancel() {
    // The second view hides; the main view stays.
    if (m_nViewIndex == 1)
        hide();
}

void CSecondViewDlg::closeEvent(QCloseEvent* e) {
    // Closing is always refused: the second view hides, and the main view ignores the close.
    e->ignore();
    OnCancel();
}

// Rejecting, as Escape would, also only hides the second view and never ends the dialog.
void CSecondViewDlg::reject() { OnCancel(); }
