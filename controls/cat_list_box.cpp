/*
 * Draws and drives the category list: mouse and key input goes to CatListRows, which changes
 * checks and expansion, and each change repaints, through RowsChanged where the set of rows
 * changes. Check changes come back from the rows through onCheckChanged, which repaints and posts
 * the notification to the parent widget. The RowView overrides expose the rows' count and
 * selection and paint one row at a time.
 */
#include "controls/cat_list_box.h"

#include "common/messages.h"
#include "controls/paint_helpers.h"
#include "controls/sys_colours.h"
#include "platform/dc.h"
#include "platform/window_message.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace {

// Fixed colours in 0x00BBGGRR, independent of the system palette, unlike the frames and check
// boxes.
constexpr uint32_t kSelectedBack = 0x893833;
constexpr uint32_t kRowBack = 0x202020;
constexpr uint32_t kHeaderBack = 0x343434;
constexpr uint32_t kDisabledText = 0x808080;
constexpr uint32_t kText = 0xFAC8C8;

// The raised frame of a push button, its face filled.
void DrawPushFrame(QPainter& p, const QRect& box) {
    FillSolidRect(p, box, GetSysColour(syscolour::kBtnFace));
    Draw3dRect(p, box, GetSysColour(syscolour::k3dLight), GetSysColour(syscolour::k3dDkShadow));
    Draw3dRect(p, box.adjusted(1, 1, -1, -1), GetSysColour(syscolour::kBtnHighlight),
               GetSysColour(syscolour::kBtnShadow));
}

// A flat check box: a one-pixel frame, a white square, and when checked a
// tick of three-pixel strokes.
void DrawFlatCheck(QPainter& p, const QRect& box, bool checked) {
    FillSolidRect(p, box, GetSysColour(syscolour::kWindow));
    FrameRect(p, box, GetSysColour(syscolour::kBtnShadow));
    if (!checked)
        return;
    const QColor tick = platform::ToQColor(GetSysColour(syscolour::kBtnText));
    // Centres the 7-pixel-wide tick: a 13-pixel box gives x0 = left + 3.
    const int x0 = box.left() + (box.width() - 7) / 2, y0 = box.top() + (box.height() - 7) / 2;
    // Down two, then up four, each column three pixels tall.
    const int drop[7] = {2, 3, 4, 3, 2, 1, 0};
    // Column i covers rows drop[i] to drop[i] + 2, so the tick's lowest point is in column 2.
    for (int i = 0; i < 7; ++i)
        p.fillRect(x0 + i, y0 + drop[i], 1, 3, tick);
}

}  // namespace

CCatListBox::CCatListBox(QWidget* parent) : RowView(parent) {
    // With notify on, SetItemCheck calls this for each check change, including those the owner
    // makes.
    m_rows.onCheckChanged = [this](int index, int state) { PostCheckChanged(index, state); };
    // At least 16 pixels: a 13-pixel font gives 16, a 17-pixel font 20.
    SetRowHeight(std::max(16, fontMetrics().height() + 3));
}

void CCatListBox::PostCheckChanged(int index, int state) {
    viewport()->update();
    // Posted, not sent: the parent handles it after the current event; without a parent nothing is
    // posted.
    if (QWidget* parent = parentWidget())
        QCoreApplication::postEvent(
            parent, new platform::WindowMessageEvent(platform::Message{
                        msg::WM_CATEGORY_CHECK_CHANGED, static_cast<uintptr_t>(index), static_cast<intptr_t>(state)}));
}

void CCatListBox::changeEvent(QEvent* e) {
    RowView::changeEvent(e);
    if (e->type() == QEvent::FontChange)
        SetRowHeight(std::max(16, fontMetrics().height() + 3));
}

// ---------------------------------------------------------------- operations

void CCatListBox::SetNotify(bool notify) {
    m_rows.notify = notify;
    viewport()->update();
}

int32_t CCatListBox::AddCategory(const char* name) {
    const int32_t result = m_rows.AddCategory(name);
    RowsChanged();
    return result;
}

int CCatListBox::AddItem(const char* category, const char* text, int check) {
    const int index = m_rows.AddItem(category, text, check);
    RowsChanged();
    return index;
}

void CCatListBox::ResetContent() {
    m_rows.ResetContent();
    RowsChanged();
}

