// The category list box as a widget: its expanders and check boxes under
// the mouse and Space, the posted check changes, and what it paints.
#include "common/messages.h"
#include "controls/cat_list_box.h"
#include "controls/sys_colours.h"
#include "platform/dc.h"
#include "platform/window_message.h"
#include "support/test_output.h"

#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace {

uint32_t Px(const QImage& image, QPoint at) { return platform::FromQColor(QColor(image.pixel(at))); }

// Where the signs of an expander cross.
QPoint Middle(const QRect& box) { return QPoint(box.left() + box.width() / 2, box.top() + box.height() / 2); }

// The parent window: records the check changes posted to it.
class Parent : public QWidget {
public:
    std::vector<std::pair<uintptr_t, intptr_t>> changes;

protected:
    bool event(QEvent* e) override {
        if (e->type() == static_cast<QEvent::Type>(msg::WM_CATEGORY_CHECK_CHANGED)) {
            const auto& m = static_cast<platform::WindowMessageEvent*>(e)->message;
            changes.emplace_back(m.wParam, m.lParam);
            return true;
        }
        return QWidget::event(e);
    }
};

class CatListBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        parent = std::make_unique<Parent>();
        parent->resize(260, 240);
        box = new CCatListBox(parent.get());
        box->setGeometry(10, 10, 240, 220);
        box->SetNotify(true);
        for (const char* airway : {"A1", "B2", "G3"})
            box->AddItem("Low Airways", airway, 1);
        box->AddItem("SID", "BOLD1A", 0);
        box->AddItem("SID", "CAT3C", 2);
        parent->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(parent.get()));
    }
    QPoint BoxCentre(int row) const {
        return box->Rows().BoxRect(row, box->RowRect(row)).center();
    }
    QPoint Text(int row) const { return box->RowRect(row).center(); }
    void Click(QPoint at) { QTest::mouseClick(box->viewport(), Qt::LeftButton, Qt::NoModifier, at); }

    std::unique_ptr<Parent> parent;
    CCatListBox* box = nullptr;
};

TEST_F(CatListBoxTest, ExpandersUnderTheMouse) {
    ASSERT_EQ(box->GetCount(), 2);
    Click(Text(0));
    EXPECT_EQ(box->GetCurSel(), 0) << "the text only selects";
    EXPECT_EQ(box->GetCount(), 2);
    Click(BoxCentre(0));
    EXPECT_EQ(box->GetCount(), 5) << "the expander expands";
    EXPECT_EQ(box->Rows().FindCategory("SID")->headerRow, 4);
    QTest::mouseDClick(box->viewport(), Qt::LeftButton, Qt::NoModifier, Text(4));
    EXPECT_EQ(box->GetCount(), 7) << "a double click on a header toggles it";
    QTest::mouseDClick(box->viewport(), Qt::LeftButton, Qt::NoModifier, Text(1));
    EXPECT_EQ(box->GetCount(), 7) << "not on an item";
    Click(BoxCentre(0));
    EXPECT_EQ(box->GetCount(), 4);
    EXPECT_TRUE(parent->changes.empty());
}

TEST_F(CatListBoxTest, ChecksChangeAndArePostedToTheParent) {
    box->ToggleCategory("Low Airways", true);
    box->ToggleCategory("SID", true);  // Low 0, A1 1, B2 2, G3 3, SID 4, BOLD1A 5, CAT3C 6
    Click(BoxCentre(2));
    EXPECT_EQ(box->GetItemCheck("Low Airways", 1), 0);
    Click(BoxCentre(6));  // state 2: no box
    EXPECT_EQ(box->GetItemCheck("SID", 1), 2);
    Click(Text(5));
    EXPECT_EQ(box->GetItemCheck("SID", 0), 0) << "the text only selects";
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Space);
    EXPECT_EQ(box->GetItemCheck("SID", 0), 1);
    QTest::keyClick(box, Qt::Key_Up);
    QTest::keyClick(box, Qt::Key_Space);
    EXPECT_EQ(box->GetCount(), 5) << "Space on a header collapses it";

    // Posted, not sent: they arrive once the events are processed.
    EXPECT_TRUE(QTest::qWaitFor([&] { return parent->changes.size() >= 2; }, 5000));
    EXPECT_EQ(parent->changes, (std::vector<std::pair<uintptr_t, intptr_t>>{{1, 0}, {0, 1}}));

    // With notify off nothing changes.
    box->SetNotify(false);
    box->ToggleCategory("Low Airways", true);
    Click(BoxCentre(2));
    QTest::keyClick(box, Qt::Key_Space);
    EXPECT_EQ(box->GetItemCheck("Low Airways", 1), 0);
}

TEST_F(CatListBoxTest, WhatItPaints) {
    box->ToggleCategory("Low Airways", true);
    box->SetCurSel(2);
    box->setFocus();
    QImage image = box->viewport()->grab().toImage();
    SaveTestPicture(parent->grab().toImage(), QStringLiteral("cat_list_box"));
    const QRect header = box->RowRect(0), selected = box->RowRect(2), item = box->RowRect(1);
    EXPECT_EQ(Px(image, QPoint(header.right() - 2, header.top() + 2)), 0x343434u) << "header background";
    EXPECT_EQ(Px(image, QPoint(header.right() - 2, header.bottom())), 0x202020u) << "less its last line";
    EXPECT_EQ(Px(image, QPoint(selected.right() - 4, selected.center().y())), 0x893833u);
    EXPECT_EQ(Px(image, QPoint(item.right() - 4, item.center().y())), 0x202020u);
    // The expanded header's sign is a minus: the middle row of its box is
    // drawn, the middle column above it is not.
    const QRect expander = box->Rows().BoxRect(0, header);
    const uint32_t sign = GetSysColour(syscolour::kBtnText);
    EXPECT_EQ(Px(image, Middle(expander)), sign);
    EXPECT_NE(Px(image, Middle(expander) - QPoint(0, 3)), sign);
    const QRect sid = box->Rows().BoxRect(4, box->RowRect(4));
    EXPECT_EQ(Px(image, Middle(sid) - QPoint(0, 3)), sign) << "collapsed: a plus";
    // A checked box has its tick, an unchecked one is white inside.
    EXPECT_EQ(Px(image, box->Rows().BoxRect(1, item).center()), sign);
    box->SetItemCheck("Low Airways", 0, 0);
    image = box->viewport()->grab().toImage();
    EXPECT_EQ(Px(image, box->Rows().BoxRect(1, item).center()), GetSysColour(syscolour::kWindow));
}

}  // namespace
