// Our RTF reader: the plain text of three real documents, the formats of
// small samples, and input that is broken, truncated or hostile.
#include "controls/rtf_reader.h"
#include "support/file_support.h"

#include <QRegularExpression>
#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Records what the reader gives: "text" runs with their format, and "¶".
class Recorder : public RtfSink {
public:
    struct Run {
        QString text;
        RtfCharFormat format;
    };
    std::vector<Run> runs;
    QString plain;

    void Text(const QString& text, const RtfCharFormat& format) override {
        runs.push_back({text, format});
        plain += text;
    }
    void Paragraph() override { plain += QLatin1Char('\n'); }
};

Recorder Read(std::string_view rtf) {
    Recorder recorder;
    EXPECT_TRUE(ReadRtf(rtf, recorder)) << rtf;
    return recorder;
}

std::string ReadFile(const std::string& path, bool* found) {
    *found = static_cast<bool>(std::ifstream(path, std::ios::binary));
    return testsupport::ReadWholeFile(path);
}

// ---------------------------------------------------------------- real documents

class RealRtfTest : public ::testing::TestWithParam<const char*> {};

// The expected texts were made by a text extractor that writes a hyperlink
// field as its shown text followed by its target in brackets and quotes:
// Wikipedia("https://www.wikipedia.org").  A rich-text view shows the
// field's text alone, so the bracketed targets are taken out of the
// expected text; nothing else is changed on either side.
TEST_P(RealRtfTest, PlainTextMatchesTheExpectedText) {
    const std::string base = std::string(QUILL_TESTDATA_DIR "/rtf/") + GetParam();
    bool foundRtf = false, foundText = false;
    const std::string rtf = ReadFile(base + ".rtf", &foundRtf);
    const std::string expectedBytes = ReadFile(base + ".expected.txt", &foundText);
    if (!foundRtf || !foundText)
        GTEST_SKIP() << base << " is not there";
    QString expected = QString::fromUtf8(expectedBytes);
    expected.remove(QRegularExpression(QStringLiteral("\\(\"[^\"]*\"\\)")));

    QTextDocument document;
    QTextCursor cursor(&document);
    ASSERT_TRUE(InsertRtf(rtf, cursor));
    EXPECT_EQ(document.toPlainText().toStdString(), expected.toStdString());
}

INSTANTIATE_TEST_SUITE_P(Documents, RealRtfTest, ::testing::Values("french", "hyperlinks", "Example_text"));

// ---------------------------------------------------------------- formats

TEST(RtfReaderTest, Formats) {
    const Recorder r = Read("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}"
                            "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green128\\blue255;}"
                            "plain \\b bold\\b0  \\i italic\\i0  {\\cf1 red {\\b red bold}} \\cf2\\fs40 big blue"
                            "\\plain  back}");
    EXPECT_EQ(r.plain, QStringLiteral("plain bold italic red red bold big blue back"));
    struct Expect {
        const char* text;
        bool bold, italic;
        int halfPoints;
        std::optional<uint32_t> colour;
    };
    const Expect expected[] = {
        {"plain ", false, false, 24, std::nullopt}, {"bold", true, false, 24, std::nullopt},
        {" ", false, false, 24, std::nullopt},      {"italic", false, true, 24, std::nullopt},
        {" ", false, false, 24, std::nullopt},      {"red ", false, false, 24, 0x0000FF},
        {"red bold", true, false, 24, 0x0000FF},    {" ", false, false, 24, std::nullopt},
        {"big blue", false, false, 40, 0xFF8000},   {" back", false, false, 24, std::nullopt},
    };
    ASSERT_EQ(r.runs.size(), std::size(expected));
    for (size_t i = 0; i < r.runs.size(); ++i) {
        const Expect& e = expected[i];
        const RtfCharFormat& f = r.runs[i].format;
        EXPECT_EQ(r.runs[i].text.toStdString(), e.text) << i;
        EXPECT_EQ(f.bold, e.bold) << e.text;
        EXPECT_EQ(f.italic, e.italic) << e.text;
        EXPECT_EQ(f.halfPoints, e.halfPoints) << e.text;
        EXPECT_EQ(f.colour, e.colour) << e.text;
    }
}

