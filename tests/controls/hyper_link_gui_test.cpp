// The hyperlink: its texts of failure, its placement when sized to its
// text, its colours under the pointer and after a visit, and a click that
// opens the address or reports why it could not.
#include "common/display_helpers.h"
#include "controls/hyper_link.h"
#include "controls/sys_colours.h"
#include "platform/dc.h"
#include "support/test_output.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Takes the addresses the desktop is asked to open, so that no browser
// starts.
class UrlCatcher : public QObject {
    Q_OBJECT

public:
    // Each address handed to Open, in the order received; the tests read its size and first entry.
    std::vector<QUrl> opened;
    // Q_INVOKABLE so that QDesktopServices::setUrlHandler can call it by the name "Open" through
    // the meta-object system; the handler method must take a QUrl.
    Q_INVOKABLE void Open(const QUrl& url) { opened.push_back(url); }
};

TEST(HyperLinkTextTest, ErrorTexts) {
    struct Case {
        int code;
        const char* text;
    };
    // The known codes each map to a fixed text, and code 0 maps to the out-of-memory text. Any
    // other code, such as 33 or a negative one, gives a text that carries the number in brackets.
    for (const Case& c : {Case{0, "The operating system is out\nof memory or resources."},
                          Case{2, "The specified file was not found."},
                          Case{26, "A sharing violation occurred. "},
                          Case{31, "There is no application associated\nwith the given filename extension."},
                          Case{32, "The specified dynamic-link library was not found."},
                          Case{33, "Unknown Error (33) occurred."}, Case{-7, "Unknown Error (-7) occurred."}})
        EXPECT_EQ(HyperLinkErrorText(c.code), c.text) << c.code;
}

TEST(HyperLinkTextTest, SizedToItsTextItKeepsItsAnchor) {
    const QRect old(100, 50, 200, 30);
    const QSize fitted(80, 16);
    struct Case {
        Qt::Alignment alignment;
        QRect rect;
    };
    // With old = (100, 50, 200x30) and fitted = 80x16, a vertical centre gives 50 + (30 - 16) / 2
    // = 57, a horizontal centre 100 + (200 - 80) / 2 = 160, and a right edge 100 + 200 - 80 = 220.
    // A top or left edge stays where it was.
    for (const Case& c : {Case{Qt::AlignLeft | Qt::AlignTop, QRect(100, 50, 80, 16)},
                          Case{Qt::AlignLeft | Qt::AlignVCenter, QRect(100, 57, 80, 16)},
                          Case{Qt::AlignHCenter | Qt::AlignTop, QRect(160, 50, 80, 16)},
                          Case{Qt::AlignRight | Qt::AlignVCenter, QRect(220, 57, 80, 16)}})
        EXPECT_EQ(FitLinkRect(old, fitted, c.alignment), c.rect) << c.alignment;
}

class HyperLinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_unique<QWidget>();
        window->resize(300, 80);
        window->setStyleSheet(QStringLiteral("background: #202020"));
        // Created without text as a child of the window, so the window's unique_ptr deletes it
        // too; `link` is only a view of it.
        link = new CHyperLink(QString(), window.get());
        link->move(20, 20);
        // Records each message box's text and icon instead of showing it, and answers OK so the
        // link's code goes on without a user.
        SetMessageBoxHandler([this](MessageBoxIcon icon, const std::string& title, const std::string& text) {
            boxes.push_back(text);
            icons.push_back(icon);
            (void)title;
            return kMessageBoxOk;
        });
        // Routes both web schemes to the catcher, so a click ends in `opened`.
        for (const char* scheme : {"http", "https"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &catcher, "Open");
    }
    // Undoes both global registrations, so no later test reaches this fixture's catcher or its
    // message box handler.
    void TearDown() override {
        for (const char* scheme : {"http", "https"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
        SetMessageBoxHandler(nullptr);
    }
    void Show() {
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    // The colour of the darkest (most covered) pixel of the text.
    uint32_t InkColour() {
        const QImage image = link->grab().toImage();
        uint32_t ink = 0;
        // Starts above 765, the channel sum of white, so the first pixel always replaces it; `ink`
        // stays 0 only for an empty image.
        int best = 3 * 255 + 1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const uint32_t c = platform::FromQColor(QColor(image.pixel(x, y)));
                // The sum of the three 8-bit channels serves as brightness; the lowest sum marks
                // the darkest pixel.
                const int sum = int(c & 0xFF) + int((c >> 8) & 0xFF) + int((c >> 16) & 0xFF);
                if (sum < best) {
                    best = sum;
                    ink = c;
                }
            }
        return ink;
    }
    void Move(QPoint at) {
        // A move with no button, carrying both the local point and its global position; sendEvent
        // delivers it at once, so the hover state is set before the next line.
        QMouseEvent move(QEvent::MouseMove, at, link->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(link, &move);
    }

    std::unique_ptr<QWidget> window;
    CHyperLink* link = nullptr;
    UrlCatcher catcher;
    std::vector<std::string> boxes;
    std::vector<MessageBoxIcon> icons;
};

TEST_F(HyperLinkTest, WithoutTextItShowsItsAddressAndFitsIt) {
    link->SetURL(QStringLiteral("www.example.org/quillantero"));
    EXPECT_EQ(link->text(), QStringLiteral("www.example.org/quillantero"));
    EXPECT_EQ(link->toolTip(), link->GetURL());
    // Fitted to its address in its own font, while keeping the position it was moved to.
    EXPECT_EQ(link->size(), link->fontMetrics().size(Qt::TextSingleLine, link->text()));
    EXPECT_EQ(link->pos(), QPoint(20, 20));
    // A link given a text keeps it and shows its address only in the tool tip.
    CHyperLink named(QStringLiteral("Our web site"));
    named.SetURL(QStringLiteral("https://example.org/"));
    EXPECT_EQ(named.text(), QStringLiteral("Our web site"));
    EXPECT_EQ(named.toolTip(), QStringLiteral("https://example.org/"));
}

TEST_F(HyperLinkTest, ColoursUnderThePointerAndAfterAVisit) {
    link->SetURL(QStringLiteral("www.example.org"));
    Show();
    EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(InkColour(), kLinkColour);
    const QImage idle = link->grab().toImage();
    // The corner pixel is the button face colour, not the window's dark style-sheet background.
    EXPECT_EQ(platform::FromQColor(QColor(idle.pixel(0, 0))), GetSysColour(syscolour::kBtnFace));

    Move(QPoint(5, 5));
    ASSERT_TRUE(link->IsOverControl());
    EXPECT_EQ(InkColour(), kHoverColour);
    QImage hovered = link->grab().toImage();
    SaveTestPicture(window->grab().toImage(), QStringLiteral("hyper_link_hover"));
    // Underlined: the hover colour on a whole row below the letters.
    bool underline = false;
    // Searches the lower half for a row with over three quarters of its pixels in the hover
    // colour; an 80-pixel-wide link would need more than 60.
    for (int y = hovered.height() / 2; y < hovered.height() && !underline; ++y) {
        int count = 0;
        for (int x = 0; x < hovered.width(); ++x)
            count += platform::FromQColor(QColor(hovered.pixel(x, y))) == kHoverColour;
        underline = count > hovered.width() * 3 / 4;
    }
    EXPECT_TRUE(underline);

    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(link, &leave);
    EXPECT_FALSE(link->IsOverControl());
    EXPECT_EQ(InkColour(), kLinkColour);

    QTest::mouseClick(link, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    ASSERT_EQ(catcher.opened.size(), 1u);
    EXPECT_EQ(catcher.opened[0], QUrl(QStringLiteral("http://www.example.org")));
    EXPECT_TRUE(link->IsVisited());
    EXPECT_EQ(InkColour(), kVisitedColour);
    EXPECT_TRUE(boxes.empty());
    SaveTestPicture(window->grab().toImage(), QStringLiteral("hyper_link_visited"));
}

TEST_F(HyperLinkTest, AFailedOpenIsReportedAndLeavesTheLinkUnvisited) {
    if (QGuiApplication::platformName() != QStringLiteral("offscreen"))
        GTEST_SKIP() << "only the offscreen desktop is sure to open nothing";
    // The offscreen desktop opens nothing without a handler.
    link->SetURL(QStringLiteral("nosuchscheme:quillantero"));
    Show();
    QTest::mouseClick(link, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    ASSERT_EQ(boxes.size(), 1u);
    // The report joins "Unable to open hyperlink:", a blank line, and the error text.
    EXPECT_EQ(boxes[0], "Unable to open hyperlink:\n\nThere is no application associated\nwith the given filename "
                        "extension.");
    EXPECT_EQ(icons[0], MessageBoxIcon::Exclamation);
    EXPECT_FALSE(link->IsVisited());
    EXPECT_EQ(InkColour(), kLinkColour);

    // An empty address.
    CHyperLink empty(QString(), window.get());
    // An empty or malformed address returns kLinkFileNotFound and never reaches the catcher.
    EXPECT_EQ(empty.GotoURL(QString()), kLinkFileNotFound);
    EXPECT_EQ(empty.GotoURL(QStringLiteral("http://[bad")), kLinkFileNotFound);
    EXPECT_TRUE(catcher.opened.empty());
}

}  // namespace

#include "hyper_link_gui_test.moc"
