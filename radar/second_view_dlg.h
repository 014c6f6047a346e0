// CSecondViewDlg: the window of a radar view.  Both views use it: the main
// view window g_pdlgMainView ("Main Radar View", view index 0, radar
// g_pMainGraph) and the second view window g_pdlgSecondView ("Second Radar
// View", index 1, radar g_pSecondGraph).
//
// The window paints nothing of its own: its radar thread draws frames and
// targets into the radar's back buffer and tells the window (FrameReady),
// which then shows the buffer.  The window turns resizes and exposures into
// coalesced redraw requests, hands keys, drags, the wheel and the context
// menu's commands to its radar, and shows the aircraft tooltip while the
// mouse is in the view.
//
// Everything here runs on the UI thread except IsViewShown and FrameReady,
// which the radar calls from its own thread under its view lock.  Every
// forward to the radar happens only while that radar exists and the
// program is not closing.
#pragma once

#include "platform/message.h"
#include "platform/window_message.h"
#include "radar/main_graph.h"

#include <QCursor>
#include <QDialog>
#include <QImage>
#include <QMenu>
#include <QPoint>
#include <QString>
#include <atomic>
#include <cstdint>
#include <memory>

class QLabel;
class QTimer;

// A drag moves the map only once the mouse is this many pixels from where
// the button went down.
inline constexpr int kDragThreshold = 9;
// More size and erase events than this since the last redraw request ask
// for a redraw at once, without waiting for the next repaint tick.
inline constexpr int kPendingPaintBurst = 50;
// The aircraft tooltip hides itself after this long.
inline constexpr int kTooltipAutoPopMs = 17000;

// The virtual key of a key press (0 when it has none the radar knows of).
uintptr_t VirtualKeyOf(int qtKey, bool keypad);

class CSecondViewDlg : public QDialog, public RadarViewHost {
    Q_OBJECT

public:
    // viewIndex: 0 the main view, 1 the second view.
    explicit CSecondViewDlg(int viewIndex, QWidget* parent = nullptr);
    ~CSecondViewDlg() override;

    // Makes the window, hidden, owned by parent (it stays a window of its
    // own), and initialises it.
    bool Create(QWidget* parent);
    bool OnInitDialog();

    // The window's handle for posted window messages (WM_PILOT_HOVER,
    // WM_HIDE_TOOLTIP, WM_VIEW_REPAINT); 0 before OnInitDialog.
    platform::WindowHandle Handle() const { return m_hWnd; }

    // The view's radar; null while it does not exist or the program closes.
    CMainGraph* Radar() const;
    // Makes this window the radar's host: the radar draws for it, at its
    // client size.
    void AttachRadar(CMainGraph& radar);

    // RadarViewHost.
    bool IsViewShown() const override;
    void FrameReady() override;
    int ViewWindowIndex() const override { return m_nViewIndex; }
    platform::WindowHandle HostHandle() const override { return m_hWnd; }
    // Frames the radar has told of so far.
    int FramesReady() const { return m_nFramesReady.load(); }

    // The context menu (menu kIdMenuViewContext) as it is shown: its first
    // popup holds "&Center map", "&Reset Zoom", a separator, "&Load Sector
    // File" (greyed in the main view), a separator and "&About ...", each
    // action's data holding its command.
    std::unique_ptr<QMenu> CreateContextMenu();
    // Shows the menu's popup at a screen point; (-1, -1) (the menu key) means
    // just inside the client area's top-left corner.
    void OnContextMenu(QPoint screenPoint);
    // The commands of the menu; kCmdAbout asks the main window for the
    // About box.
    void OnCommand(unsigned id);
    void OnResetZoom();
    void OnCenterMap();
    void OnLoadSectorFile();

    // The aircraft tooltip's text, and whether it is shown; its window (null
    // before OnInitDialog).
    QString TooltipText() const;
    bool IsTooltipShown() const;
    QWidget* TooltipWindow() const;

    int m_nViewIndex;
    int m_bShownOnce = 0;
    int m_bDragging = 0;
    QCursor m_hPrevCursor;
    QPoint m_ptDragLast;
    QPoint m_ptDragStart;
    uint16_t m_nPendingPaints = 0;   // size and erase events since the last redraw request
    int m_bForceRedraw = 0;          // a repaint tick found events pending

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    // The window messages: hover, hide tooltip, repaint tick.  True when
    // handled.
    bool PreTranslateMessage(const platform::Message& m);
    void OnCancel();
    void PostToRadar(uint32_t number, uintptr_t wParam = 0, intptr_t lParam = 0);
    // A repaint the window asks for itself: not an outside exposure, so it
    // does not count as a pending paint.
    void RepaintOwn();
    std::atomic<int>& DraggingFlag() const;
    void EndDrag(QPoint point);
    void ShowTooltip(int slot);
    void HideTooltip();

    platform::WindowHandle m_hWnd = 0;
    std::atomic<bool> m_bVisible{false};
    std::atomic<int> m_nFramesReady{0};
    bool m_bOwnRepaint = false;
    QImage m_lastFrame;              // its own copy of the radar's frame, shown while the radar is busy
    QLabel* m_tooltip = nullptr;
    QTimer* m_tooltipTimer = nullptr;
};
