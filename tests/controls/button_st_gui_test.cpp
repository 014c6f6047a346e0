// Owner-drawn and shaded buttons as widgets: clicks, hover, check boxes,
// focus, drop-down menus and what they paint.
#include "controls/bc_menu.h"
#include "controls/button_st.h"
#include "controls/menu_templates.h"
#include "controls/shade_button_st.h"
#include "controls/sys_colours.h"
#include "platform/dc.h"
#include "support/test_output.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Converts a grabbed pixel into the same uint32_t colour form that GetSysColour and SetColour use,
// so each expectation compares like with like.
uint32_t Px(const QImage& image, int x, int y) { return platform::FromQColor(QColor(image.pixel(x, y))); }

// Each frame check compares against one of these: highlight and shadow on opposite corners for a
// raised or sunken frame, and the face colour for no frame at all.
const uint32_t kShadow = GetSysColour(syscolour::kBtnShadow);
const uint32_t kWhite = GetSysColour(syscolour::kBtnHighlight);
const uint32_t kFace = GetSysColour(syscolour::kBtnFace);

class ButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        // SetMenu changes BCMenu::s_drawModeOther (the menu test expects it to become 1), so SetUp
        // saves it and TearDown restores it for the tests that follow.
        savedLook_ = BCMenu::s_drawModeOther;
        window_ = std::make_unique<QWidget>();
        window_->resize(400, 120);
        window_->setStyleSheet(QStringLiteral("background: #202020"));
    }
    void TearDown() override {
        // Every button is made with window_ as its Qt parent, so resetting the window deletes them
        // all; tests only ever hold raw pointers.
        window_.reset();
        BCMenu::s_drawModeOther = savedLook_;
    }

    // Works for any button type built from a text and a parent widget; the window owns the result,
    // so callers never delete it.
    template <class Button>
    Button* Make(const char* text, QRect where) {
        auto* button = new Button(QString::fromLatin1(text), window_.get());
        button->setGeometry(where);
        return button;
    }
    void Show() {
        window_->show();
        window_->activateWindow();
        // Grabs and focus checks only mean something once the window is on screen, so Show waits
        // until it is exposed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    }
    // Builds the event by hand so that an exact press, release and double-click sequence reaches
    // the widget. The event's own button is Left for everything but moves, and `buttons` is what
    // stays held afterwards, e.g. NoButton after a release.
    static void Send(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, widget->mapToGlobal(at),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    }

    std::unique_ptr<QWidget> window_;
    int savedLook_ = 0;
};

TEST_F(ButtonTest, ADoubleClickIsTwoClicks) {
    auto* button = Make<CButtonST>("Twice", QRect(10, 10, 100, 30));
    Show();
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&clicks] { ++clicks; });
    const QPoint at(50, 15);
    // As the system reports one: down, up, double click, up...
    Send(button, QEvent::MouseButtonPress, at, Qt::LeftButton);
    Send(button, QEvent::MouseButtonRelease, at, Qt::NoButton);
    // In this sequence the double-click event takes the place of the second press, so the release
    // after it has to produce the second click.
    Send(button, QEvent::MouseButtonDblClick, at, Qt::LeftButton);
    Send(button, QEvent::MouseButtonRelease, at, Qt::NoButton);
    EXPECT_EQ(clicks, 2);
    // ... and with the second press reported too.
    clicks = 0;
    Send(button, QEvent::MouseButtonPress, at, Qt::LeftButton);
    Send(button, QEvent::MouseButtonRelease, at, Qt::NoButton);
    // Here the second press is reported and then also a double click, and the count must still be
    // 2, so the double click must not start a third click.
    Send(button, QEvent::MouseButtonPress, at, Qt::LeftButton);
    Send(button, QEvent::MouseButtonDblClick, at, Qt::LeftButton);
    Send(button, QEvent::MouseButtonRelease, at, Qt::NoButton);
    EXPECT_EQ(clicks, 2);
}

