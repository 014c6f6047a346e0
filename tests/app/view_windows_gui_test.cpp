// The two radar view windows as the main dialog makes them, and the target
// symbols of the program's own font.
#include "app/own_font.h"
#include "app/quillantero_app.h"
#include "app/tool_windows.h"
#include "common/display_helpers.h"
#include "common/main_log.h"
#include "radar/main_graph.h"
#include "radar/second_view_dlg.h"

#include <QByteArray>
#include <QFontDatabase>
#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

namespace {

// All tool windows are built under a stack owner; the two radar views must be registered in the
// table, start hidden, carry view indexes 0 and 1, and be top-level windows whose parent is the
// owner.
TEST(ViewWindows, MadeHiddenWithTheOtherToolWindows) {
    QWidget owner;
    ASSERT_TRUE(CreateToolWindows(&owner));
    ASSERT_NE(g_pdlgMainView, nullptr);
    ASSERT_NE(g_pdlgSecondView, nullptr);
    EXPECT_EQ(ToolWindowWidget(ToolWindow::MainView), static_cast<QWidget*>(g_pdlgMainView));
    EXPECT_EQ(ToolWindowWidget(ToolWindow::SecondView), static_cast<QWidget*>(g_pdlgSecondView));
    EXPECT_FALSE(IsToolWindowVisible(ToolWindow::MainView));
    EXPECT_FALSE(IsToolWindowVisible(ToolWindow::SecondView));
    EXPECT_EQ(g_pdlgMainView->m_nViewIndex, 0);
    EXPECT_EQ(g_pdlgSecondView->m_nViewIndex, 1);
    EXPECT_EQ(g_pdlgMainView->windowTitle(), QStringLiteral("Main Radar View"));
    EXPECT_EQ(g_pdlgSecondView->windowTitle(), QStringLiteral("Second Radar View"));
    EXPECT_TRUE(g_pdlgMainView->isWindow()) << "a window of its own, owned by the main dialog";
    EXPECT_EQ(g_pdlgMainView->parentWidget(), &owner);
    // Toggling the hidden second view shows it, and IsViewShown confirms that the view's own state
    // follows the toggle.
    EXPECT_TRUE(ToggleToolWindow(ToolWindow::SecondView));
    EXPECT_TRUE(g_pdlgSecondView->IsViewShown());
    // Destroying the windows must also reset both global view pointers to null.
    DestroyToolWindows();
    EXPECT_EQ(g_pdlgMainView, nullptr);
    EXPECT_EQ(g_pdlgSecondView, nullptr);
}

// ---------------------------------------------------------------- the font

// A working directory where the font file cannot be written: the font is
// still registered (from memory) and the user is told.
TEST(OwnFontFile, WithoutAWritableDirectoryTheFontComesFromMemoryWithAWarning) {
    // The sink gathers all logged text, with AppendLine starting a new line, and keeps the last
    // colour set, so the test can check that the warning was written in red.
    struct Log : MainLogSink {
        void SetStyle(bool, uint32_t colour) override { lastColour = colour; }
        void Append(const char* t) override { text += t; }
        void AppendLine(const char* t) override { text += std::string("\n") + t; }
        std::string text;
        uint32_t lastColour = 0;
    } log;
    SetMainLogSink(&log);
    // A directory that does not exist makes WriteFontFile fail, which is the case this test needs.
    ASSERT_TRUE(BuildFileNames("/nonexistent-quillantero-dir"));
    g_nFontFileState = WriteFontFile();
    ASSERT_EQ(g_nFontFileState, -10);
    // Before registration the family resolves to some other font, which shows the font is not yet
    // present.
    ASSERT_NE(platform::SubstituteFontFamily("Quillantero"), QStringLiteral("Quillantero"));

    // Registration still succeeds and the family then resolves to itself, even though no font file
    // could be written.
    EXPECT_EQ(RegisterFontFile(), 1);
    EXPECT_EQ(platform::SubstituteFontFamily("Quillantero"), QStringLiteral("Quillantero"));
    EXPECT_NE(log.text.find("Warning : Can't use the font file /nonexistent-quillantero-dir/QUILLANTERO.TTF"),
              std::string::npos)
        << log.text;
    EXPECT_EQ(log.lastColour, logcolour::kRed);

    // Unregistering must remove the family again; the sink and the file state are then reset so
    // later tests start clean.
    UnregisterFontFile();
    EXPECT_NE(platform::SubstituteFontFamily("Quillantero"), QStringLiteral("Quillantero"));
    SetMainLogSink(nullptr);
    g_nFontFileState = 0;
}

// ---------------------------------------------------------------- symbols

class OwnFontSymbols : public ::testing::Test {
protected:
    // The embedded font bytes are registered once for the whole suite; a negative id means Qt
    // rejected them, and each test asserts on this first.
    static void SetUpTestSuite() {
        const QByteArray data(reinterpret_cast<const char*>(kQuillanteroFontData),
                              static_cast<qsizetype>(kQuillanteroFontSize));
        s_fontId = QFontDatabase::addApplicationFontFromData(data);
    }
    static void TearDownTestSuite() {
        if (s_fontId >= 0)
            QFontDatabase::removeApplicationFont(s_fontId);
    }