int32_t CCatListBox::SetItemCheck(const char* category, int index, int state) {
    const int32_t result = m_rows.SetItemCheck(category, index, state);
    viewport()->update();
    return result;
}

void CCatListBox::ToggleCategory(const char* category, bool expand) {
    m_rows.ToggleCategory(category, expand);
    RowsChanged();
}

void CCatListBox::SetCurSel(int row) {
    m_rows.Select(row);
    EnsureRowVisible(m_rows.SelectedRow());
    viewport()->update();
}

// ---------------------------------------------------------------- mouse and keys

void CCatListBox::mousePressEvent(QMouseEvent* e) {
    const int row = RowAt(e->position().toPoint());
    // Only a left press inside the expander or check box of a row in range acts: it selects and
    // toggles that row, and the base still handles the press.
    if (e->button() == Qt::LeftButton && m_rows.RowCategory(row) &&
        m_rows.BoxRect(row, RowRect(row)).contains(e->position().toPoint())) {
        m_rows.Select(row);
        m_rows.ToggleRow(row);
        RowsChanged();
    }
    RowView::mousePressEvent(e);
}

void CCatListBox::mouseDoubleClickEvent(QMouseEvent* e) {
    const int row = RowAt(e->position().toPoint());
    // Anywhere on a header row, unlike a single press, which needs the expander.
    if (e->button() == Qt::LeftButton && m_rows.IsHeaderRow(row)) {
        m_rows.ToggleRow(row);
        RowsChanged();
    }
    // The double click then also reaches the base as a press.
    RowView::mousePressEvent(e);
}

void CCatListBox::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Space) {
        // ToggleRow ignores -1, so Space with nothing selected changes no row; Space is never
        // passed to the base.
        m_rows.ToggleRow(m_rows.SelectedRow());
        RowsChanged();
        return;
    }
    RowView::keyPressEvent(e);
}

// ---------------------------------------------------------------- painting

uint32_t CCatListBox::BackgroundColour() const { return kRowBack; }

void CCatListBox::PaintRow(QPainter& p, int row, const QRect& rect) {
    // Rows out of range draw nothing here.
    if (!m_rows.RowCategory(row))
        return;
    const bool enabled = isEnabled();
    // A list with noSelection, or a disabled one, shows no selected background.
    const bool selected = row == m_rows.SelectedRow() && !m_rows.noSelection && enabled;
    FillSolidRect(p, rect, selected ? kSelectedBack : kRowBack);

    const bool header = m_rows.IsHeaderRow(row);
    const QRect box = m_rows.BoxRect(row, rect);
    bool textAfterBox = header;
    if (header) {
        // The header band stops one pixel short of the bottom, leaving a line in the row colour
        // below it.
        if (!selected)
            FillSolidRect(p, rect.adjusted(0, 0, 0, -1), kHeaderBack);
        DrawPushFrame(p, box);
        const QColor sign = platform::ToQColor(GetSysColour(enabled ? syscolour::kBtnText : syscolour::kGrayText));
        const int middleX = box.left() + box.width() / 2, middleY = box.top() + box.height() / 2;
        // The minus bar crosses the middle, three pixels in from each side; a collapsed category
        // adds the vertical bar, making a plus.
        p.fillRect(QRect(QPoint(box.left() + 3, middleY), QPoint(box.left() + box.width() - 4, middleY)), sign);
        if (!m_rows.RowCategory(row)->expanded)
            p.fillRect(QRect(QPoint(middleX, box.top() + 3), QPoint(middleX, box.top() + box.height() - 4)), sign);
    } else if (m_rows.notify) {
        textAfterBox = true;
        const int check = m_rows.RowCategory(row)->items[m_rows.RowItemIndex(row)].check;
        // Items with other check values get no box, yet their text still starts after the box's
        // place.
        if (check == 0 || check == 1)
            DrawFlatCheck(p, box, check == 1);
    }

    p.setPen(platform::ToQColor(enabled ? kText : kDisabledText));
    // With a box at left 3, size 16, the text starts at x 22; otherwise three pixels in from the
    // row.
    const int x = textAfterBox ? box.left() + box.width() + 3 : rect.left() + 3;
    p.drawText(QRect(x, rect.top() + 1, std::max(0, rect.right() - x), rect.height() - 1),
               Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, QString::fromLatin1(m_rows.RowText(row).c_str()));

    if (hasFocus() && enabled && row == m_rows.SelectedRow())
        DrawFocusRect(p, rect);
}
