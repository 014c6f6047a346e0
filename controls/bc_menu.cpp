/*
 * Keeps one BCMenuData record per QMenu action, in the same order, and installs a proxy style that
 * sends the measuring and painting of owner-drawn items back to the menu. initStyleOption notes
 * the action Qt is about to handle, and StyledItem turns it into its record for the style. Changes
 * made through BCMenu's own methods raise m_updating so actionEvent leaves the records alone,
 * while direct changes to the QMenu are folded in by SyncWithMenu. LoadMenu turns a flat template
 * into nested popups.
 */
#include "controls/bc_menu.h"

#include "controls/paint_helpers.h"
#include "controls/sys_colours.h"

#include <QActionEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QScopedValueRollback>
#include <QStyleOptionMenuItem>
#include <algorithm>

int BCMenu::s_drawModeOther = 0;

namespace {

// The menus' own style: owner-drawn items are measured and painted by their
// menu, the frame is the classic raised edge around the menu colour.
class BCMenuStyle : public QProxyStyle {
public:
    // For PE_FrameMenu, three one-pixel rings are drawn, each inset by one, and together they fill
    // this width.
    static constexpr int kFrameWidth = 3;

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override {
        // Any other widget, or an item with no owner-drawn record, falls through to the base
        // style.
        if (type == CT_MenuItem)
            if (const BCMenu* menu = qobject_cast<const BCMenu*>(widget))
                if (const BCMenuData* item = menu->StyledItem()) {
                    const QSize measured = menu->MeasureItem(*item);
                    // An empty size would give the item no room at all.
                    return QSize(std::max(1, measured.width()), measured.height());
                }
        return QProxyStyle::sizeFromContents(type, option, size, widget);
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        if (element == CE_MenuItem)
            if (const BCMenu* menu = qobject_cast<const BCMenu*>(widget))
                if (const BCMenuData* item = menu->StyledItem()) {
                    // Without a menu-item option, the item is drawn as unchecked.
                    const auto* menuItem = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
                    MenuItemDraw draw;
                    draw.rcItem = option->rect;
                    draw.data = item;
                    if (option->state & State_Selected)
                        draw.itemState |= kOdsSelected;
                    if (!(option->state & State_Enabled))
                        draw.itemState |= kOdsGrayed;
                    if (menuItem && menuItem->checkType != QStyleOptionMenuItem::NotCheckable && menuItem->checked)
                        draw.itemState |= kOdsChecked;
                    draw.radioCheck = menuItem && menuItem->checkType == QStyleOptionMenuItem::Exclusive;
                    menu->DrawItem(*painter, draw);
                    return;
                }
        QProxyStyle::drawControl(element, option, painter, widget);
    }

    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        if (qobject_cast<const BCMenu*>(widget)) {
            if (metric == PM_MenuPanelWidth)
                return kFrameWidth;
            // With no margins, owner-drawn items reach the frame on every side.
            if (metric == PM_MenuHMargin || metric == PM_MenuVMargin)
                return 0;
        }
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        if (qobject_cast<const BCMenu*>(widget)) {
            if (element == PE_PanelMenu) {
                FillSolidRect(*painter, option->rect, GetSysColour(syscolour::kMenu));
                return;
            }
            if (element == PE_FrameMenu) {
                const QRect r = option->rect;
                Draw3dRect(*painter, r, GetSysColour(syscolour::k3dLight), GetSysColour(syscolour::k3dDkShadow));
                Draw3dRect(*painter, r.adjusted(1, 1, -1, -1), GetSysColour(syscolour::kBtnHighlight),
                           GetSysColour(syscolour::kBtnShadow));
                FrameRect(*painter, r.adjusted(2, 2, -2, -2), GetSysColour(syscolour::kMenu));
                return;
            }
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
};

// An enabled, unchecked action gives 0, and only these two state bits are carried over to a
// record.
unsigned StateFlagsOf(const QAction* action) {
    return (action->isEnabled() ? 0u : kMfGrayed) | (action->isChecked() ? kMfChecked : 0u);
}

}  // namespace

uint32_t LightenColor(uint32_t colour, double factor) {
    uint32_t result = 0;
    for (int shift : {0, 8, 16}) {
        const int c = static_cast<int>((colour >> shift) & 0xFF);
        result |= static_cast<uint32_t>(static_cast<int>(c + (255 - c) * factor) & 0xFF) << shift;
    }
    return result;
}

void AlignAcceleratorTexts(std::vector<QString>& texts, const std::function<int(const QString&)>& width) {
    auto beforeTab = [](const QString& text) {
        const qsizetype tab = text.indexOf(QLatin1Char('\t'));
        return tab < 0 ? text : text.left(tab);
    };
    int widest = 0;
    for (const QString& text : texts)
        widest = std::max(widest, width(beforeTab(text) + QLatin1Char(' ')));
    for (QString& text : texts) {
        const qsizetype tab = text.indexOf(QLatin1Char('\t'));
        if (tab < 0)
            continue;
        QString head = text.left(tab);
        for (int headWidth = width(head); headWidth < widest;) {
            const QString longer = head + QLatin1Char(' ');
            const int longerWidth = width(longer);
            // Ends the padding when a blank adds no width, which would otherwise loop for ever.
            if (longerWidth <= headWidth)
                break;
            head = longer;
            headWidth = longerWidth;
        }
        text = head + text.mid(tab);
    }
}

// ---------------------------------------------------------------- BCMenu

BCMenu::BCMenu(QWidget* parent) : QMenu(parent), m_font(SysMenuFont()) {
    auto* style = new BCMenuStyle;
    // setStyle does not take ownership, so this parent link is what deletes the style with the
    // menu.
    style->setParent(this);
    setStyle(style);
    // This is the same font as m_font, so Qt's layout and MeasureItem measure alike.
    setFont(m_font);
}

BCMenu::~BCMenu() { DestroyMenu(); }

bool BCMenu::LoadMenu(unsigned id) {
    const std::span<const MenuTemplateItem> items = FindMenuTemplate(id);
    // Returning before DestroyMenu is what leaves the menu untouched when the template is missing.
    if (items.empty())
        return false;
    DestroyMenu();

    // The open levels: a level ends when its last item has been read, or,
    // when its last item is a popup, when that popup's level ends.
    struct Level {
        BCMenu* menu;
        bool ending;
    };
    // A stack of open menus, since the template gives its nesting only by kMfEnd marks. Example:
    // for File popup, Open, Exit|End, Help popup|End, About|End, Exit closes File's level, Help
    // marks the top level as ending, and About closes Help and then the top level.
    std::vector<Level> levels{{this, false}};
    for (const MenuTemplateItem& item : items) {
        if (levels.empty())
            break;
        const QString text = QString::fromUtf8(item.text);
        // kMfEnd is a template marker only and is not kept in the record.
        const unsigned flags = item.flags & ~kMfEnd;
        if (item.flags & kMfPopup) {
            // A popup that ends its level cannot close it yet, because its own items follow. The
            // level is only marked here and closes in the loop below once the popup's level does.
            if (item.flags & kMfEnd)
                levels.back().ending = true;
            auto* popup = new BCMenu(levels.back().menu);
            // Popups take over this menu's image column size, which MeasureItem and the draw code
            // use.
            popup->m_iconWidth = m_iconWidth;
            popup->m_iconHeight = m_iconHeight;
            levels.back().menu->AppendOwnerDrawItem(text, flags, 0, popup);
            levels.push_back({popup, false});
            continue;
        }
        levels.back().menu->AppendOwnerDrawItem(text, flags, item.id);
        if (item.flags & kMfEnd)
            levels.back().ending = true;
        while (!levels.empty() && levels.back().ending) {
            levels.back().menu->AlignAccelerators();
            levels.pop_back();
        }
    }
    // Dropping kMfOwnerDraw makes StyledItem return null for top-level items, so the base style
    // measures and draws them.
    for (const auto& record : m_items)
        record->flags = record->popup ? kMfByPosition | kMfPopup : kMfByPosition;
    // From now on, AppendOwnerDrawItem makes this menu's popup items plain again.
    m_loadedFromResource = true;
    return true;
}

void BCMenu::DestroyMenu() {
    // Removing actions raises action events, and the flag keeps SyncWithMenu from rebuilding the
    // records meanwhile.
    QScopedValueRollback<bool> updating(m_updating, true);
    m_items.clear();
    // A popup takes its own item along when it goes.
    for (auto it = m_subMenus.rbegin(); it != m_subMenus.rend(); ++it)
        delete *it;
    m_subMenus.clear();
    clear();
    m_loadedFromResource = false;
    // The action it pointed to is gone, so StyledItem must not look it up.
    m_styledAction = nullptr;
}

QAction* BCMenu::AppendOwnerDrawItem(const QString& text, unsigned flags, unsigned id, BCMenu* popup) {
    QScopedValueRollback<bool> updating(m_updating, true);
    // A separator keeps only kMfByPosition of the caller's flags, so it is never greyed or
    // checked.
    if (!popup && id == 0)
        flags = (flags & kMfByPosition) | kMfSeparator | kMfOwnerDraw;
    else
        flags |= kMfOwnerDraw;
    if (popup) {
        flags |= kMfPopup;
        // Passing the window flags keeps the popup a popup window; setParent with only a parent
        // resets them.
        popup->setParent(this, popup->windowFlags());
        m_subMenus.push_back(popup);
    }
    auto record = std::make_unique<BCMenuData>();
    record->text = text;
    record->flags = flags;
    record->id = popup ? 0 : id;
    record->popup = popup;
    m_items.push_back(std::move(record));

    QAction* action = nullptr;
    if (flags & kMfSeparator) {
        action = addSeparator();
    } else if (popup) {
        popup->setTitle(text);
        action = addMenu(popup);
    } else {
        action = addAction(text);
        // SyncWithMenu reads this id back to match the action to its record.
        action->setData(id);
    }
    action->setEnabled(!(flags & (kMfGrayed | kMfDisabled)));
    if (flags & kMfChecked) {
        action->setCheckable(true);
        action->setChecked(true);
    }
    if (m_loadedFromResource)
        MakeTopLevelPlain();
    return action;
}

void BCMenu::MakeTopLevelPlain() {
    for (const auto& record : m_items)
        if (record->popup)
            record->flags = kMfByPosition | kMfPopup;
}

BCMenu* BCMenu::GetSubMenu(int position) const {
    const QList<QAction*> items = actions();
    if (position < 0 || position >= items.size())
        return nullptr;
    // The position counts actions, not records, and the result is also null when the submenu is a
    // plain QMenu.
    return qobject_cast<BCMenu*>(items[position]->menu());
}

const BCMenuData* BCMenu::Item(int position) const {
    return position >= 0 && position < ItemCount() ? m_items[static_cast<size_t>(position)].get() : nullptr;
}

uint32_t BCMenu::FindMenuChar(unsigned ch, unsigned flags, QMenu* menu) {
    auto* bc = qobject_cast<BCMenu*>(menu);
    if (!bc || !(flags & kMfPopup))
        return 0;
    const char32_t character = ch;
    // Typing 'X' gives "&x", which matches "E&xit"; the answer for position 2 is 0x00020002.
    const QString key = (QLatin1Char('&') + QString::fromUcs4(&character, 1)).toLower();
    // The records are in step with the items (actionEvent).
    for (size_t position = 0; position < bc->m_items.size(); ++position)
        if (bc->m_items[position]->text.toLower().contains(key))
            return MakeMenuCharResult(static_cast<unsigned>(position), kMncExecute);
    return 0;
}

void BCMenu::SyncWithMenu() {
    QScopedValueRollback<bool> updating(m_updating, true);
    // Marks are cleared first so that each record can be taken at most once in this pass.
    for (const auto& record : m_items)
        record->synced = false;
    // The first unused record that matches, taken out of m_items.
    auto take = [this](auto matches) -> std::unique_ptr<BCMenuData> {
        // Taken slots are left null in m_items, hence the null test.
        for (auto& record : m_items)
            if (record && !record->synced && matches(*record)) {
                record->synced = true;
                return std::move(record);
            }
        return nullptr;
    };
    std::vector<std::unique_ptr<BCMenuData>> synced;
    for (QAction* action : actions()) {
        const unsigned state = StateFlagsOf(action);
        std::unique_ptr<BCMenuData> record;
        if (QMenu* popup = action->menu()) {
            record = take([popup](const BCMenuData& r) { return r.popup == popup; });
            if (!record) {
                record = std::make_unique<BCMenuData>();
                record->text = action->text();
                record->flags = state | kMfByPosition | kMfOwnerDraw | kMfPopup;
                record->popup = popup;
            }
        } else if (action->isSeparator()) {
            record = take([](const BCMenuData& r) { return (r.flags & kMfSeparator) != 0; });
            if (!record) {
                record = std::make_unique<BCMenuData>();
                record->flags = state | kMfByPosition | kMfOwnerDraw | kMfSeparator;
            }
        } else {
            // An action added without data gives id 0.
            const unsigned id = action->data().toUInt();
            record = take([id](const BCMenuData& r) { return !r.popup && !(r.flags & kMfSeparator) && r.id == id; });
            if (!record) {
                record = std::make_unique<BCMenuData>();
                record->id = id;
                record->text = action->text();
            } else if (!action->text().isEmpty()) {
                record->text = action->text();
            }
            // The action's state replaces the record's flags, which also makes a plain top-level
            // command owner-drawn again.
            record->flags = state | kMfByPosition | kMfOwnerDraw;
        }
        record->synced = true;
        synced.push_back(std::move(record));
    }
    m_items = std::move(synced);
}

void BCMenu::AlignAccelerators() {
    std::vector<QString> texts;
    for (const auto& record : m_items)
        texts.push_back(record->text);
    const QFontMetrics metrics(m_font);
    AlignAcceleratorTexts(texts, [&metrics](const QString& text) { return metrics.horizontalAdvance(text); });
    QScopedValueRollback<bool> updating(m_updating, true);
    // Texts and actions are paired by index, and setText here is covered by m_updating.
    const QList<QAction*> items = actions();
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (texts[i] == m_items[i]->text)
            continue;
        m_items[i]->text = texts[i];
        if (static_cast<qsizetype>(i) < items.size())
            items[static_cast<qsizetype>(i)]->setText(texts[i]);
    }
}