    // The symbol of a code (and type class: "0" and "1" are the military
    // groups) drawn large (on the ground at the highest zoom) on black,
    // centred in a 400 x 400 image.
    QImage Symbol(const char* code, const char* typeClass, int heading) {
        // A black canvas means any non-black pixel is ink; the 24 x 24 target rectangle from 188
        // to 212 is centred on (200, 200), and the symbol is drawn in white.
        QImage image(400, 400, QImage::Format_RGB32);
        image.fill(Qt::black);
        CMainGraph graph(&g_pSecondGraph);
        graph.m_dScaleZoom = 8192.0;
        {
            // The device context lives only in this block, so it is gone before the image is
            // returned.
            platform::Dc dc(&image);
            graph.DrawAircraftSymbol(&dc, RadarRect{188, 188, 212, 212}, heading, 0xFFFFFF, code, "", typeClass, 1);
        }
        return image;
    }
    static int s_fontId;
};

int OwnFontSymbols::s_fontId = -1;

// Holds the number of non-black pixels, their mean position and the box that bounds them.
struct Ink {
    int count = 0;
    double cx = 0, cy = 0;
    QRect box;
};

Ink InkOf(const QImage& image) {
    Ink ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(0, 0, 0)) {
                ++ink.count;
                ink.cx += x;
                ink.cy += y;
                // Uniting with a null QRect yields the other rectangle, so the first pixel starts
                // the box; pixels at (10, 20) and (12, 25) give a box 3 wide and 6 high.
                ink.box |= QRect(x, y, 1, 1);
            }
    // A blank image keeps the count at 0, and the centre then stays at (0, 0) with no division.
    if (ink.count) {
        ink.cx /= ink.count;
        ink.cy /= ink.count;
    }
    return ink;
}

// Share of the ink that lies on ink in the mirror image about the
// horizontal (vertical = false) or vertical line through (200, 200).
double MirrorOverlap(const QImage& image, bool vertical) {
    int ink = 0, both = 0;
    for (int y = 1; y < 399; ++y)
        for (int x = 1; x < 399; ++x) {
            if (image.pixel(x, y) == qRgb(0, 0, 0))
                continue;
            ++ink;
            // Mirroring about 200 maps x to 400 − x, so ink at x = 150 is checked against x = 250;
            // y is left unchanged in this case.
            const int mx = vertical ? 400 - x : x;
            const int my = vertical ? y : 400 - y;
            // A pixel of slack for the rounding of the outlines.
            bool hit = false;
            // Only the mirrored pixel and its two neighbours along the mirrored axis are tried.
            for (int d = -1; d <= 1 && !hit; ++d)
                hit = image.pixel(vertical ? mx + d : mx, vertical ? my : my + d) != qRgb(0, 0, 0);
            both += hit;
        }
    // For example, 900 of 1000 ink pixels with a mirrored partner give 0.9; an image with no ink
    // gives 0.
    return ink ? static_cast<double>(both) / ink : 0.0;
}

TEST_F(OwnFontSymbols, EachAircraftIsCentredAndPointsAlongItsHeading) {
    ASSERT_GE(s_fontId, 0);
    ASSERT_EQ(platform::SubstituteFontFamily("Quillantero"), QStringLiteral("Quillantero"));
    struct Case {
        const char* code;
        const char* typeClass;
    };
    // The "0" and "1" cases draw the same code in the two military type classes.
    const Case cases[] = {{"L4J", ""}, {"L3J", ""}, {"L2J", ""}, {"L1J", ""}, {"L4P", ""}, {"L2P", ""},
                          {"L1T", ""}, {"H1T", ""}, {"L2J", "0"}, {"L2J", "1"}};
    for (const Case& c : cases) {
        const std::string name = std::string(c.code) + "/" + c.typeClass;
        // Heading 90: nose to the east, so mirror-symmetric about the
        // east-west line and not about the north-south line.
        const QImage east = Symbol(c.code, c.typeClass, 90);
        const Ink ink = InkOf(east);
        // More than 500 ink pixels makes sure a real symbol was drawn before its shape is checked.
        ASSERT_GT(ink.count, 500) << name;
        // The centre of the bounding box must lie within 12 pixels of the target centre.
        EXPECT_NEAR(ink.box.center().x(), 200, 12) << name << ": centred on the target";
        EXPECT_NEAR(ink.box.center().y(), 200, 12) << name;
        // The 0.9 and 0.85 thresholds separate the axis along the nose, which must match its
        // mirror, from the cross axis, which must not.
        EXPECT_GT(MirrorOverlap(east, false), 0.9) << name;
        EXPECT_LT(MirrorOverlap(east, true), 0.85) << name;
        // Heading 0: the same turned to the north.
        const QImage north = Symbol(c.code, c.typeClass, 0);
        EXPECT_GT(MirrorOverlap(north, true), 0.9) << name;
        EXPECT_LT(MirrorOverlap(north, false), 0.85) << name;
        const Ink turned = InkOf(north);
        // A turn of 90 degrees swaps width and height; 6 pixels of slack allow for rounding in the
        // rotated outlines.
        EXPECT_NEAR(turned.box.width(), ink.box.height(), 6) << name;
        EXPECT_NEAR(turned.box.height(), ink.box.width(), 6) << name;
    }
}

TEST_F(OwnFontSymbols, GlyphsDifferFromOneAnother) {
    ASSERT_GE(s_fontId, 0);
    const char* const codes[] = {"L4J", "L3J", "L2J", "L1J", "L4P", "L2P", "L1P", "H1T"};
    QImage images[8];
    // All eight codes are drawn at the same heading, so any difference between two images comes
    // from the glyph itself.
    for (int i = 0; i < 8; ++i)
        images[i] = Symbol(codes[i], "", 90);
    // QImage equality compares the pixels, so each pair of codes must differ in at least one
    // pixel.
    for (int i = 0; i < 8; ++i)
        for (int j = i + 1; j < 8; ++j)
            EXPECT_NE(images[i], images[j]) << codes[i] << " and " << codes[j];
    // The two military type classes must also give different symbols for the same code.
    EXPECT_NE(Symbol("L2J", "0", 90), Symbol("L2J", "1", 90));
}

}  // namespace
