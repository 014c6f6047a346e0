// BCMenu::DrawItem: the classic and the flat look of a menu item.
#include "controls/bc_menu.h"
#include "controls/paint_helpers.h"
#include "controls/sys_colours.h"
#include "platform/dc.h"

#include <QPainter>
#include <algorithm>

namespace {

// The check mark with its top-left at (x, y): a tick of seven strokes
// three pixels long, or a dot six pixels across.
void DrawCheckMark(QPainter& p, int x, int y, bool dot, uint32_t colour) {
    // The dot is a filled 6 x 6 ellipse with no outline.
    if (dot) {
        p.setPen(Qt::NoPen);
        p.setBrush(platform::ToQColor(colour));
        p.drawEllipse(QRect(x, y, 6, 6));
        return;
    }
    // Column i is one pixel wide and three high, with its top at kStrokeTops[i]. The strokes step
    // down to column 2 and back up to the top at column 6, filling a 7 x 7 box.
    static constexpr int kStrokeTops[] = {2, 3, 4, 3, 2, 1, 0};
    for (int i = 0; i < 7; ++i)
        FillSolidRect(p, Ltrb(x + i, y + kStrokeTops[i], x + i + 1, y + kStrokeTops[i] + 3), colour);
}

}  // namespace

void BCMenu::DrawItem(QPainter& p, const MenuItemDraw& item) const {
    if (!item.data)
        return;
    // save and restore keep the pen, brush, font and hint changes from reaching the style's
    // painter afterwards.
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setFont(m_font);
    if (IsFlatStyle())
        DrawItemFlat(p, item);
    else
        DrawItemClassic(p, item);
    p.restore();
}

void BCMenu::DrawItemText(QPainter& p, const QRect& rect, const QString& text, uint32_t colour) const {
    // TextShowMnemonic underlines the letter after an ampersand instead of showing the ampersand.
    constexpr int kFlags = Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextShowMnemonic;
    p.setPen(platform::ToQColor(colour));
    const qsizetype tab = text.indexOf(QLatin1Char('\t'));
    p.drawText(rect, kFlags | Qt::AlignLeft, tab < 0 ? text : text.left(tab));
    // The accelerator is right-aligned m_iconWidth short of the item's right edge.
    if (tab >= 0)
        p.drawText(rect.adjusted(0, 0, -m_iconWidth, 0), kFlags | Qt::AlignRight, text.mid(tab + 1));
}

void BCMenu::DrawItemClassic(QPainter& p, const MenuItemDraw& item) const {
    const QRect& rc = item.rcItem;
    // r and b lie one past the last pixel, unlike QRect::right() and bottom().
    const int l = rc.left(), t = rc.top(), r = l + rc.width(), b = t + rc.height();
    const uint32_t background = GetSysColour(syscolour::kMenu);
    FillSolidRect(p, rc, background);
    if (item.data->flags & kMfSeparator) {
        // The line's top is at the item's middle, so a 9-pixel item at t = 0 gets it at row 4.
        DrawEtchedTop(p, Ltrb(l, t + (b - t) / 2, r, b));
        return;
    }
    const bool selected = item.itemState & kOdsSelected;
    const bool grayed = item.itemState & kOdsGrayed;
    const bool checked = item.itemState & kOdsChecked;
    uint32_t textColour = GetSysColour(syscolour::kMenuText);
    if (selected) {
        // A checked item's highlight starts right of its check box, leaving the box on its own
        // colour.
        FillSolidRect(p, Ltrb(checked ? l + m_iconWidth + 5 : l, t, r, b), GetSysColour(syscolour::kHighlight));
        textColour = GetSysColour(syscolour::kHighlightText);
    }
    if (checked) {
        // With a 19-pixel item and the default 15-pixel icon height, dy is 0, so the box runs from
        // t + 2 to t + 17.
        const int dy = std::max(0, (b - t - m_iconHeight - 4) / 2);
        const QRect box = Ltrb(l + 1, t + dy + 2, l + m_iconWidth + 1, t + dy + 2 + m_iconHeight);
        FillSolidRect(p, box, selected ? background : LightenColor(background, 0.6));
        DrawCheckMark(p, box.left() + (item.radioCheck ? 5 : 4), box.top() + 4, item.radioCheck,
                      GetSysColour(syscolour::kMenuText));
    }
    const QRect textRect = Ltrb(l + m_iconWidth + 9, t - 1, r, b - 1);
    if (!grayed) {
        DrawItemText(p, textRect, item.data->text, textColour);
    } else if (selected) {
        // A greyed but selected item has its text in the menu colour on the highlight.
        DrawItemText(p, textRect, item.data->text, background);
    } else {
        // The emboss is a highlight copy one pixel down and to the right, with the grey text drawn
        // over it.
        DrawItemText(p, textRect.translated(1, 1), item.data->text, GetSysColour(syscolour::kBtnHighlight));
        DrawItemText(p, textRect, item.data->text, GetSysColour(syscolour::kGrayText));
    }
}

void BCMenu::DrawItemFlat(QPainter& p, const MenuItemDraw& item) const {
    const QRect& rc = item.rcItem;
    const int l = rc.left(), t = rc.top(), r = l + rc.width(), b = t + rc.height();
    // With the default icon width, the column is 23 pixels wide.
    const int columnWidth = m_iconWidth + 7;
    const QRect column = Ltrb(l, t, l + columnWidth, b);
    const uint32_t columnColour = LightenColor(GetSysColour(syscolour::kBtnFace), 0.25);
    const uint32_t window = GetSysColour(syscolour::kWindow);
    if (item.data->flags & kMfSeparator) {
        FillSolidRect(p, rc, window);
        DrawEtchedTop(p, Ltrb(l + columnWidth + 7, t + (b - t) / 2, r, b));
        FillSolidRect(p, column, columnColour);
        return;
    }
    // A greyed item is never shown selected.
    const bool grayed = item.itemState & kOdsGrayed;
    const bool selected = (item.itemState & kOdsSelected) && !grayed;
    const uint32_t highlight = GetSysColour(syscolour::kHighlight);
    const uint32_t selection = LightenColor(highlight, 0.85);
    if (selected) {
        FillSolidRect(p, rc, selection);
        FrameRect(p, rc, highlight);
    } else {
        FillSolidRect(p, rc, window);
        FillSolidRect(p, column, columnColour);
    }
    if (item.itemState & kOdsChecked) {
        // A 16 x 16 box in the middle of the column.
        const int dx = std::max(0, static_cast<int>((columnWidth - 16 + 1) * 0.5));
        const int dy = std::max(0, static_cast<int>((b - t - 16 + 1) * 0.5));
        const QRect box = Ltrb(l + dx, t + dy, l + dx + 16, t + dy + 16);
        FillSolidRect(p, box, selection);
        FrameRect(p, box, highlight);
        DrawCheckMark(p, box.left() + 5, box.top() + 4, item.radioCheck, GetSysColour(syscolour::kMenuText));
    }
    const uint32_t textColour =
        grayed ? LightenColor(GetSysColour(syscolour::kGrayText), 0.4) : GetSysColour(syscolour::kMenuText);
    // With default sizes, the text starts 31 pixels right of the item's left edge.
    DrawItemText(p, Ltrb(l + columnWidth + 8, t - 1, r, b - 1), item.data->text, textColour);
}