QSize BCMenu::MeasureItem(const BCMenuData& item) const {
    const int margin = IsFlatStyle() ? 7 : 4;
    if (item.flags & kMfSeparator)
        return QSize(0, std::max(kSysMenuLineHeight / 2, (m_iconHeight + margin) / 2));
    const int textWidth = QFontMetrics(m_font).horizontalAdvance(item.text);
    // With the default 16-pixel icon width, this is text + 31 in the flat look and text + 33 in
    // the classic look.
    const int width = IsFlatStyle() ? m_iconWidth + textWidth + margin + 8 : textWidth + 2 * m_iconWidth + 1;
    return QSize(width, std::max(kSysMenuLineHeight, margin + m_iconHeight));
}

const BCMenuData* BCMenu::StyledItem() const {
    if (!m_styledAction)
        return nullptr;
    // indexOf gives -1 for an action no longer in the menu, which Item turns into null.
    const qsizetype position = actions().indexOf(m_styledAction);
    const BCMenuData* item = Item(static_cast<int>(position));
    return item && (item->flags & kMfOwnerDraw) ? item : nullptr;
}

void BCMenu::initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const {
    QMenu::initStyleOption(option, action);
    // The menu prepares each item's option just before it measures or
    // draws that item: what the style is about to work on.
    m_styledAction = action;
}