TEST_F(ButtonTest, HoverLightsTheFlatBorderUntilThePointerLeaves) {
    auto* button = Make<CButtonST>("Hover", QRect(10, 10, 100, 30));
    Show();
    // A flat button draws no frame while idle, so both corners show the plain face colour.
    const QImage idle = button->grab().toImage();
    EXPECT_EQ(Px(idle, 0, 0), kFace) << "no border before hover";
    EXPECT_EQ(Px(idle, 99, 29), kFace);

    // A move with no button held sets Logic().hover. The next grab then shows a raised frame:
    // highlight at the top left, and shadow at the bottom right and top right.
    Send(button, QEvent::MouseMove, QPoint(50, 15), Qt::NoButton);
    ASSERT_TRUE(button->Logic().hover);
    const QImage hovered = button->grab().toImage();
    EXPECT_EQ(Px(hovered, 0, 0), kWhite) << "raised frame";
    EXPECT_EQ(Px(hovered, 99, 29), kShadow);
    EXPECT_EQ(Px(hovered, 99, 0), kShadow);

    // A Leave event clears hover, and the corner goes back to the face colour.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(button, &leave);
    EXPECT_FALSE(button->Logic().hover);
    EXPECT_EQ(Px(button->grab().toImage(), 0, 0), kFace);

    // Held down (flat): a sunken frame.
    button->setDown(true);
    // Held down without hover, the frame's colours swap: shadow at the top left, highlight at the
    // bottom right.
    const QImage down = button->grab().toImage();
    EXPECT_EQ(Px(down, 0, 0), kShadow);
    EXPECT_EQ(Px(down, 99, 29), kWhite);
    button->setDown(false);

    // Losing the focus ends hover as well.
    button->setFocus();
    // Hover is set directly on the logic state, so the result does not depend on where the real
    // pointer is. Moving the focus to another button must clear it.
    button->Logic().hover = true;
    auto* other = Make<CButtonST>("Other", QRect(150, 10, 100, 30));
    other->show();
    other->setFocus();
    // The focus change is waited for rather than assumed to be immediate.
    ASSERT_TRUE(QTest::qWaitFor([&] { return other->hasFocus(); }, 5000));
    EXPECT_FALSE(button->Logic().hover);
}

TEST_F(ButtonTest, ACheckBoxButtonShowsPressedWhileChecked) {
    auto* button = Make<CButtonST>("Check", QRect(10, 10, 100, 30));
    // As a check box the button toggles on each click, and GetCheck's 0 or 1 matches isChecked.
    button->SetCheckBox(true);
    Show();
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(50, 15));
    EXPECT_EQ(button->GetCheck(), 1);
    EXPECT_TRUE(button->isChecked());
    // The click also leaves hover set, so a Leave is sent first; the sunken corner that remains
    // then comes from the checked state alone.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(button, &leave);
    EXPECT_EQ(Px(button->grab().toImage(), 0, 0), kShadow) << "pressed (sunken) while checked";
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(50, 15));
    EXPECT_EQ(button->GetCheck(), 0);
    // A check value of 2 reads back as 1 and still draws the sunken frame.
    button->SetCheck(2);
    EXPECT_EQ(button->GetCheck(), 1) << "indeterminate checks it";
    EXPECT_EQ(Px(button->grab().toImage(), 0, 0), kShadow);
    button->SetCheck(0);
    QApplication::sendEvent(button, &leave);
    EXPECT_EQ(Px(button->grab().toImage(), 0, 0), kFace);
}

TEST_F(ButtonTest, DisablingAButtonMovesTheFocusToTheNextControl) {
    auto* first = Make<CButtonST>("One", QRect(10, 10, 80, 30));
    auto* second = Make<CButtonST>("Two", QRect(100, 10, 80, 30));
    auto* third = Make<CButtonST>("Three", QRect(190, 10, 80, 30));
    Show();
    // Whether or not the button had the focus.
    third->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return third->hasFocus(); }, 5000));
    // The first button never had the focus, yet disabling it is expected to leave the focus on the
    // control after it.
    first->setEnabled(false);
    EXPECT_TRUE(second->hasFocus());

    // The second button now has the focus. Disabling it moves the focus on to the third button and
    // clears its hover.
    second->Logic().hover = true;
    second->setEnabled(false);
    EXPECT_TRUE(third->hasFocus());
    EXPECT_FALSE(second->Logic().hover) << "hover ends";

    // Disabling the window does not move the focus between its buttons.
    first->setEnabled(true);
    third->setFocus();
    // The window is disabled and enabled again. The third button must then be able to take the
    // focus, with nothing moved onto the other buttons.
    window_->setEnabled(false);
    window_->setEnabled(true);
    third->setFocus();
    EXPECT_TRUE(third->hasFocus());
}

