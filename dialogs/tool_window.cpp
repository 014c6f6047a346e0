/*
 * Supplies the shared behaviour of the program's non-modal tool windows. Create reparents, colours
 * and registers the window, runs the subclass's OnInitDialog, then records the geometry of the
 * window and its direct children and applies the size rule. Enter, Escape, Tab, forwarded key
 * events and close requests are routed to OnOK, OnCancel or focus moves; a close request is
 * ignored and handed to OnCancel. Show, move and resize events keep m_rcLast current and save the
 * position under m_pszPositionPrefix. m_nPlacing counts the geometry changes the code makes
 * itself, so that they neither save nor trigger the drag undo.
 */
#include "dialogs/tool_window.h"

#include "common/settings.h"
#include "controls/xtend_edit.h"
#include "dialogs/dialog_style.h"
#include "dialogs/window_placement.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QShowEvent>
#include <algorithm>

CToolWindow::CToolWindow(const char* caption, const char* positionPrefix)
    : QDialog(nullptr), m_pszPositionPrefix(positionPrefix) {
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    // A null caption gives an empty title.
    setWindowTitle(QString::fromLatin1(caption ? caption : ""));
    setModal(false);
}

CToolWindow::~CToolWindow() {
    if (m_hWnd)
        platform::UnregisterWindow(m_hWnd);
}

bool CToolWindow::Create(QWidget* parent) {
    setParent(parent, windowFlags());
    ApplyDialogColours(this);
    // The window is registered only once, so a repeated Create does not register a second handle.
    if (!m_hWnd)
        m_hWnd = platform::RegisterWindow(this);
    if (!OnInitDialog())
        return false;
    // This is recorded after OnInitDialog, so the rectangles are those the subclass laid out. The
    // size rule and the stretching measure from them.
    RecordInitialLayout();
    ApplySizeRule();
    return true;
}

QWidget* CToolWindow::Control(int id) const {
    // Controls are found by the object name that ControlName gives their id. A control made
    // without that name cannot be found, and the result is then null.
    return findChild<QWidget*>(ControlName(id));
}

QAbstractButton* CToolWindow::MakeButton(int id, const char* text, const QRect& rect) {
    return MakeToolButton(this, id, QString::fromLatin1(text), rect);
}

void CToolWindow::AddToolTip(QWidget* control, const char* text) {
    control->setToolTip(QString::fromLatin1(text ? text : ""));
    // The window itself filters the control's events, so the tooltip is held back by eventFilter
    // below.
    control->installEventFilter(this);
}

