/*
 * Wraps ButtonLogic in a QPushButton: widget events update the logic and trigger repaints, and a
 * click toggles the check or opens the menu. paintEvent stores the state of the paint in the
 * logic, then draws background, border, caption and focus rectangle, and DrawBackground may shrink
 * the rectangle DrawBorder then uses. A chosen menu command reaches its target through a queued
 * call after the menu has closed.
 */
#include "controls/button_st.h"

#include "controls/bc_menu.h"
#include "controls/paint_helpers.h"
#include "controls/sys_colours.h"
#include "platform/dc.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

CButtonST::CButtonST(const QString& text, QWidget* parent) : QPushButton(text, parent) {
    // Tracking delivers pointer moves with no mouse button held, which hover needs.
    setMouseTracking(true);
    // First in line: the button's own click handling runs before the
    // window's.
    connect(this, &QAbstractButton::clicked, this, &CButtonST::OnClicked);
}

CButtonST::~CButtonST() = default;

void CButtonST::SetColour(int index, uint32_t colour, bool repaint) {
    if (index < 0 || index >= kButtonColourCount)
        return;
    m_logic.colours[index] = colour;
    if (repaint)
        update();
}

uint32_t CButtonST::Colour(int index) const {
    return index >= 0 && index < kButtonColourCount ? m_logic.colours[index] : 0;
}

void CButtonST::SetCheckBox(bool checkBox) {
    m_logic.isCheckBox = checkBox;
    setCheckable(checkBox);
    // Keeps Qt's checked state in step with the logic, so turning check-box behaviour off also
    // unchecks the button.
    setChecked(checkBox && m_logic.checkState != 0);
    update();
}

void CButtonST::SetCheck(int state) {
    m_logic.SetCheck(state);
    if (m_logic.isCheckBox)
        setChecked(m_logic.checkState != 0);
    update();
}

// The check state changes in OnClicked, by the button's own rule.
void CButtonST::nextCheckState() {}

int CButtonST::SetMenu(unsigned menuId, std::function<void(unsigned id)> target) {
    // The old menu and its target go first, and hasMenu stays false until a load succeeds, so a
    // failed load leaves the button with no menu.
    if (m_menu) {
        m_menu.reset();
        m_menuTarget = nullptr;
        m_logic.menuShown = false;
    }
    m_logic.hasMenu = false;
    // A static of BCMenu, so this applies to every BCMenu from here on, not only this button's.
    BCMenu::s_drawModeOther = 1;
    auto menu = std::make_unique<BCMenu>();
    if (!menu->LoadMenu(menuId))
        return 1;
    m_menu = std::move(menu);
    m_menuTarget = std::move(target);
    m_logic.hasMenu = true;
    update();
    return 0;
}

void CButtonST::OnClicked() {
    // The click takes the focus, so the focus colours and focus rectangle apply afterwards.
    setFocus(Qt::MouseFocusReason);
    switch (m_logic.OnClicked()) {
    case ButtonLogic::Click::ToggledCheck:
        setChecked(m_logic.checkState != 0);
        update();
        break;
    case ButtonLogic::Click::ShowMenu: ShowMenu(); break;
    case ButtonLogic::Click::Nothing: break;
    }
}

void CButtonST::ShowMenu() {
    BCMenu* popup = m_menu ? m_menu->GetSubMenu(0) : nullptr;
    if (!popup)
        return;
    m_logic.menuShown = true;
    update();
    // exec runs a nested event loop in which the button may be destroyed; the guard stops any use
    // of members after that.
    const QPointer<CButtonST> alive(this);
    QAction* chosen = popup->exec(mapToGlobal(QPoint(0, height())));
    if (!alive)
        return;
    m_logic.menuShown = false;
    update();
    if (chosen && m_menuTarget) {
        // Only the low 16 bits of the item's data are passed on as the command id.
        const unsigned id = chosen->data().toUInt() & 0xFFFF;
        // The target is copied into the queued call, so it runs after this click handling ends and
        // a later SetMenu does not affect it.
        QMetaObject::invokeMethod(this, [target = m_menuTarget, id] { target(id); }, Qt::QueuedConnection);
    }
}

// ---------------------------------------------------------------- hover and focus

void CButtonST::EndHover() {
    if (m_logic.EndHover())
        update();
}

void CButtonST::mouseMoveEvent(QMouseEvent* e) {
    QPushButton::mouseMoveEvent(e);
    const bool over = rect().contains(e->position().toPoint());
    // activeWindow is null while none of the program's windows is active.
    if (m_logic.OnMouseMove(over, (e->buttons() & Qt::LeftButton) != 0, QApplication::activeWindow() != nullptr))
        update();
}

// A double click is a second press: two clicks.
void CButtonST::mouseDoubleClickEvent(QMouseEvent* e) { mousePressEvent(e); }

void CButtonST::leaveEvent(QEvent* e) {
    QPushButton::leaveEvent(e);
    EndHover();
}

void CButtonST::focusOutEvent(QFocusEvent* e) {
    QPushButton::focusOutEvent(e);
    EndHover();
}