TEST_F(ButtonTest, TheTextColoursFollowTheState) {
    auto* button = Make<CButtonST>("WWWWWWWW", QRect(10, 10, 200, 40));
    button->setFocusPolicy(Qt::NoFocus);
    QFont font = button->font();
    // Large bold text gives glyph pixels that carry the exact text colour, not only edge pixels
    // blended with the face; the exact-match search below needs such pixels.
    font.setPixelSize(20);
    font.setBold(true);
    button->setFont(font);
    button->SetColour(kColourNormalText, 0x0000FF);
    button->SetColour(kColourHoverText, 0xFF0000);
    Show();
    // Grabs afresh on each call and scans every pixel for an exact match, so it always reflects
    // the current state.
    auto hasColour = [&](uint32_t colour) {
        const QImage image = button->grab().toImage();
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (Px(image, x, y) == colour)
                    return true;
        return false;
    };
    EXPECT_TRUE(hasColour(0x0000FF));
    EXPECT_FALSE(hasColour(0xFF0000));
    // Setting hover switches the painted text from the normal colour to the hover colour, while
    // the stored normal colour is left as it was.
    button->Logic().hover = true;
    EXPECT_TRUE(hasColour(0xFF0000));
    EXPECT_FALSE(hasColour(0x0000FF));
    EXPECT_EQ(button->Colour(kColourNormalText), 0x0000FFu);
}

TEST_F(ButtonTest, AMenuButtonOpensItsMenuAndPostsTheChosenCommand) {
    auto* button = Make<CButtonST>("Setup", QRect(10, 10, 100, 30));
    std::vector<unsigned> commands;
    std::vector<int> order;
    // SetMenu returns 0 when the menu id is found. The callback receives the chosen command id.
    ASSERT_EQ(button->SetMenu(kIdMenuSetup, [&](unsigned id) { commands.push_back(id); }), 0);
    EXPECT_EQ(BCMenu::s_drawModeOther, 1) << "menus are flat from now on";
    QObject::connect(button, &QPushButton::clicked, [&] { order.push_back(2); });
    Show();

    // mouseClick does not return while the popup runs its own event loop. So the checks on the
    // open menu are queued on a zero-delay timer that runs inside that loop. A second timer closes
    // a popup still open after 10 s, so a stuck menu fails the test instead of hanging it.
    auto clickAndThen = [&](std::function<void(QMenu*)> inMenu) {
        bool menuSeen = false;
        QTimer::singleShot(0, button, [&] {
            QMenu* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            // If no popup appeared, menuSeen stays false, and the expectation after the click
            // reports it.
            if (!popup || !QTest::qWaitForWindowExposed(popup))
                return;
            menuSeen = true;
            EXPECT_TRUE(button->Logic().menuShown);
            EXPECT_TRUE(button->Logic().PaintState(false, false, false).pressed) << "pressed while open";
            // The popup opens at the button's bottom-left corner, in global coordinates.
            EXPECT_EQ(popup->pos(), button->mapToGlobal(QPoint(0, button->height()))) << "below the button";
            inMenu(popup);
        });
        QTimer::singleShot(10000, button, [] {
            if (QWidget* popup = QApplication::activePopupWidget()) {
                ADD_FAILURE() << "the menu stayed open";
                popup->close();
            }
        });
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(50, 15));
        EXPECT_TRUE(menuSeen);
        EXPECT_FALSE(button->Logic().menuShown);
    };

    // Pressing G in the open menu is expected to choose kCmdGraphicsSetup.
    clickAndThen([](QMenu* popup) { QTest::keyClick(popup, Qt::Key_G); });
    // When the click returns, the callback has not run yet. qWaitFor processes events until the
    // posted command arrives.
    EXPECT_TRUE(commands.empty()) << "posted, not sent";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !commands.empty(); }, 5000));
    EXPECT_EQ(commands, (std::vector<unsigned>{kCmdGraphicsSetup}));
    EXPECT_EQ(order, (std::vector<int>{2})) << "the click still reaches the window";

    clickAndThen([](QMenu* popup) { QTest::keyClick(popup, Qt::Key_Escape); });
    // Any command that had been posted is delivered here, before the check that none was.
    QCoreApplication::processEvents();
    EXPECT_EQ(commands.size(), 1u) << "choosing nothing posts nothing";

    // An unknown menu id returns 1 and leaves no menu. The next click then opens no popup and is
    // an ordinary click, which makes the third entry in order.
    EXPECT_EQ(button->SetMenu(4242, [&](unsigned id) { commands.push_back(id); }), 1) << "no such menu";
    EXPECT_EQ(button->Menu(), nullptr);
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(50, 15));
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(order.size(), 3u);
}