bool CToolWindow::eventFilter(QObject* watched, QEvent* event) {
    // A control's tooltip (AddToolTip) waits for the user's switch.
    if (event->type() == QEvent::ToolTip && !g_bShowToolTips)
        return true;
    return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------- keys and messages

bool CToolWindow::OnCommand(int command, int controlId, Qt::KeyboardModifiers modifiers) {
    // Forwarded commands are key codes offset by kForwardedKeyBase. Any other command returns
    // false.
    switch (command - kForwardedKeyBase) {
    case kKeyCodeEnter: OnOK(); return true;
    case kKeyCodeEscape: OnCancel(); return true;
    case kKeyCodeTab: focusNextChild(); return true;
    default: return false;
    }
}

bool CToolWindow::event(QEvent* event) {
    if (event->type() == ForwardedKeyEvent::EventType()) {
        const auto* key = static_cast<ForwardedKeyEvent*>(event);
        OnCommand(key->command, key->controlId, key->modifiers);
        // A forwarded key is consumed whatever OnCommand returns.
        return true;
    }
    // Only user-range events are tested as posted window messages. One that OnWindowMessage does
    // not handle falls through to QDialog.
    if (event->type() >= QEvent::User) {
        if (auto* posted = dynamic_cast<platform::WindowMessageEvent*>(event))
            if (OnWindowMessage(posted->message))
                return true;
    }
    return QDialog::event(event);
}

void CToolWindow::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A push button with the focus is pressed by Enter; anywhere else
        // (radio buttons and check boxes too) Enter is the window's OK.
        if (auto* button = qobject_cast<QAbstractButton*>(focusWidget()); button && !button->isCheckable())
            button->click();
        else
            OnOK();
        event->accept();
        return;
    case Qt::Key_Escape:
        OnCancel();
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void CToolWindow::closeEvent(QCloseEvent* event) {
    // A tool window is never closed, only hidden; it goes with the program.
    event->ignore();
    OnCancel();
}

// ---------------------------------------------------------------- showing and place

void CToolWindow::showEvent(QShowEvent* event) {
    if (event->spontaneous()) {  // restored from the task bar
        QDialog::showEvent(event);
        return;
    }
    if (!m_bShownOnce) {
        m_bShownOnce = true;
        // The platform's first placement is no position of the user's: it
        // must not overwrite the saved one before that is read.
        ++m_nPlacing;
        QDialog::showEvent(event);
        --m_nPlacing;
        // This is read only after the first placement, so the saved place, or a centred one when
        // none is stored, wins over the platform's. PlaceWindow then saves it again.
        LoadWindowPosition();
        // From now on the window's place is its own: a dialog base that
        // found none would place it again over its owner at every showing,
        // with the frame the desktop reports by then (the first placement is
        // made before the window has a frame), so it would move.
        setAttribute(Qt::WA_Moved);
    } else {
        QDialog::showEvent(event);
    }
    // Called on every non-spontaneous showing, after the position is settled. A restore from the
    // task bar returned above without calling it.
    OnShowWindow(true);
}

void CToolWindow::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    // A spontaneous hide, such as minimising, does not count as hiding the window.
    if (!event->spontaneous())
        OnShowWindow(false);
}

bool CToolWindow::LoadWindowPosition() {
    // Without a prefix the window is neither placed nor saved.
    if (!m_pszPositionPrefix)
        return false;
    WindowRect rect;
    // With an empty path, or no stored position, the window is centred on the screen instead.
    if (g_szIniPath[0] && ::LoadWindowPosition(g_szIniPath, m_pszPositionPrefix, &rect)) {
        PlaceWindow(GeometryOf(rect));
        return true;
    }
    PlaceWindow(CentredOnScreen(this));
    return false;
}

bool CToolWindow::SaveWindowPosition() {
    if (!m_pszPositionPrefix || !g_szIniPath[0])
        return false;
    WindowState state = WindowStateOf(this);
    state.rect = WindowRectOf(SavedGeometry());
    return SaveShownWindowPosition(g_szIniPath, m_pszPositionPrefix, state);
}

void CToolWindow::PlaceWindow(const QRect& rect) {
    // setGeometry sends move and resize events. With m_nPlacing raised, those events neither save
    // nor undo, and the single save happens at the end.
    ++m_nPlacing;
    setGeometry(rect);
    --m_nPlacing;
    // Taken from geometry() after the call, because size limits can make the result differ from
    // rect.
    m_rcLast = geometry();
    if (isVisible())
        LayoutControls();
    SaveWindowPosition();
}

void CToolWindow::moveEvent(QMoveEvent* event) {
    QDialog::moveEvent(event);
    // On a size change, m_rcLast keeps the old rectangle, which resizeEvent needs to compare
    // against.
    if (geometry().size() == m_rcLast.size())
        m_rcLast = geometry();  // a move, not a size change
    // Only moves made outside PlaceWindow and ApplySizeRule, after the first showing, are saved.
    if (m_nPlacing == 0 && m_bShownOnce)
        SaveWindowPosition();
}

