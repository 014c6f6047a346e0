#include "common/display_helpers.h"

#include "platform/window_message.h"

#include <QCoreApplication>
#include <QImage>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

#include <atomic>
#include <ostream>
#include <string>
#include <thread>

using platform::Dc;
using platform::RasterOp;

namespace {

// ---------------------------------------------------------------- message box

TEST(ShowMessageBox, WorkerWaitsForTheAnswerGivenOnTheUiThread) {
    std::atomic<bool> handlerOnUiThread{false};
    std::atomic<bool> workerDone{false};
    std::string seenTitle, seenText;
    MessageBoxIcon seenIcon = MessageBoxIcon::Information;
    SetMessageBoxHandler([&](MessageBoxIcon icon, const std::string& title, const std::string& text) {
        handlerOnUiThread = platform::IsUiThread();
        seenIcon = icon;
        seenTitle = title;
        seenText = text;
        return 5;
    });

    int answer = 0;
    std::thread worker([&] {
        answer = ShowMessageBox("Socket Error", "bind failed on port %d", 55004);
        workerDone = true;
    });
    while (!workerDone)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    worker.join();
    SetMessageBoxHandler(nullptr);

    EXPECT_TRUE(handlerOnUiThread);
    EXPECT_EQ(answer, 5);
    EXPECT_EQ(seenIcon, MessageBoxIcon::Stop);
    EXPECT_EQ(seenTitle, "Socket Error");
    EXPECT_EQ(seenText, "bind failed on port 55004");
}

TEST(ShowMessageBox, OnTheUiThreadTheHandlerRunsAtOnce) {
    bool onUiThread = false;
    SetMessageBoxHandler([&](MessageBoxIcon, const std::string&, const std::string&) {
        onUiThread = platform::IsUiThread();
        return kMessageBoxOk;
    });
    EXPECT_EQ(ShowMessageBox("Information", "Saved."), kMessageBoxOk);
    SetMessageBoxHandler(nullptr);
    EXPECT_TRUE(onUiThread);
}

// ---------------------------------------------------------------- brace strips

struct BraceCase {
    const char* text;
    const char* afterBraces;         // StripRichEditBraces
    const char* afterClosingBraces;  // StripRichEditClosingBraces
};

std::ostream& operator<<(std::ostream& os, const BraceCase& c) { return os << '"' << c.text << '"'; }

class BraceStripTest : public ::testing::TestWithParam<BraceCase> {};

TEST_P(BraceStripTest, Strips) {
    QTextDocument braces(QString::fromUtf8(GetParam().text));
    StripRichEditBraces(&braces);
    EXPECT_EQ(braces.toPlainText().toStdString(), GetParam().afterBraces);

    QTextDocument blocks(QString::fromUtf8(GetParam().text));
    StripRichEditClosingBraces(&blocks);
    EXPECT_EQ(blocks.toPlainText().toStdString(), GetParam().afterClosingBraces);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, BraceStripTest,
    ::testing::Values(BraceCase{"a{x}b", "axb", "ab"},
                      BraceCase{"no braces", "no braces", "no braces"},
                      BraceCase{"{a}{b}c", "abc", "c"},
                      BraceCase{"{AFR123} calls {LFPG_TWR}", "AFR123 calls LFPG_TWR", " calls "},
                      BraceCase{"open{only", "openonly", "open{only"},
                      BraceCase{"close}only", "close}only", "close}only"},
                      // A stray closing brace before the block: mark 3 takes the
                      // first '}' of the text; mark 4 cuts the block only.
                      BraceCase{"a}b{c}d", "abc}d", "a}bd"},
                      BraceCase{"{a{b}c}", "abc", "c}"},
                      BraceCase{"line1{\nline2}end", "line1\nline2end", "line1end"}));

TEST(BraceStrip, FormattingOfTheRestIsKept) {
    QTextDocument document;
    QTextCursor cursor(&document);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    QTextCharFormat plain;
    plain.setFontWeight(QFont::Normal);
    cursor.insertText(QStringLiteral("a{"), plain);
    cursor.insertText(QStringLiteral("X"), bold);
    cursor.insertText(QStringLiteral("}b"), plain);

    StripRichEditBraces(&document);
    ASSERT_EQ(document.toPlainText(), QStringLiteral("aXb"));
    QTextCursor probe(&document);
    probe.setPosition(2);  // the format of the character before position 2: 'X'
    EXPECT_EQ(probe.charFormat().fontWeight(), QFont::Bold);
    probe.setPosition(3);
    EXPECT_EQ(probe.charFormat().fontWeight(), QFont::Normal);
}

TEST(BraceStrip, NullDocumentIsIgnored) {
    StripRichEditBraces(nullptr);
    StripRichEditClosingBraces(nullptr);
}

// ---------------------------------------------------------------- path text

QImage Blank() {
    QImage image(120, 120, QImage::Format_RGB32);
    image.fill(QColor(0x20, 0x20, 0x20));
    return image;
}

QImage PathText(double angle, int fontIndex = 0, unsigned align = platform::kTextAlignLeft | platform::kTextAlignBaseline,
                const char* text = "AB12") {
    QImage image = Blank();
    {
        Dc dc(&image);
        DrawPathText(20, text, &dc, 60, 60, angle, 0x1010E6, RasterOp::Copy, fontIndex, align);
    }
    return image;
}

int PaintedPixels(const QImage& image) {
    const QRgb background = Blank().pixel(0, 0);
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixel(x, y) != background;
    return n;
}

TEST(DrawPathText, AngleCountsModuloAFullTurn) {
    const QImage at10 = PathText(10);
    EXPECT_GT(PaintedPixels(at10), 0);
    EXPECT_EQ(PathText(370), at10);
    EXPECT_EQ(PathText(-350), at10);
    EXPECT_EQ(PathText(730.05), at10);
    EXPECT_NE(PathText(20), at10);
}

TEST(DrawPathText, FillsWithTheColourAndLeavesTheDcAsItWas) {
    QImage image = Blank();
    Dc dc(&image);
    dc.SelectSolidBrush(0x00FF00);
    dc.SetTextAlign(platform::kTextAlignRight);
    const QFont font = dc.Font();
    DrawPathText(24, "W", &dc, 40, 40, 0, 0x1010E6, RasterOp::Xor, 0, platform::kTextAlignCenter);
    EXPECT_EQ(dc.GetRasterOp(), RasterOp::Copy);
    EXPECT_EQ(dc.GetTextAlign(), platform::kTextAlignRight);
    EXPECT_EQ(dc.Font(), font);

    bool sawXor = false;
    const QRgb background = Blank().pixel(0, 0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != background) {
                EXPECT_EQ(dc.GetPixel(x, y), 0x202020u ^ 0x1010E6u);
                sawXor = true;
            }
    EXPECT_TRUE(sawXor);
}

TEST(DrawPathText, EveryFontOfTheTableDraws) {
    for (int index = 0; index < kPathTextFontCount; ++index)
        EXPECT_GT(PaintedPixels(PathText(0, index)), 0) << "font " << index << " " << PathTextFontFace(index);
}

TEST(DrawPathText, DrawsNothingForBadArguments) {
    const QImage blank = Blank();
    EXPECT_EQ(PathText(0, -1), blank);
    EXPECT_EQ(PathText(0, 7), blank);
    EXPECT_EQ(PathText(0, 0, 0, ""), blank);
    EXPECT_EQ(PathText(0, 0, 0, nullptr), blank);
    QImage image = Blank();
    {
        Dc dc(&image);
        DrawPathText(0, "AB", &dc, 60, 60, 0, 0x1010E6, RasterOp::Copy, 0, 0);
        DrawPathText(-4, "AB", &dc, 60, 60, 0, 0x1010E6, RasterOp::Copy, 0, 0);
    }
    EXPECT_EQ(image, blank);
    DrawPathText(20, "AB", nullptr, 60, 60, 0, 0x1010E6, RasterOp::Copy, 0, 0);
}

// ---------------------------------------------------------------- screen

TEST(ScreenMetrics, FromTheScreen) {
    InitScreenMetrics();
    EXPECT_GT(g_nScreenWidth, 0);
    EXPECT_GT(g_nScreenHeight, 0);
    EXPECT_GE(g_nMonitorCount, 1);
    EXPECT_GE(g_nVirtualScreenWidth, g_nScreenWidth);
    EXPECT_GE(g_nVirtualScreenHeight, g_nScreenHeight);
    EXPECT_GE(g_wBitsPerPixel, 8);
    EXPECT_EQ(g_wBytesPerPixel, g_wBitsPerPixel / 8);
}

TEST(ScreenMetrics, DisplayModeIsNeverChanged) {
    InitScreenMetrics();
    g_bDisplayModeChanged = 1;
    EXPECT_EQ(SetDisplayBitsPerPixel(g_wBitsPerPixel), 1);
    EXPECT_EQ(g_bDisplayModeChanged, 0);
    EXPECT_EQ(g_dmSavedDisplayMode.bitsPerPixel, g_wBitsPerPixel);
    EXPECT_EQ(g_dmSavedDisplayMode.width, g_nScreenWidth);
    EXPECT_EQ(g_dmSavedDisplayMode.height, g_nScreenHeight);
    EXPECT_EQ(SetDisplayBitsPerPixel(16), 1);
    // A deeper mode than the screen has cannot be had here: no false success.
    EXPECT_EQ(SetDisplayBitsPerPixel(g_wBitsPerPixel + 8), 0);
}

}  // namespace