void BCMenu::actionEvent(QActionEvent* e) {
    // The base class runs first so that actions() already shows the change when SyncWithMenu reads
    // it.
    QMenu::actionEvent(e);
    // A removed action would otherwise leave StyledItem pointing at a dead object.
    if (m_styledAction == e->action() && e->type() == QEvent::ActionRemoved)
        m_styledAction = nullptr;
    // Items added, removed or changed on the QMenu itself.
    if (!m_updating)
        SyncWithMenu();
}

void BCMenu::keyPressEvent(QKeyEvent* e) {
    const QString typed = e->text();
    const bool plain = !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    // Shortcuts, non-printable keys and multi-character input keep the QMenu's own handling.
    if (!plain || typed.size() != 1 || !typed[0].isPrint()) {
        QMenu::keyPressEvent(e);
        return;
    }
    const uint32_t answer = FindMenuChar(typed[0].unicode(), kMfPopup, this);
    if ((answer >> 16) == kMncExecute) {
        // Executing an item is choosing it with Enter.
        setActiveAction(actions().value(static_cast<qsizetype>(answer & 0xFFFF)));
        // A synthetic Return lets QMenu trigger the action just made active.
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QMenu::keyPressEvent(&enter);
    }
    // The key is accepted even when no item matched, so a plain letter never reaches QMenu's own
    // mnemonic search.
    e->accept();
}
