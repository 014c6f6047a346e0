// The windows' context menus: ordinary menus built from their templates,
// with the templates' texts, separators and command ids, and the platform's
// rule for typed letters.
#include "controls/context_menu.h"
#include "controls/menu_templates.h"
#include "support/test_output.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The items of a menu, one line each: "text #id", "-" for a separator.
std::vector<std::string> Describe(const QMenu& menu) {
    std::vector<std::string> lines;
    for (const QAction* action : menu.actions())
        lines.push_back(action->isSeparator() ? std::string("-")
                                              : action->text().toStdString() + " #" +
                                                    std::to_string(action->data().toUInt()));
    return lines;
}

TEST(ContextMenuTest, BuiltFromTheTemplateAsAnOrdinaryMenu) {
    const struct {
        unsigned id;
        std::vector<std::string> items;
    } menus[] = {
        {kIdMenuViewContext,
         {"&Center map #32772", "&Reset Zoom #32771", "-", "&Load Sector File #32773", "-", "&About ... #16"}},
        {kIdMenuDescentContext,
         {"&Select a Runway #32774", "-", "&Normal angle ( 3\u00B0 ) #32777", "&Magnify angle ( x 2) #32775",
          "&Magnify angle ( x 4) #32776", "-", "&About ... #16"}},
        {kIdMenuPilotsContext,
         {"&Edit FP to check / amend #32783", "-", "&Expand all flight plans #32781",
          "&Collapse all flight plans #32782"}},
    };
    for (const auto& m : menus) {
        const std::unique_ptr<QMenu> menu = LoadContextMenu(m.id);
        ASSERT_NE(menu, nullptr) << m.id;
        EXPECT_STREQ(menu->metaObject()->className(), "QMenu") << m.id;
        EXPECT_EQ(Describe(*menu), m.items) << m.id;
        for (const QAction* action : menu->actions())
            EXPECT_TRUE(action->isEnabled()) << m.id;
    }
    EXPECT_EQ(LoadContextMenu(9999), nullptr);

    const std::unique_ptr<QMenu> view = LoadContextMenu(kIdMenuViewContext);
    ASSERT_NE(FindMenuCommand(*view, kCmdLoadSectorFile), nullptr);
    EXPECT_EQ(FindMenuCommand(*view, kCmdLoadSectorFile)->text(), QStringLiteral("&Load Sector File"));
    EXPECT_EQ(FindMenuCommand(*view, kCmdSelectRunway), nullptr);
}

// Shows the menu with TrackContextMenu and types `keys` once it is up;
// returns the command chosen (0 for none).  Bounded: a menu still open
// after the keys is closed.
unsigned TrackTyping(QMenu& menu, QWidget& window, std::vector<Qt::Key> keys) {
    QTimer::singleShot(0, &menu, [&menu, keys] {
        if (!QTest::qWaitForWindowExposed(&menu))
            return;
        for (Qt::Key key : keys)
            if (menu.isVisible())
                QTest::keyClick(&menu, key);
        if (menu.isVisible())
            menu.close();
    });
    return TrackContextMenu(menu, &window, QPoint(-1, -1));
}

TEST(ContextMenuTest, ALetterOfOneItemChoosesItAndASharedOneMovesBetweenItsItems) {
    QWidget window;
    window.resize(300, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const std::unique_ptr<QMenu> menu = LoadContextMenu(kIdMenuDescentContext);
    ASSERT_NE(menu, nullptr);

    EXPECT_EQ(TrackTyping(*menu, window, {Qt::Key_S}), kCmdSelectRunway);
    EXPECT_EQ(TrackTyping(*menu, window, {Qt::Key_M}), 0u) << "M is shared: nothing runs";
    EXPECT_EQ(TrackTyping(*menu, window, {Qt::Key_M, Qt::Key_Return}), kCmdMagnifyAngle2);
    EXPECT_EQ(TrackTyping(*menu, window, {Qt::Key_M, Qt::Key_M, Qt::Key_Return}), kCmdMagnifyAngle4);
    EXPECT_EQ(TrackTyping(*menu, window, {Qt::Key_Escape}), 0u);

    // The menu key opens it just inside the window's top-left corner.
    QTimer::singleShot(0, menu.get(), [&] {
        if (QTest::qWaitForWindowExposed(menu.get())) {
            EXPECT_EQ(menu->pos(), window.mapToGlobal(QPoint(5, 5)));
            menu->setActiveAction(menu->actions()[3]);
            SaveTestPicture(menu->grab().toImage(), QStringLiteral("context_menu_descent"));
        }
        menu->close();
    });
    EXPECT_EQ(TrackContextMenu(*menu, &window, QPoint(-1, -1)), 0u);
}

}  // namespace