void CButtonST::changeEvent(QEvent* e) {
    QPushButton::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && !isActiveWindow())
        EndHover();
    // Disabled itself (not through its window): the focus moves on.
    if (e->type() == QEvent::EnabledChange && !isEnabled() && testAttribute(Qt::WA_ForceDisabled)) {
        // The focus moves before hover ends, so the disabled button does not keep it.
        FocusNextControl();
        EndHover();
    }
}

void CButtonST::FocusNextControl() {
    QWidget* top = window();
    // Walks the focus chain once round, stopping when it comes back to this button.
    for (QWidget* next = nextInFocusChain(); next && next != this; next = next->nextInFocusChain()) {
        // Takes the first widget of the same top-level window, other than the window itself, that
        // is enabled, visible within it and accepts Tab focus; with none, the parent gets the
        // focus.
        if (next->window() == top && next != top && next->isEnabled() && next->isVisibleTo(top) &&
            (next->focusPolicy() & Qt::TabFocus)) {
            next->setFocus(Qt::TabFocusReason);
            return;
        }
    }
    if (parentWidget())
        parentWidget()->setFocus(Qt::OtherFocusReason);
}

// ---------------------------------------------------------------- painting

void CButtonST::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // isDown() is the selected state, so a check box held down shows pressed even while unchecked.
    m_logic.paint = m_logic.PaintState(isDown(), hasFocus(), !isEnabled());
    QRect item = rect();
    DrawBackground(p, item);
    DrawBorder(p, item);
    if (!text().isEmpty())
        DrawCaption(p, text(), item);
    if (m_logic.paint.focused && (!m_logic.flat || m_logic.focusWhenFlat))
        DrawFocusRect(p, rect().adjusted(3, 3, -3, -3));
}

void CButtonST::DrawBackground(QPainter& p, QRect& rect) {
    // A non-flat button that has the focus or is the default gets a black outer line, and the
    // later parts shrink by one pixel on each side.
    if (!m_logic.flat && (m_logic.paint.focused || isDefault())) {
        FrameRect(p, rect, 0x000000);
        rect.adjust(1, 1, -1, -1);
    }
    FillSolidRect(p, rect, m_logic.BackColour(m_logic.paint));
}

void CButtonST::DrawBorder(QPainter& p, QRect& rect) {
    const uint32_t highlight = GetSysColour(syscolour::kBtnHighlight);
    const uint32_t shadow = GetSysColour(syscolour::kBtnShadow);
    // Pressed: a plain shadow frame when not flat, a sunken edge when flat with drawBorder.
    if (m_logic.paint.pressed) {
        if (!m_logic.flat)
            FrameRect(p, rect, shadow);
        else if (m_logic.drawBorder)
            Draw3dRect(p, rect, shadow, highlight);
        return;
    }
    if (m_logic.flat) {
        if (m_logic.hover && m_logic.drawBorder)
            Draw3dRect(p, rect, highlight, shadow);
        return;
    }
    // r and b are one past the right and bottom pixels: a rect at x 0, width 100 gives r 100, so r
    // - 1 is the last column.
    const int l = rect.left(), t = rect.top(), r = l + rect.width(), b = t + rect.height();
    // Light outer and inner lines along left and top, then dark outer and inner lines along bottom
    // and right, giving a raised edge.
    Polyline(p, {{l, b - 1}, {l, t}, {r, t}}, highlight);
    Polyline(p, {{l + 1, b - 1}, {l + 1, t + 1}, {r, t + 1}}, GetSysColour(syscolour::k3dLight));
    Polyline(p, {{l, b - 1}, {r - 1, b - 1}, {r - 1, t - 1}}, GetSysColour(syscolour::k3dDkShadow));
    Polyline(p, {{l + 1, b - 2}, {r - 2, b - 2}, {r - 2, t}}, shadow);
}

void CButtonST::DrawCaption(QPainter& p, const QString& text, QRect caption) {
    const ButtonPaintState& state = m_logic.paint;
    // Check boxes show pressed while checked, so only other buttons shift the caption, by
    // pressedOffset, (1, 1) by default.
    if (state.pressed && !m_logic.isCheckBox)
        caption.translate(m_logic.pressedOffset);
    // The text's block, wrapped to the caption's width, centred in it.
    constexpr int kFlags = Qt::TextWordWrap | Qt::AlignHCenter | Qt::TextShowMnemonic;
    const QSize size = p.fontMetrics().boundingRect(caption, kFlags, text).size();
    // A caption 100 wide with a text block 60 wide starts the block 20 pixels in.
    const QRect centred(caption.left() + (caption.width() - size.width()) / 2,
                        caption.top() + (caption.height() - size.height()) / 2, size.width(), size.height());
    auto draw = [&](const QRect& where, uint32_t colour) {
        p.setPen(platform::ToQColor(colour));
        p.drawText(where, kFlags, text);
    };
    if (!state.disabled) {
        draw(centred, m_logic.TextColour(state));
        return;
    }
    // Disabled text is embossed: the highlight one pixel down and right, then the shadow at the
    // centred place on top.
    draw(centred.translated(1, 1), GetSysColour(syscolour::kBtnHighlight));
    draw(centred, GetSysColour(syscolour::kBtnShadow));
}
