// Our RTF reader: the plain text and pictures of three real documents, the
// formats and pictures of small samples, and input that is broken,
// truncated or hostile.
#include "controls/rtf_reader.h"
#include "support/file_support.h"

#include <QRegularExpression>
#include <QTextCursor>
#include <QTextBlock>
#include <QTextDocument>
#include <QUrl>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Records what the reader gives: text runs with their format, paragraph
// ends as line ends, and pictures (U+FFFC in the plain text).
class Recorder : public RtfSink {
public:
    struct Run {
        QString text;
        RtfCharFormat format;
    };
    std::vector<Run> runs;
    std::vector<RtfPicture> pictures;
    QString plain;

    void Text(const QString& text, const RtfCharFormat& format) override {
        runs.push_back({text, format});
        plain += text;
    }
    void Paragraph() override { plain += QLatin1Char('\n'); }
    void Picture(const RtfPicture& picture) override {
        pictures.push_back(picture);
        plain += QChar::ObjectReplacementCharacter;
    }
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

struct RealDocument {
    const char* name;
    int pictures;  // shown; each also has a fallback copy
};

class RealRtfTest : public ::testing::TestWithParam<RealDocument> {};

// The expected texts were made by a text extractor that writes a hyperlink
// field as its shown text followed by its target in brackets and quotes:
// Wikipedia("https://www.wikipedia.org").  A rich-text view shows the
// field's text alone, so the bracketed targets are taken out of the
// expected text; the pictures, each an object character in the document's
// text, are counted and taken out of it.  Nothing else is changed on either
// side.
TEST_P(RealRtfTest, PlainTextMatchesTheExpectedText) {
    const std::string base = std::string(QUILL_TESTDATA_DIR "/rtf/") + GetParam().name;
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
    QString text = document.toPlainText();
    EXPECT_EQ(text.count(QChar::ObjectReplacementCharacter), GetParam().pictures);
    text.remove(QChar::ObjectReplacementCharacter);
    EXPECT_EQ(text.toStdString(), expected.toStdString());

    const Recorder r = Read(rtf);
    ASSERT_EQ(r.pictures.size(), 2u * GetParam().pictures);
    for (size_t i = 0; i < r.pictures.size(); ++i)
        EXPECT_EQ(r.pictures[i].fallback, i % 2 == 1) << i;
}

INSTANTIATE_TEST_SUITE_P(Documents, RealRtfTest,
                         ::testing::Values(RealDocument{"french", 0}, RealDocument{"hyperlinks", 0},
                                           RealDocument{"Example_text", 2}),
                         [](const auto& info) { return std::string(info.param.name); });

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
        // Skipped: \* destinations, field instructions, an object's data,
        // style sheets, the information group; \bin data with braces in it
        // is a picture's.
        {"{\\rtf1 {\\*\\generator x;}{\\field{\\*\\fldinst HYPERLINK \"u\"}{\\fldrslt shown}}"
         "{\\pict\\pngblip 89504e47}{\\object{\\objdata 0102}}{\\stylesheet{\\s0 Normal;}}{\\info{\\title T}}"
         "{\\pict\\bin4 }}{a}b}",
         u"shown\uFFFC\uFFFCb"},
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

// ---------------------------------------------------------------- pictures

using Kind = RtfPicture::Kind;

TEST(RtfReaderPictureTest, KindsDataAndSizes) {
    struct Case {
        const char* rtf;  // one picture between "a" and "b"
        Kind kind;
        std::string data;
        QSize size;
    };
    const Case cases[] = {
        // The size shown: \picwgoal and \pichgoal in twips (15 a pixel) ...
        {"{\\pict\\pngblip\\picw84\\pich136\\picwgoal806\\pichgoal1306 89504e47}", Kind::Png, "\x89PNG",
         QSize(54, 87)},
        // ... scaled in percent ...
        {"{\\pict\\jpegblip\\picwgoal1500\\pichgoal750\\picscalex50\\picscaley200 ffd8}", Kind::Jpeg, "\xff\xd8",
         QSize(50, 100)},
        // ... else \picw and \pich: pixels of a bitmap, hundredths of a
        // millimetre of a metafile.
        {"{\\pict\\dibitmap0\\picw20\\pich10\\picscaley300 28}", Kind::Dib, "\x28", QSize(20, 30)},
        {"{\\pict\\wmetafile8\\picw2540\\pich1270 0100}", Kind::Metafile, std::string("\x01\x00", 2), QSize(96, 48)},
        {"{\\pict\\emfblip\\picw1270\\pich1270 01}", Kind::Enhanced, "\x01", QSize(48, 48)},
        {"{\\pict\\wbitmap0\\picw3\\pich4 01}", Kind::Bitmap, "\x01", QSize(3, 4)},
        // No size at all: the picture's own; a kind we do not know.
        {"{\\pict\\macpict 0102}", Kind::Unknown, "\x01\x02", QSize()},
        {"{\\pict 01}", Kind::Unknown, "\x01", QSize()},
        // Hex digits in either case with blanks and line ends among them; a
        // last digit without its pair is not data.
        {"{\\pict\\pngblip 0a 0B\r\n1c\n2}", Kind::Png, "\x0a\x0b\x1c", QSize()},
        // \bin data, braces and backslashes included; digits around it.
        {"{\\pict\\pngblip 41\\bin3 {\\}42}", Kind::Png, "A{\\}B", QSize()},
        // Groups inside the picture hold none of its data, however deep.
        {"{\\pict{\\*\\picprop{\\sp{\\sn a}{\\sv {\\*\\svb 5051}}}}\\pngblip{\\*\\blipuid 1234}{\\x 56}{{{78}}}ab}",
         Kind::Png, "\xab", QSize()},
        // A size of nothing or less counts as none; so does a scale.
        {"{\\pict\\pngblip\\picwgoal-15\\pichgoal0\\picw10\\pich20\\picscalex-50\\picscaley0 01}", Kind::Png, "\x01",
         QSize(10, 20)},
        {"{\\pict\\pngblip\\picw10 01}", Kind::Png, "\x01", QSize()},
        // Absurd sizes are made smaller as a whole, to fit.
        {"{\\pict\\pngblip\\picwgoal2147483647\\pichgoal99999999999 01}", Kind::Png, "\x01",
         QSize(kMaxRtfPictureSide, kMaxRtfPictureSide)},
        {"{\\pict\\pngblip\\picw100000\\pich1000 01}", Kind::Png, "\x01", QSize(kMaxRtfPictureSide, 41)},
        {"{\\pict\\pngblip\\picwgoal30\\pichgoal2000000000 01}", Kind::Png, "\x01", QSize(1, kMaxRtfPictureSide)},
    };
    for (const Case& c : cases) {
        const std::string rtf = std::string("{\\rtf1 a") + c.rtf + "b}";
        const Recorder r = Read(rtf);
        EXPECT_EQ(r.plain, QStringLiteral("a\uFFFCb")) << rtf;
        ASSERT_EQ(r.pictures.size(), 1u) << rtf;
        const RtfPicture& p = r.pictures[0];
        EXPECT_EQ(p.kind, c.kind) << rtf;
        EXPECT_EQ(p.data, c.data) << rtf;
        EXPECT_EQ(p.size, c.size) << rtf;
        EXPECT_FALSE(p.fallback) << rtf;
        EXPECT_FALSE(p.tooLarge) << rtf;
    }
}

// A device-dependent bitmap's layout: its pixels from \picw and \pich, and
// the \wbm words, which default to one bit and one plane.
TEST(RtfReaderPictureTest, DeviceBitmapLayouts) {
    const std::pair<const char*, RtfBitmapLayout> cases[] = {
        {"{\\pict\\wbitmap0\\picw3\\pich4\\wbmbitspixel24\\wbmplanes1\\wbmwidthbytes12\\picwgoal90\\pichgoal60 00}",
         {3, 4, 24, 1, 12}},
        {"{\\pict\\wbitmap0\\wbmwidthbytes2\\wbmplanes2\\wbmbitspixel32\\pich7\\picw5 00}", {5, 7, 32, 2, 2}},
        {"{\\pict\\wbitmap0\\picw16\\pich2 00}", {16, 2, 1, 1, 0}},
    };
    for (const auto& [rtf, layout] : cases) {
        const Recorder r = Read(std::string("{\\rtf1 ") + rtf + "}");
        ASSERT_EQ(r.pictures.size(), 1u) << rtf;
        EXPECT_EQ(r.pictures[0].bitmap, layout) << rtf;
    }
}

TEST(RtfReaderPictureTest, ShapePicturesObjectsAndTheirFallbacks) {
    struct Case {
        const char* rtf;
        const char16_t* plain;
        std::vector<std::pair<std::string, bool>> pictures;  // data, fallback
    };
    const Case cases[] = {
        // The picture for readers that know shapes, then the same for those
        // that do not: the second is marked, and text beside it is not shown.
        {"{\\rtf1 a{\\*\\shppict{\\pict\\pngblip 01}}{\\nonshppict{\\pict\\wmetafile8 02}hidden\\par}b}",
         u"a\uFFFC\uFFFCb", {{"\x01", false}, {"\x02", true}}},
        {"{\\rtf1 {\\*\r\n\\shppict {\\pict\\pngblip 01}}}", u"\uFFFC", {{"\x01", false}}},
        // Another optional destination around a picture is still read over.
        {"{\\rtf1 {\\*\\shpother{\\pict\\pngblip 01}}x}", u"x", {}},
        // An object shows its result; its class, data and other text do not.
        {"{\\rtf1 a{\\object\\objemb{\\*\\objclass Paint.Picture}\\objw100 junk{\\objdata 0102}"
         "{\\result{\\pict\\dibitmap0 03}}}b}",
         u"a\uFFFCb", {{"\x03", false}}},
        {"{\\rtf1 {\\object{\\*\\objdata 01\\bin2 }}}{\\result shown}}x}", u"shownx", {}},
        // \result outside an object is nothing special.
        {"{\\rtf1 {\\result r}s}", u"rs", {}},
    };
    for (const Case& c : cases) {
        const Recorder r = Read(c.rtf);
        EXPECT_EQ(r.plain, QString::fromUtf16(c.plain)) << c.rtf;
        ASSERT_EQ(r.pictures.size(), c.pictures.size()) << c.rtf;
        for (size_t i = 0; i < c.pictures.size(); ++i) {
            EXPECT_EQ(r.pictures[i].data, c.pictures[i].first) << c.rtf;
            EXPECT_EQ(r.pictures[i].fallback, c.pictures[i].second) << c.rtf;
        }
    }
}

TEST(RtfReaderPictureTest, BoundedOnHostileInput) {
    // Data beyond the bound: what fits is kept and the picture is marked;
    // the text after it is read.
    std::string big = "{\\rtf1 {\\pict\\pngblip\\bin" + std::to_string(kMaxRtfPictureBytes + 10) + " ";
    big += std::string(kMaxRtfPictureBytes + 10, 'x') + "}after}";
    Recorder r = Read(big);
    ASSERT_EQ(r.pictures.size(), 1u);
    EXPECT_TRUE(r.pictures[0].tooLarge);
    EXPECT_EQ(r.pictures[0].data.size(), kMaxRtfPictureBytes);
    EXPECT_EQ(r.plain, QStringLiteral("\uFFFCafter"));
    std::string hex = "{\\rtf1 {\\pict\\pngblip " + std::string(2 * kMaxRtfPictureBytes + 2, 'a') + "}}";
    r = Read(hex);
    ASSERT_EQ(r.pictures.size(), 1u);
    EXPECT_TRUE(r.pictures[0].tooLarge);
    EXPECT_EQ(r.pictures[0].data.size(), kMaxRtfPictureBytes);

    // Cut off inside the data, or inside a \bin count beyond the input: the
    // picture comes with what there was, after the text before it.
    r = Read("{\\rtf1 a{\\pict\\pngblip\\picw2\\pich3 0102");
    ASSERT_EQ(r.pictures.size(), 1u);
    EXPECT_EQ(r.pictures[0].data, "\x01\x02");
    EXPECT_EQ(r.pictures[0].size, QSize(2, 3));
    EXPECT_EQ(r.plain, QStringLiteral("a\uFFFC"));
    r = Read("{\\rtf1 {\\pict\\pngblip\\bin99999999 xyz");
    ASSERT_EQ(r.pictures.size(), 1u);
    EXPECT_EQ(r.pictures[0].data, "xyz");

    // A million groups inside a picture: no recursion, no data from them,
    // and the text after the picture is read.
    std::string deep = "{\\rtf1 {\\pict\\pngblip 01";
    deep += std::string(1000000, '{') + "02\\pict 03" + std::string(1000000, '}') + "04}after}";
    r = Read(deep);
    ASSERT_EQ(r.pictures.size(), 1u);
    EXPECT_EQ(r.pictures[0].data, "\x01\x04");
    EXPECT_EQ(r.plain, QStringLiteral("\uFFFCafter"));
}

// Two pictures into a document: each its own resource, named with the count
// of embedded items; the counter goes on from one read to the next, and a
// document given no counter keeps its own.
TEST(RtfReaderPictureTest, EachPictureIsItsOwnNumberedResource) {
    const char* rtf = "{\\rtf1 {\\pict\\wbitmap0\\picw4\\pich3 00}x{\\pict\\emfblip\\picw254\\pich127 00}"
                      "{\\nonshppict{\\pict\\wbitmap0 00}}}";
    auto names = [](const QTextDocument& document) {
        QStringList list;
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
            for (auto it = block.begin(); !it.atEnd(); ++it)
                if (it.fragment().charFormat().isImageFormat())
                    list << it.fragment().charFormat().toImageFormat().name();
        return list;
    };
    QTextDocument document;
    QTextCursor cursor(&document);
    int count = 0;
    ASSERT_TRUE(InsertRtf(rtf, cursor, &count));
    EXPECT_EQ(count, 2);
    ASSERT_TRUE(InsertRtf(rtf, cursor, &count));
    EXPECT_EQ(names(document), QStringList({"REOLEStorage1", "REOLEStorage2", "REOLEStorage3", "REOLEStorage4"}));
    const QImage second = document.resource(QTextDocument::ImageResource, QUrl("REOLEStorage2")).value<QImage>();
    EXPECT_EQ(second.size(), QSize(10, 5)) << "the second picture's own resource";
    EXPECT_EQ(document.toPlainText(), QStringLiteral("\uFFFCx\uFFFC\uFFFCx\uFFFC"));

    QTextDocument own;
    QTextCursor ownCursor(&own);
    ASSERT_TRUE(InsertRtf(rtf, ownCursor));
    ASSERT_TRUE(InsertRtf(rtf, ownCursor));
    EXPECT_EQ(names(own), QStringList({"REOLEStorage1", "REOLEStorage2", "REOLEStorage3", "REOLEStorage4"}));
}

}  // namespace