TEST(RtfReaderTest, Characters) {
    struct Case {
        const char* rtf;
        const char16_t* text;
    };
    const Case cases[] = {
        // cp1252: 0x80 is the euro sign, 0x92 a closing quote, 0xE9 e acute.
        {"{\\rtf1 \\'80 l\\'92\\'e9t\\'E9}", u"\u20AC l\u2019\u00E9t\u00E9"},
        // \u with the \uc fallback dropped: one character by default, as
        // many as \uc says, a \'hh counting as one.
        {"{\\rtf1 a\\u8364?b}", u"a\u20ACb"},
        {"{\\rtf1\\uc2 a\\u8364??b}", u"a\u20ACb"},
        {"{\\rtf1\\uc1 10\\u8216\\'91000}", u"10\u2018000"},
        {"{\\rtf1\\uc0 \\u-3913 x}", u"\uF0B7x"},  // negative: above 32767
        {"{\\rtf1 {\\uc3 \\u233 ab}cd}", u"\u00E9cd"},  // the group's end ends the fallback
        // Escapes, tabs, paragraphs, a backslash before a line end.
        {"{\\rtf1 \\{x\\}\\\\\\tab y\\par z\\\nw}", u"{x}\\\ty\nz\nw"},
        {"{\\rtf1 a\\~b\\_c\\-d\\emdash\\lquote q\\rquote}", u"a\u00A0b\u2011cd\u2014\u2018q\u2019"},
        // Line ends in the file are not text; a blank ends a control word.
        {"{\\rtf1 one\r\ntwo \\b  three}", u"onetwo  three"},
        // Skipped: \* destinations, field instructions, pictures, objects,
        // style sheets, the information group and \bin data with braces in it.
        {"{\\rtf1 {\\*\\generator x;}{\\field{\\*\\fldinst HYPERLINK \"u\"}{\\fldrslt shown}}"
         "{\\pict\\pngblip 89504e47}{\\object{\\objdata 0102}}{\\stylesheet{\\s0 Normal;}}{\\info{\\title T}}"
         "{\\pict\\bin4 }}{a}b}",
         u"shownb"},
        // Text after the document's group is not read.
        {"{\\rtf1 in} out", u"in"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Read(c.rtf).plain, QString::fromUtf16(c.text)) << c.rtf;
}

TEST(RtfReaderTest, NotRtfIsRefusedAndChangesNothing) {
    Recorder r;
    for (const char* text : {"", "plain text", "{\\rt", "  {\\rtx1 a}", "\\rtf1 a}"})
        EXPECT_FALSE(ReadRtf(text, r)) << text;
    EXPECT_TRUE(r.plain.isEmpty());
    QTextDocument document(QStringLiteral("kept"));
    QTextCursor cursor(&document);
    cursor.select(QTextCursor::Document);
    EXPECT_FALSE(InsertRtf("no rich text", cursor));
    EXPECT_EQ(document.toPlainText(), QStringLiteral("kept"));
    EXPECT_TRUE(ReadRtf("\r\n {\\rtf1 a}", r)) << "blanks before the document";
}

TEST(RtfReaderTest, BrokenAndHostileInput) {
    // Cut anywhere, the reader stops at the end of its input with what it
    // read so far.  (The fuzz target checks the bounds of every read.)
    const std::string whole = "{\\rtf1{\\colortbl;\\red1\\green2\\blue3;}\\cf1 A\\'e9\\u233?\\bin3 xyzB\\par}";
    for (size_t n = 5; n <= whole.size(); ++n) {
        Recorder r;
        ASSERT_TRUE(ReadRtf(std::string_view(whole.data(), n), r));
        EXPECT_TRUE(whole.substr(0, n).find('A') == std::string::npos || r.plain.startsWith(QLatin1Char('A'))) << n;
    }
    EXPECT_EQ(Read(whole).plain, QString::fromUtf16(u"A\u00E9\u00E9B\n"));
    // A \bin count beyond the input, a number of many digits.
    EXPECT_EQ(Read("{\\rtf1 a\\bin99999999999 bc").plain, QStringLiteral("a"));
    const Recorder big = Read("{\\rtf1 \\fs999999999999999999 a\\cf-5 b\\u99999999999 c}");
    EXPECT_EQ(big.plain.size(), 3) << "a, b and one character for \\u (its fallback c dropped)";
    ASSERT_FALSE(big.runs.empty());
    EXPECT_EQ(big.runs[0].format.halfPoints, 3276);
    EXPECT_FALSE(big.runs[0].format.colour);

    // A million nested groups: no recursion, and the text inside is read.
    std::string deep = "{\\rtf1 ";
    deep += std::string(1000000, '{') + "\\b deep" + std::string(1000000, '}') + " after}";
    const Recorder r = Read(deep);
    EXPECT_EQ(r.plain, QStringLiteral("deep after"));
    ASSERT_EQ(r.runs.size(), 2u);
    EXPECT_TRUE(r.runs[0].format.bold);
    // Deeper than the states kept: formats inside share the deepest state.
    std::string nested = "{\\rtf1 ";
    for (int i = 0; i < kMaxRtfGroupDepth + 10; ++i)
        nested += "{";
    nested += "x";
    for (int i = 0; i < kMaxRtfGroupDepth + 10; ++i)
        nested += "}";
    nested += "\\b y}";
    EXPECT_EQ(Read(nested).plain, QStringLiteral("xy"));
}

TEST(RtfReaderTest, InsertedIntoADocumentWithItsFormats) {
    QTextDocument document;
    QTextCursor cursor(&document);
    cursor.insertText(QStringLiteral("Header "));
    ASSERT_TRUE(InsertRtf("{\\rtf1{\\colortbl;\\red0\\green0\\blue255;}\\b\\fs32 Big\\b0\\par\\cf1\\i blue}", cursor));
    EXPECT_EQ(document.toPlainText(), QStringLiteral("Header Big\nblue"));
    QTextCursor probe(&document);
    probe.setPosition(8);  // inside "Big"
    EXPECT_EQ(probe.charFormat().fontWeight(), QFont::Bold);
    EXPECT_EQ(probe.charFormat().fontPointSize(), 16.0);
    EXPECT_FALSE(probe.charFormat().hasProperty(QTextFormat::ForegroundBrush)) << "the viewer's colour";
    probe.setPosition(13);  // inside "blue"
    EXPECT_TRUE(probe.charFormat().fontItalic());
    EXPECT_EQ(probe.charFormat().foreground().color(), QColor(0, 0, 255));
}

}  // namespace