void CToolWindow::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // Until RecordInitialLayout runs there is no initial size, so resizes during construction are
    // ignored.
    if (!m_rcInitial.isValid())
        return;
    const QRect now = geometry();
    if (m_nPlacing == 0 && isVisible() && m_rcLast.isValid()) {
        // When UndoTopOrLeftDrag returns a rectangle, that rectangle is placed instead. This event
        // then stops, because PlaceWindow already lays out and saves.
        if (auto undone = UndoTopOrLeftDrag(m_rcLast, now, m_rcInitial.size())) {
            PlaceWindow(*undone);
            return;
        }
    }
    m_rcLast = now;
    if (isVisible())
        LayoutControls();
    if (m_nPlacing == 0 && m_bShownOnce)
        SaveWindowPosition();
}

// ---------------------------------------------------------------- size and layout

void CToolWindow::SetSizeRule(SizeRule rule, QSize minimum) {
    m_sizeRule = rule;
    m_minimum = minimum;
    if (m_rcInitial.isValid())
        ApplySizeRule();
}

void CToolWindow::ApplySizeRule() {
    const QSize initial = m_rcInitial.size();
    // A fixed dimension uses the larger of the initial size and the minimum. For example, with an
    // initial width of 420 and a minimum of 400, a fixed width stays at 420, while a free width
    // may shrink to 400 and grow without limit.
    const int width = std::max(initial.width(), m_minimum.width());
    const int height = std::max(initial.height(), m_minimum.height());
    const bool widthFree = m_sizeRule == SizeRule::Width || m_sizeRule == SizeRule::Both;
    const bool heightFree = m_sizeRule == SizeRule::Height || m_sizeRule == SizeRule::Both;
    // Setting the limits can resize the window; the raised m_nPlacing keeps that from being saved
    // or undone.
    ++m_nPlacing;
    setMinimumSize(widthFree ? std::max(0, m_minimum.width()) : width,
                   heightFree ? std::max(0, m_minimum.height()) : height);
    setMaximumSize(widthFree ? QWIDGETSIZE_MAX : width, heightFree ? QWIDGETSIZE_MAX : height);
    --m_nPlacing;
}

void CToolWindow::RecordInitialLayout() {
    m_rcInitial = geometry();
    m_rcLast = m_rcInitial;
    m_initialRects.clear();
    // Only direct children are recorded; a control inside a group box moves with the box.
    for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        m_initialRects[child] = child->geometry();
}

QRect CToolWindow::InitialRect(const QWidget* control) const {
    auto it = m_initialRects.find(control);
    return it == m_initialRects.end() ? QRect() : it->second;
}

void CToolWindow::StretchToHeight(QWidget* grows, std::initializer_list<QWidget*> moveDown) {
    StretchControls(grows, std::vector<QWidget*>(moveDown));
}

void CToolWindow::StretchToHeight(QWidget* grows) {
    std::vector<QWidget*> others;
    // Every recorded child except grows is moved by the height change.
    for (const auto& [control, rect] : m_initialRects)
        if (control != grows)
            others.push_back(const_cast<QWidget*>(control));
    StretchControls(grows, others);
}

void CToolWindow::StretchControls(QWidget* grows, const std::vector<QWidget*>& moveDown) {
    if (!m_rcInitial.isValid())
        return;
    // d is the height gained since the initial layout, and is negative when the window is smaller.
    // Positions come from the initial rectangles, so repeated calls do not add up. For example,
    // with an initial height of 200 and a current height of 260, grows becomes 60 pixels taller
    // and the others sit 60 pixels lower.
    const int d = height() - m_rcInitial.height();
    // Painting is held while the controls move, and the window is then repainted once.
    setUpdatesEnabled(false);
    if (grows) {
        const QRect r = InitialRect(grows);
        // The height is clamped at zero when the window shrinks by more than the control's initial
        // height.
        grows->setGeometry(r.x(), r.y(), r.width(), std::max(0, r.height() + d));
    }
    for (QWidget* control : moveDown) {
        const QRect r = InitialRect(control);
        control->move(r.x(), r.y() + d);
    }
    setUpdatesEnabled(true);
    update();
}
