/*
 * Runs the display helpers inside a live Qt application. It covers ShowMessageBox, both through a
 * handler set with SetMessageBoxHandler and as the platform box itself. It also covers the two
 * brace strips on a QTextDocument, DrawPathText painting into a QImage through a platform::Dc, and
 * the screen metrics globals. The message box tests need the UI thread to process events while a
 * box is pending. A worker's call is answered only while the UI thread pumps its loop, and a box
 * on the UI thread runs its own modal loop, where a QTimer finds and closes it. Each test that
 * sets a handler clears it with nullptr, so later tests get the platform box.
 */
#include "common/display_helpers.h"

#include "platform/window_message.h"
#include "support/test_output.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTextLayout>
#include <QTimer>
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
    // Atomic because the worker writes workerDone while the UI thread polls it in the loop below.
    std::atomic<bool> handlerOnUiThread{false};
    std::atomic<bool> workerDone{false};
    std::string seenTitle, seenText;
    MessageBoxIcon seenIcon = MessageBoxIcon::Information;
    SetMessageBoxHandler([&](MessageBoxIcon icon, const std::string& title, const std::string& text) {
        handlerOnUiThread = platform::IsUiThread();
        seenIcon = icon;
        seenTitle = title;
        seenText = text;
        // An arbitrary answer that must come back unchanged through the worker's call.
        return 5;
    });

    int answer = 0;
    std::thread worker([&] {
        answer = ShowMessageBox("Socket Error", "bind failed on port %d", 55004);
        workerDone = true;
    });
    // The worker's call waits on the UI thread, so the UI thread must keep processing events until
    // the worker is done. Joining at once would leave both threads waiting.
    while (!workerDone)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    worker.join();
    SetMessageBoxHandler(nullptr);

    EXPECT_TRUE(handlerOnUiThread);
    EXPECT_EQ(answer, 5);
    // ShowMessageBox was given no icon, and the handler is expected to receive Stop for this call.
    EXPECT_EQ(seenIcon, MessageBoxIcon::Stop);
    EXPECT_EQ(seenTitle, "Socket Error");
    // The text is formatted printf-style before it reaches the handler.
    EXPECT_EQ(seenText, "bind failed on port 55004");
}

TEST(ShowMessageBox, OnTheUiThreadTheHandlerRunsAtOnce) {
    bool onUiThread = false;
    SetMessageBoxHandler([&](MessageBoxIcon, const std::string&, const std::string&) {
        // On the UI thread there is no hand-off; the handler runs within the call.
        onUiThread = platform::IsUiThread();
        return kMessageBoxOk;
    });
    EXPECT_EQ(ShowMessageBox("Information", "Saved."), kMessageBoxOk);
    SetMessageBoxHandler(nullptr);
    EXPECT_TRUE(onUiThread);
}

// The platform's box, as the controller sees it: each line of the text
// on a line of its own, no word left alone on a line by a wrap.
struct ShownBox {
    QImage picture;
    QString text;         // as the box shows it
    int labelWidth = 0;   // the width the text has
    QFont font;
    bool wordWrap = false;
};

// Shows ShowMessageBox's box on the UI thread, notes what it shows and
// closes it with Enter; bounded: a box that never comes fails the test.
ShownBox ShowAndRead(const char* title, const char* text) {
    ShownBox shown;
    bool seen = false;
    // The timer fires inside the modal loop that ShowMessageBox runs on this thread, so the box
    // can be read and closed while the call is still blocked.
    QTimer poll;
    poll.setInterval(10);
    int tries = 0;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) {
            // 1000 tries at 10 ms bound the wait to about ten seconds before a failure is
            // recorded.
            if (++tries > 1000) {  // 10 s
                poll.stop();
                ADD_FAILURE() << "no box came";
            }
            return;
        }
        poll.stop();
        seen = true;
        // qt_msgbox_label is the object name QMessageBox gives its text label. Without it the
        // fields stay empty and the comparisons that follow fail.
        if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
            shown.text = label->text();
            shown.labelWidth = label->contentsRect().width();
            shown.font = label->font();
            shown.wordWrap = label->wordWrap();
        }
        shown.picture = box->grab().toImage();
        // Return activates the default button, which is why the call is expected to return
        // kMessageBoxOk.
        QTest::keyClick(box, Qt::Key_Return);
    });
    poll.start();
    // Passing the text through "%s" keeps any '%' in it from being read as a format.
    EXPECT_EQ(ShowMessageBox(title, "%s", text), kMessageBoxOk);
    EXPECT_TRUE(seen);
    return shown;
}

// The lines of `text` as a label of that width and font lays it out
// (word-wrapped when the label wraps).
std::vector<std::string> LaidOutLines(const ShownBox& box) {
    std::vector<std::string> lines;
    for (const QString& paragraph : box.text.split(QLatin1Char('\n'))) {
        // Each paragraph is laid out on its own, as the label breaks at every '\n'.
        QTextLayout layout(paragraph, box.font);
        QTextOption option;
        option.setWrapMode(box.wordWrap ? QTextOption::WordWrap : QTextOption::NoWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // Setting each line's width makes the layout break there when wrapping is on; trimmed
            // drops the blank left at a break.
            line.setLineWidth(box.labelWidth);
            lines.push_back(paragraph.mid(line.textStart(), line.textLength()).trimmed().toStdString());
        }
        layout.endLayout();
    }
    return lines;
}

