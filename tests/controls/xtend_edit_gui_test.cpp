// The key-forwarding edit box: Enter, Tab, Up, Down and Escape reach the
// window as commands (with the box's id and the modifiers held), every other
// key edits the text.
#include "controls/xtend_edit.h"

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <vector>

namespace {

struct Received {
    int command;
    int controlId;
    Qt::KeyboardModifiers modifiers;
};

// A window that records the commands it is posted.
class Recorder : public QWidget {
public:
    std::vector<Received> received;

protected:
    bool event(QEvent* event) override {
        if (event->type() == ForwardedKeyEvent::EventType()) {
            const auto* key = static_cast<ForwardedKeyEvent*>(event);
            received.push_back({key->command, key->controlId, key->modifiers});
            return true;
        }
        return QWidget::event(event);
    }
};

class XtendEditTest : public ::testing::Test {
protected:
    void SetUp() override {
        edit_ = new CxtendEdit(7003, &window_);
        new QLineEdit(&window_);  // where a Tab taken by the focus chain would go
        window_.show();
        window_.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
        edit_->setFocus();
        ASSERT_TRUE(edit_->hasFocus());
    }
    // The posted commands arrive when the event loop runs.
    std::vector<Received> Flush() {
        QCoreApplication::sendPostedEvents(&window_);
        return window_.received;
    }
    Recorder window_;
    CxtendEdit* edit_ = nullptr;
};

TEST_F(XtendEditTest, TheFiveKeysReachTheWindowAsCommandsWithTheBoxId) {
    const struct {
        Qt::Key key;
        int code;
    } cases[] = {{Qt::Key_Return, 13}, {Qt::Key_Enter, 13}, {Qt::Key_Tab, 9},
                 {Qt::Key_Up, 38},     {Qt::Key_Down, 40},  {Qt::Key_Escape, 27}};
    for (const auto& c : cases)
        QTest::keyClick(edit_, c.key);
    const std::vector<Received> got = Flush();
    ASSERT_EQ(got.size(), std::size(cases));
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].command, 1000000 + cases[i].code);
        EXPECT_EQ(got[i].controlId, 7003);
    }
    // The keys did nothing in the box itself (Tab moved no focus either).
    EXPECT_TRUE(edit_->text().isEmpty());
    EXPECT_TRUE(edit_->hasFocus());
}

TEST_F(XtendEditTest, CtrlHeldWithUpReachesTheWindow) {
    QTest::keyClick(edit_, Qt::Key_Up, Qt::ControlModifier);
    const std::vector<Received> got = Flush();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].command, 1000038);
    EXPECT_TRUE(got[0].modifiers & Qt::ControlModifier);
}

TEST_F(XtendEditTest, ABoxInsideAGroupReachesItsWindow) {
    auto* group = new QWidget(&window_);
    auto* inner = new CxtendEdit(7004, group);
    group->show();
    QTest::keyClick(inner, Qt::Key_Down);
    const std::vector<Received> got = Flush();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].command, 1000040);
    EXPECT_EQ(got[0].controlId, 7004);
}

TEST_F(XtendEditTest, LettersDigitsAndBackspaceEditTheText) {
    QTest::keyClicks(edit_, "AFR123x");
    QTest::keyClick(edit_, Qt::Key_Backspace);
    QTest::keyClick(edit_, Qt::Key_Left);
    QTest::keyClick(edit_, Qt::Key_Home);
    EXPECT_EQ(edit_->text(), QStringLiteral("AFR123"));
    EXPECT_TRUE(Flush().empty());
}

TEST(XtendEditAlone, ABoxWithoutParentPostsNothing) {
    CxtendEdit edit(7003);
    edit.show();
    QTest::keyClick(&edit, Qt::Key_Return);
    QTest::keyClick(&edit, Qt::Key_Up);
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(edit.text().isEmpty());
}

}  // namespace
