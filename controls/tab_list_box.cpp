/*
 * Shows a TabListRows model as a scrolling list built on RowView. RowView's hooks for row count,
 * current row, selection and painting are answered from m_rows, which owns the texts, keys and
 * selected index. Tab stops are kept twice: in dialog units as given, and in pixels. FontChanged
 * recomputes the pixels and the row height whenever the font or the units change. Each change to
 * the rows goes through RowsChanged, so the view refreshes after every AddRow, ResetContent or
 * SetRows.
 */
#include "controls/tab_list_box.h"

#include "controls/paint_helpers.h"
#include "controls/sys_colours.h"
#include "platform/dc.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTextOption>

namespace {

constexpr int kTextMargin = 2;

// The font's average character width as dialogs measure it: the width of
// the 52 letters over 52, rounded.
int DialogBaseUnit(const QFontMetrics& metrics) {
    const int letters = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // letters / 26 is twice the average width, and adding 1 before halving rounds it. For example,
    // 52 letters 320 pixels wide give 320 / 26 = 12, then (12 + 1) / 2 = 6, which is 6.15 rounded.
    return (letters / 26 + 1) / 2;
}

}  // namespace

CTabListBox::CTabListBox(QWidget* parent)
    : RowView(parent),
      m_text(GetSysColour(syscolour::kMenuText)),
      m_back(GetSysColour(syscolour::kWindow)),
      m_selText(GetSysColour(syscolour::kHighlightText)),
      m_selBack(GetSysColour(syscolour::kHighlight)) {
    FontChanged();
}

void CTabListBox::SetTabStops(std::vector<int> dialogUnits) {
    m_tabUnits = std::move(dialogUnits);
    FontChanged();
}

void CTabListBox::SetColours(uint32_t text, uint32_t back, uint32_t selText, uint32_t selBack) {
    m_text = text;
    m_back = back;
    m_selText = selText;
    m_selBack = selBack;
    viewport()->update();
}

void CTabListBox::FontChanged() {
    const QFontMetrics metrics(font());
    m_tabPixels = TabStopPixels(m_tabUnits, DialogBaseUnit(metrics));
    SetRowHeight(metrics.height() + 2);
}

void CTabListBox::changeEvent(QEvent* e) {
    RowView::changeEvent(e);
    if (e->type() == QEvent::FontChange)
        FontChanged();
}

void CTabListBox::AddRow(const char* text, const char* key) {
    m_rows.AddRow(text ? text : "", key ? key : "");
    RowsChanged();
}

void CTabListBox::ResetContent() {
    m_rows.Clear();
    RowsChanged();
}

void CTabListBox::SetRows(std::vector<TabListRows::Row> rows) {
    m_rows.SetRows(std::move(rows));
    RowsChanged();
}

void CTabListBox::SetCurSel(int row) {
    m_rows.Select(row);
    EnsureRowVisible(m_rows.SelectedRow());
    viewport()->update();
}

void CTabListBox::mouseDoubleClickEvent(QMouseEvent* e) {
    // Only a left double click on a row counts. Another button, or a point where RowAt gives a
    // negative row, is swallowed with no signal.
    const int row = e->button() == Qt::LeftButton ? RowAt(e->position().toPoint()) : -1;
    if (row >= 0) {
        MoveCurrentRow(row);
        emit rowDoubleClicked(row);
    }
    e->accept();
}

void CTabListBox::PaintRow(QPainter& p, int row, const QRect& rect) {
    const bool selected = row == m_rows.SelectedRow();
    FillSolidRect(p, rect, selected ? m_selBack : m_back);
    QTextOption option(Qt::AlignLeft | Qt::AlignVCenter);
    option.setWrapMode(QTextOption::NoWrap);
    QList<QTextOption::Tab> tabs;
    for (int stop : m_tabPixels)
        tabs.append(QTextOption::Tab(stop - kTextMargin, QTextOption::LeftTab));
    option.setTabs(tabs);
    p.setFont(font());
    p.setPen(platform::ToQColor(selected ? m_selText : m_text));
    // Latin-1 maps each byte of the stored text to one character, so any byte shows as itself.
    p.drawText(QRectF(rect.adjusted(kTextMargin, 0, 0, 0)), QString::fromLatin1(m_rows.Text(row)), option);
}