TEST(ShowMessageBox, EachLineOfTheTextFitsTheBox) {
    SetMessageBoxHandler(nullptr);
    const ShownBox shown = ShowAndRead(
        "Information",
        "Please load a sector file and fill the informations about this ATC position\r\nbefore connecting to the "
        "network...");
    SaveTestPicture(shown.picture, QStringLiteral("message_box_information"));
    // The "\r\n" of the given text reaches the box as a single '\n'.
    EXPECT_EQ(shown.text.toStdString(),
              "Please load a sector file and fill the informations about this ATC position\n"
              "before connecting to the network...");
    EXPECT_EQ(LaidOutLines(shown),
              (std::vector<std::string>{"Please load a sector file and fill the informations about this ATC position",
                                        "before connecting to the network..."}));
    // The box must fit the primary screen's available width.
    EXPECT_LE(shown.picture.width(), QGuiApplication::primaryScreen()->availableGeometry().width());

    // A line too long for a reading width wraps between words, evenly: no
    // word alone on a line, every word kept.
    const char* longLine =
        "The sector file could not be read because one of its sections holds a line that the program does not "
        "understand; the map keeps what was loaded before, and nothing else changes for the position";
    const ShownBox wrapped = ShowAndRead("Warning", longLine);
    SaveTestPicture(wrapped.picture, QStringLiteral("message_box_wrapped"));
    const std::vector<std::string> lines = LaidOutLines(wrapped);
    EXPECT_GT(lines.size(), 1u);
    std::string joined;
    for (const std::string& line : lines) {
        // A blank in every line means no line holds a single word.
        EXPECT_NE(line.find(' '), std::string::npos) << "alone on its line: " << line;
        joined += (joined.empty() ? "" : " ") + line;
    }
    // Rejoining the lines with single blanks must rebuild the text, so no word was lost, doubled
    // or reordered.
    EXPECT_EQ(joined, longLine);
    EXPECT_LE(wrapped.picture.width(), QGuiApplication::primaryScreen()->availableGeometry().width());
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

// StripRichEditBraces drops brace characters and keeps what they enclose. A lone '{' goes and a
// lone '}' stays, and in "a}b{c}d" the '{' and the first '}' of the text go.
// StripRichEditClosingBraces removes from a '{' through the first '}' after it, contents included,
// and leaves unmatched braces. "{a{b}c}" keeps "c}". Both work across a line break.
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
    // Only 'X' is bold, so its format can be probed at its new place once the braces are gone.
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
    // Null documents must be accepted without effect.
    StripRichEditBraces(nullptr);
    StripRichEditClosingBraces(nullptr);
}

// ---------------------------------------------------------------- path text

QImage Blank() {
    QImage image(120, 120, QImage::Format_RGB32);
    // A dark grey rather than black, so any painted pixel differs from the background.
    image.fill(QColor(0x20, 0x20, 0x20));
    return image;
}

QImage PathText(double angle, int fontIndex = 0, unsigned align = platform::kTextAlignLeft | platform::kTextAlignBaseline,
                const char* text = "AB12") {
    QImage image = Blank();
    {
        // The Dc lives in its own scope so it is destroyed before the image is returned.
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
    // 370 and -350 are 10 plus or minus a full turn and must give the identical picture. 730.05 is
    // 10.05 after two turns and is expected to draw the same, while 20 must differ.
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
    // Drawn with Xor and centre alignment on a Dc set to a green brush and right alignment.
    // Afterwards the raster operation must read Copy and the alignment and font be as before.
    DrawPathText(24, "W", &dc, 40, 40, 0, 0x1010E6, RasterOp::Xor, 0, platform::kTextAlignCenter);
    EXPECT_EQ(dc.GetRasterOp(), RasterOp::Copy);
    EXPECT_EQ(dc.GetTextAlign(), platform::kTextAlignRight);
    EXPECT_EQ(dc.Font(), font);

    bool sawXor = false;
    const QRgb background = Blank().pixel(0, 0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != background) {
                // With Xor on a 0x202020 background, every touched pixel holds the background xor
                // the colour. This shows the text was filled with that colour under that
                // operation.
                EXPECT_EQ(dc.GetPixel(x, y), 0x202020u ^ 0x1010E6u);
                sawXor = true;
            }
    EXPECT_TRUE(sawXor);
}

TEST(DrawPathText, EveryFontOfTheTableDraws) {
    // Each index below kPathTextFontCount must paint something; the face name in the message tells
    // which one failed.
    for (int index = 0; index < kPathTextFontCount; ++index)
        EXPECT_GT(PaintedPixels(PathText(0, index)), 0) << "font " << index << " " << PathTextFontFace(index);
}

TEST(DrawPathText, DrawsNothingForBadArguments) {
    const QImage blank = Blank();
    // Font indexes -1 and 7 and an empty or null text leave the image identical to the blank. So
    // does a first argument of 0 or -4 below.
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
    // A null Dc must return without drawing.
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
    // Bytes per pixel is the bit depth divided by 8.
    EXPECT_EQ(g_wBytesPerPixel, g_wBitsPerPixel / 8);
}

TEST(ScreenMetrics, DisplayModeIsNeverChanged) {
    InitScreenMetrics();
    // Set first so the 0 read afterwards shows the call cleared it.
    g_bDisplayModeChanged = 1;
    EXPECT_EQ(SetDisplayBitsPerPixel(g_wBitsPerPixel), 1);
    EXPECT_EQ(g_bDisplayModeChanged, 0);
    // The saved mode records the current depth and screen size.
    EXPECT_EQ(g_dmSavedDisplayMode.bitsPerPixel, g_wBitsPerPixel);
    EXPECT_EQ(g_dmSavedDisplayMode.width, g_nScreenWidth);
    EXPECT_EQ(g_dmSavedDisplayMode.height, g_nScreenHeight);
    // A 16-bit request also reports success.
    EXPECT_EQ(SetDisplayBitsPerPixel(16), 1);
    // A deeper mode than the screen has cannot be had here: no false success.
    EXPECT_EQ(SetDisplayBitsPerPixel(g_wBitsPerPixel + 8), 0);
}

}  // namespace