TEST_F(ButtonTest, AShadedButtonShowsItsFacesAndMakesThemForItsSize) {
    auto* button = MakeShadeButton(QStringLiteral("CONNECT"), kShadeToolWindow, window_.get());
    button->setGeometry(10, 10, 120, 28);
    Show();
    // The faces are sized to the button's current geometry, 120 by 28, not to any earlier size.
    ASSERT_EQ(button->NormalFace().Width(), 120) << "made again for the new size";
    ASSERT_EQ(button->NormalFace().Height(), 28);
    CCeXDib normal = button->NormalFace();
    CCeXDib hover = button->HoverFace();
    // A face is palette-indexed, so its colour at a point is the palette entry for that pixel's
    // index.
    auto faceColour = [](CCeXDib& face, int x, int y) { return face.PaletteEntry(face.GetPixelIndex(x, y)); };

    QImage shown = button->grab().toImage();
    SaveTestPicture(shown, QStringLiteral("shade_button_normal"));
    // Points inside the frame show the normal face unchanged, e.g. the shown pixel (2,2) equals
    // face pixel (2,2).
    EXPECT_EQ(Px(shown, 2, 2), faceColour(normal, 2, 2));
    EXPECT_EQ(Px(shown, 117, 25), faceColour(normal, 117, 25));

    button->Logic().hover = true;
    shown = button->grab().toImage();
    SaveTestPicture(shown, QStringLiteral("shade_button_hover"));
    EXPECT_EQ(Px(shown, 2, 2), faceColour(hover, 2, 2));
    // The hover face is drawn first, and the raised frame then covers its outer corner.
    EXPECT_EQ(Px(shown, 0, 0), kWhite) << "the raised frame over the face";

    button->setDown(true);
    shown = button->grab().toImage();
    SaveTestPicture(shown, QStringLiteral("shade_button_pressed"));
    // Pressing offsets the hover face by one pixel, so shown (3,3) is face (2,2) and shown
    // (117,25) is face (116,24).
    EXPECT_EQ(Px(shown, 3, 3), faceColour(hover, 2, 2)) << "the hover face one pixel right and down";
    EXPECT_EQ(Px(shown, 117, 25), faceColour(hover, 116, 24));
    EXPECT_EQ(Px(shown, 0, 0), kShadow) << "sunken";
    button->setDown(false);

    // The faces' noise keeps within 8 of the design.
    auto* flat = MakeShadeButton(QString(), 2, window_.get());
    flat->setGeometry(10, 50, 60, 20);
    flat->show();
    CCeXDib face = flat->NormalFace();
    for (int i = 0; i < 20; ++i)
        for (int j = 0; j < 60; ++j) {
            const int noise = face.Row(i)[j] - (239 * i / 20 + 8);
            ASSERT_LE(std::abs(noise), 8) << j << ", " << i;
        }

    // A button too low for a face draws none, and nothing fails.
    auto* thin = MakeShadeButton(QString(), kShadeToolWindow, window_.get());
    // At a height of 1, NormalFace is empty and grabbing the button must still succeed.
    thin->setGeometry(10, 80, 60, 1);
    thin->show();
    EXPECT_TRUE(thin->NormalFace().IsEmpty());
    thin->grab();
}

}  // namespace
