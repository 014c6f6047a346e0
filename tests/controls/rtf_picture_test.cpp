// The images of a rich-text document's pictures: PNG, JPEG, device-independent
// and device-dependent bitmaps, Windows and enhanced metafiles drawn at the
// size the file gives, and a framed box for whatever cannot be drawn.
#include "controls/picture_player.h"
#include "controls/rtf_picture.h"
#include "support/environment_support.h"
#include "support/file_support.h"
#include "support/rtf_support.h"

#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using Kind = RtfPicture::Kind;

std::string Encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format));
    return bytes.toStdString();
}

// Two by one: red, then blue.
QImage RedBlue() {
    QImage image(2, 1, QImage::Format_RGB32);
    image.setPixel(0, 0, qRgb(255, 0, 0));
    image.setPixel(1, 0, qRgb(0, 0, 255));
    return image;
}

RtfPicture Picture(Kind kind, std::string data, QSize size = {}) {
    RtfPicture p;
    p.kind = kind;
    p.data = std::move(data);
    p.size = size;
    return p;
}

bool Near(QRgb a, QRgb b, int tolerance = 24) {
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

using testsupport::PutLe;

// A BITMAPINFOHEADER.
std::string InfoHeader(int32_t width, int32_t height, int bits, uint32_t compression = 0, uint32_t colours = 0) {
    std::string h;
    PutLe(h, 40, 4);
    PutLe(h, static_cast<uint32_t>(width), 4);
    PutLe(h, static_cast<uint32_t>(height), 4);
    PutLe(h, 1, 2);
    PutLe(h, static_cast<uint32_t>(bits), 2);
    PutLe(h, compression, 4);
    PutLe(h, 0, 4);  // image size: may be 0
    PutLe(h, 0, 4);
    PutLe(h, 0, 4);
    PutLe(h, colours, 4);
    PutLe(h, 0, 4);
    return h;
}

// Bit-field masks, as they follow a BITMAPINFOHEADER of BI_BITFIELDS.
std::string Masks(uint32_t red, uint32_t green, uint32_t blue) {
    std::string m;
    PutLe(m, red, 4);
    PutLe(m, green, 4);
    PutLe(m, blue, 4);
    return m;
}

// A BITMAPV4HEADER (108 bytes) or BITMAPV5HEADER (124) of BI_BITFIELDS: the
// masks are inside it, with no alpha mask, and nothing follows it.
std::string VersionHeader(uint32_t size, int32_t width, int32_t height, int bits, const std::string& masks) {
    std::string h = InfoHeader(width, height, bits, 3);
    h.replace(0, 4, std::string{static_cast<char>(size), 0, 0, 0});
    h += masks;
    PutLe(h, 0, 4);           // alpha mask
    PutLe(h, 0x73524742, 4);  // the colour space: sRGB
    h += std::string(36 + 12, '\0');  // end points and gammas, unused with sRGB
    if (size == 124)
        h += std::string(16, '\0');  // intent, profile and a reserved field
    return h;
}

std::string Palette(std::initializer_list<QRgb> colours) {
    std::string p;
    for (QRgb c : colours) {
        p += static_cast<char>(qBlue(c));
        p += static_cast<char>(qGreen(c));
        p += static_cast<char>(qRed(c));
        p += '\0';
    }
    return p;
}

// ---------------------------------------------------------------- PNG and JPEG

TEST(RtfPictureTest, PngAndJpegAreDrawnAtTheirSize) {
    const QImage png = RenderRtfPicture(Picture(Kind::Png, Encoded(RedBlue(), "png"), QSize(40, 10)));
    ASSERT_EQ(png.size(), QSize(40, 10));
    EXPECT_TRUE(Near(png.pixel(2, 5), qRgb(255, 0, 0)));
    EXPECT_TRUE(Near(png.pixel(37, 5), qRgb(0, 0, 255)));
    // Without a size in the file: its own.
    EXPECT_EQ(RenderRtfPicture(Picture(Kind::Png, Encoded(RedBlue(), "png"))).size(), QSize(2, 1));

    QImage green(16, 8, QImage::Format_RGB32);
    green.fill(qRgb(0, 200, 0));
    const QImage jpeg = RenderRtfPicture(Picture(Kind::Jpeg, Encoded(green, "jpeg"), QSize(8, 4)));
    ASSERT_EQ(jpeg.size(), QSize(8, 4));
    EXPECT_TRUE(Near(jpeg.pixel(4, 2), qRgb(0, 200, 0)));
}

// ---------------------------------------------------------------- bitmaps

TEST(RtfPictureTest, DeviceIndependentBitmaps) {
    const QRgb red = qRgb(255, 0, 0), blue = qRgb(0, 0, 255), white = qRgb(255, 255, 255);
    struct Case {
        const char* what;
        std::string data;
        QRgb topLeft, topRight, bottomLeft;
    };
    std::vector<Case> cases;
    // 2x2 bits, rows bottom-up padded to four bytes; colour table of the
    // whole depth when its count is 0.
    cases.push_back({"1 bit", InfoHeader(2, 2, 1) + Palette({red, blue}) + std::string("\x40\0\0\0\x80\0\0\0", 8),
                     blue, red, red});
    cases.push_back({"4 bits, two colours listed",
                     InfoHeader(2, 2, 4, 0, 2) + Palette({red, blue}) + std::string("\x01\0\0\0\x10\0\0\0", 8), blue,
                     red, red});
    cases.push_back({"8 bits", InfoHeader(2, 2, 8) + Palette({red, blue, white}) + std::string(256 * 4 - 12, '\0') +
                                   std::string("\x02\x00\0\0\x01\x02\0\0", 8),
                     blue, white, white});
    // 24 bits top-down (negative height): the first row is the top.
    cases.push_back({"24 bits top-down",
                     InfoHeader(2, -2, 24) + std::string("\0\0\xff\xff\0\0\0\0", 8) +
                         std::string("\xff\xff\xff\0\0\xff\0\0", 8),
                     red, blue, white});
    cases.push_back({"32 bits", InfoHeader(2, 2, 32) + std::string("\0\0\xff\0\0\0\xff\0", 8) +
                                    std::string("\xff\0\0\0\xff\xff\xff\0", 8),
                     blue, white, red});
    // Bit fields: masks after a 40-byte header, inside a V4 or V5 header.
    // None is the default of its depth (5-5-5, or blue in the low byte), so
    // a decoder that takes its masks from the wrong place, or none, gets
    // other colours (or runs out of data).  Bottom row red, white; top row
    // blue, green.
    const QRgb green = qRgb(0, 255, 0);
    const std::string redLow = Masks(0x000000FF, 0x0000FF00, 0x00FF0000);
    const std::string pixels32("\xff\0\0\0\xff\xff\xff\0\0\0\xff\0\0\xff\0\0", 16);
    cases.push_back({"16 bits, bit fields after the header",
                     InfoHeader(2, 2, 16, 3) + Masks(0x001F, 0x07E0, 0xF800) +
                         std::string("\x1f\0\xff\xff\0\xf8\xe0\x07", 8),
                     blue, green, red});
    cases.push_back({"32 bits, bit fields after the header", InfoHeader(2, 2, 32, 3) + redLow + pixels32, blue, green,
                     red});
    cases.push_back({"32 bits, V4 header with its bit fields", VersionHeader(108, 2, 2, 32, redLow) + pixels32, blue,
                     green, red});
    cases.push_back({"32 bits, V5 header with its bit fields", VersionHeader(124, 2, 2, 32, redLow) + pixels32, blue,
                     green, red});
    for (const Case& c : cases) {
        const QImage image = DecodeRtfDib(c.data);
        ASSERT_EQ(image.size(), QSize(2, 2)) << c.what;
        // (Five and six bits of a colour widen to 248 and 252.)
        EXPECT_TRUE(Near(image.pixel(0, 0), c.topLeft, 8)) << c.what;
        EXPECT_TRUE(Near(image.pixel(1, 0), c.topRight, 8)) << c.what;
        EXPECT_TRUE(Near(image.pixel(0, 1), c.bottomLeft, 8)) << c.what;
        const QImage shown = RenderRtfPicture(Picture(Kind::Dib, c.data, QSize(20, 10)));
        ASSERT_EQ(shown.size(), QSize(20, 10)) << c.what;
        EXPECT_TRUE(Near(shown.pixel(1, 1), c.topLeft)) << c.what;
    }
}

TEST(RtfPictureTest, BitmapsThatDoNotHoldTogetherAreRefused) {
    const std::string bits(8, '\0');
    const std::string palette = Palette({0, 0});
    std::string core;  // BITMAPCOREHEADER of 1 x 1 at 24 bits, and its 4 bytes
    PutLe(core, 12, 4);
    PutLe(core, 1, 2);
    PutLe(core, 1, 2);
    PutLe(core, 1, 2);
    PutLe(core, 24, 2);
    ASSERT_FALSE(DecodeRtfDib(core + std::string(4, '\x7f')).isNull()) << "the short header itself is fine";
    const std::pair<const char*, std::string> cases[] = {
        {"nothing", ""},
        {"header cut", InfoHeader(2, 2, 1).substr(0, 30)},
        {"bits cut", InfoHeader(2, 2, 1) + palette + bits.substr(0, 7)},
        {"no bits", InfoHeader(2, 2, 1) + palette},
        {"colour table cut", InfoHeader(2, 2, 8) + palette + bits},
        {"more colours than the depth has", InfoHeader(2, 2, 1, 0, 3) + Palette({0, 0, 0}) + bits},
        {"no width", InfoHeader(0, 2, 1) + palette + bits},
        {"no height", InfoHeader(2, 0, 1) + palette + bits},
        {"too wide", InfoHeader(kMaxRtfPictureSourceSide + 1, 1, 1) + palette + std::string(4096, '\0')},
        {"too many pixels", InfoHeader(kMaxRtfPictureSourceSide, kMaxRtfPictureSourceSide, 1) + palette + bits},
        {"the lowest height", InfoHeader(2, INT32_MIN, 1) + palette + bits},
        {"3 bits", InfoHeader(2, 2, 3) + palette + bits},
        {"unknown compression", InfoHeader(2, 2, 8, 9) + std::string(1024, '\0') + bits},
        {"RLE at the wrong depth", InfoHeader(2, 2, 24, 1) + bits},
        {"RLE top-down", InfoHeader(2, -2, 8, 1) + std::string(1024, '\0') + bits},
        {"odd header size", std::string("\x14\0\0\0", 4) + InfoHeader(2, 2, 1).substr(4) + palette + bits},
        {"two planes", InfoHeader(2, 2, 1).replace(12, 1, "\x02") + palette + bits},
        // Bit fields: their masks count before the bits.
        {"bits after the bit fields cut", InfoHeader(2, 2, 32, 3) + Masks(0xFF, 0xFF00, 0xFF0000) + bits + bits.substr(1)},
        {"bit fields cut", InfoHeader(2, 2, 16, 3) + Masks(0xFF, 0xFF00, 0xFF0000).substr(0, 8)},
        {"bit fields at 24 bits", InfoHeader(2, 2, 24, 3) + Masks(0xFF, 0xFF00, 0xFF0000) + bits + bits},
        {"bits after a V4 header cut", VersionHeader(108, 2, 2, 32, Masks(0xFF, 0xFF00, 0xFF0000)) + bits + bits.substr(1)},
    };
    for (const auto& [what, data] : cases) {
        EXPECT_TRUE(DecodeRtfDib(data).isNull()) << what;
        const QImage shown = RenderRtfPicture(Picture(Kind::Dib, data, QSize(7, 5)));
        EXPECT_EQ(shown, RtfFramedBox(QSize(7, 5))) << what;
    }
}

// Device-dependent bitmaps: rows top first, \wbmwidthbytes bytes each
// (what is left of a row is padding).
TEST(RtfPictureTest, DeviceDependentBitmaps) {
    const QRgb red = qRgb(255, 0, 0), blue = qRgb(0, 0, 255), green = qRgb(0, 255, 0), white = qRgb(255, 255, 255),
               black = qRgb(0, 0, 0);
    struct Case {
        const char* what;
        RtfBitmapLayout layout;  // width, height, bits a pixel, planes, bytes a row
        std::string data;
        QRgb topLeft, topSecond, secondRowLeft;
    };
    const Case cases[] = {
        // The most significant bit first, 1 white and 0 black: 101 over 010.
        {"1 bit", {3, 2, 1, 1, 2}, std::string("\xa0\xff\x40\xff", 4), white, black, black},
        // B, G, R: red, blue over green, white; two bytes of padding a row.
        {"24 bits", {2, 2, 24, 1, 8},
         std::string("\0\0\xff\xff\0\0\x12\x34"
                     "\0\xff\0\xff\xff\xff\x56\x78",
                     16),
         red, blue, green},
        // B, G, R and a byte that is not alpha.
        {"32 bits", {2, 2, 32, 1, 8},
         std::string("\0\0\xff\x00\xff\0\0\x55"
                     "\0\xff\0\x80\xff\xff\xff\x01",
                     16),
         red, blue, green},
        // Rows wider than the pixels need, and data beyond the last row.
        {"24 bits, wide rows", {1, 2, 24, 1, 6}, std::string("\xff\0\0\x12\x34\x56\0\xff\0\x78\x9a\xbc\xde", 13),
         blue, blue, green},
    };
    for (const Case& c : cases) {
        const QImage image = DecodeRtfDdb(c.data, c.layout);
        ASSERT_EQ(image.size(), QSize(c.layout.width, c.layout.height)) << c.what;
        EXPECT_EQ(image.pixel(0, 0), c.topLeft) << c.what;
        EXPECT_EQ(image.pixel(c.layout.width > 1 ? 1 : 0, 0), c.topSecond) << c.what;
        EXPECT_EQ(image.pixel(0, 1), c.secondRowLeft) << c.what;
        RtfPicture picture = Picture(Kind::Bitmap, c.data, QSize(20, 10));
        picture.bitmap = c.layout;
        const QImage shown = RenderRtfPicture(picture);
        ASSERT_EQ(shown.size(), QSize(20, 10)) << c.what;
        EXPECT_TRUE(Near(shown.pixel(0, 0), c.topLeft)) << c.what;
        EXPECT_TRUE(Near(shown.pixel(0, 9), c.secondRowLeft)) << c.what;
    }
}

TEST(RtfPictureTest, DeviceDependentBitmapsThatDoNotHoldTogetherAreRefused) {
    const std::string sixteen(16, '\x7f');
    const std::pair<const char*, RtfBitmapLayout> cases[] = {
        // Their colours come from the palette of the display they were made on.
        {"4 bits", {2, 2, 4, 1, 2}},
        {"8 bits", {2, 2, 8, 1, 2}},
        {"16 bits", {2, 2, 16, 1, 4}},
        {"two planes", {2, 2, 1, 2, 2}},
        {"no row width", {2, 2, 24, 1, 0}},
        {"rows narrower than the pixels", {3, 2, 24, 1, 8}},
        {"1-bit rows narrower than the pixels", {17, 2, 1, 1, 2}},
        {"data short of the last row", {2, 3, 24, 1, 6}},
        {"no width", {0, 2, 24, 1, 8}},
        {"no height", {2, 0, 24, 1, 8}},
        {"too wide", {kMaxRtfPictureSourceSide + 1, 1, 1, 1, 2}},
        {"absurd rows", {2, 2, 24, 1, INT32_MAX}},
        {"negative rows", {2, 2, 24, 1, -8}},
    };
    for (const auto& [what, layout] : cases) {
        EXPECT_TRUE(DecodeRtfDdb(sixteen, layout).isNull()) << what;
        RtfPicture picture = Picture(Kind::Bitmap, sixteen, QSize(7, 5));
        picture.bitmap = layout;
        EXPECT_EQ(RenderRtfPicture(picture), RtfFramedBox(QSize(7, 5))) << what;
    }
}

// ---------------------------------------------------------------- what is not drawn

TEST(RtfPictureTest, WhatCannotBeDrawnIsAFramedBoxOfItsSize) {
    const QImage box = RtfFramedBox(QSize(6, 4));
    ASSERT_EQ(box.size(), QSize(6, 4));
    for (int x = 0; x < 6; ++x)
        for (int y = 0; y < 4; ++y) {
            const bool edge = x == 0 || y == 0 || x == 5 || y == 3;
            EXPECT_EQ(qAlpha(box.pixel(x, y)), edge ? 255 : 0) << x << "," << y;
            if (edge) {
                EXPECT_EQ(box.pixel(x, y), qRgb(0x80, 0x80, 0x80)) << x << "," << y;
            }
        }
    const std::string png = Encoded(RedBlue(), "png");
    RtfPicture tooLarge = Picture(Kind::Png, png, QSize(9, 9));
    tooLarge.tooLarge = true;
    QImage wide(kMaxRtfPictureSourceSide + 1, 1, QImage::Format_Mono);
    wide.fill(0);
    const std::pair<const char*, RtfPicture> cases[] = {
        {"broken enhanced metafile", Picture(Kind::Enhanced, "\x01\0\0\0", QSize(9, 9))},
        {"device bitmap without its layout", Picture(Kind::Bitmap, "\0\0", QSize(9, 9))},
        {"unknown", Picture(Kind::Unknown, png, QSize(9, 9))},
        {"cut data", tooLarge},
        {"broken PNG", Picture(Kind::Png, png.substr(0, 20), QSize(9, 9))},
        {"JPEG that is a PNG", Picture(Kind::Jpeg, png, QSize(9, 9))},
        {"PNG too wide to decode", Picture(Kind::Png, Encoded(wide, "png"), QSize(9, 9))},
        {"broken metafile", Picture(Kind::Metafile, std::string(40, '\x01'), QSize(9, 9))},
    };
    for (const auto& [what, picture] : cases)
        EXPECT_EQ(RenderRtfPicture(picture), RtfFramedBox(QSize(9, 9))) << what;
    // Without a size, a box of its own.
    EXPECT_EQ(RenderRtfPicture(Picture(Kind::Enhanced, "")).size(), QSize(kRtfBoxSide, kRtfBoxSide));
}

// ---------------------------------------------------------------- metafiles

using testsupport::WmfRecord;
using testsupport::WmfWords;

TEST(RtfPictureTest, AMetafileIsPlayedAtItsSize) {
    const QImage image = RenderRtfPicture(Picture(Kind::Metafile, testsupport::WmfLeftHalf(0x0000FF), QSize(80, 40)));
    ASSERT_EQ(image.size(), QSize(80, 40));
    EXPECT_TRUE(Near(image.pixel(10, 20), qRgb(255, 0, 0)));
    EXPECT_TRUE(Near(image.pixel(70, 20), qRgb(255, 255, 255)));
}

// The lightbulb of the real document, once as PNG and once as a metafile
// of two bitmaps whose colour tables have the count 0: drawn at the same
// size they agree.
TEST(RtfPictureTest, TheMetafileOfARealDocumentMatchesItsPng) {
    const std::string rtf = testsupport::ReadWholeFile(QUILL_TESTDATA_DIR "/rtf/Example_text.rtf");
    if (rtf.empty())
        GTEST_SKIP() << "no test data";
    struct Pictures : RtfSink {
        void Text(const QString&, const RtfCharFormat&) override {}
        void Paragraph() override {}
        void Picture(const RtfPicture& p) override { list.push_back(p); }
        std::vector<RtfPicture> list;
    } pictures;
    ASSERT_TRUE(ReadRtf(rtf, pictures));
    ASSERT_GE(pictures.list.size(), 2u);
    const RtfPicture& png = pictures.list[0];
    const RtfPicture& wmf = pictures.list[1];
    ASSERT_EQ(png.kind, Kind::Png);
    ASSERT_EQ(wmf.kind, Kind::Metafile);
    ASSERT_TRUE(wmf.fallback);
    ASSERT_EQ(wmf.size, QSize(54, 87));

    const QImage a = RenderRtfPicture(png);
    const QImage b = PlayMetafilePicture(PlayerPictureKind::Wmf, wmf.data, wmf.size);
    ASSERT_EQ(a.size(), QSize(54, 87));
    ASSERT_EQ(b.size(), QSize(54, 87));
    int dark = 0, same = 0;
    for (int y = 0; y < 87; ++y)
        for (int x = 0; x < 54; ++x) {
            // The PNG is transparent around the bulb: on white, as the
            // metafile is drawn.
            const QColor pa = QColor::fromRgba(a.pixel(x, y));
            const bool darkA = pa.alpha() > 128 && pa.lightness() < 128;
            const bool darkB = qGray(b.pixel(x, y)) < 128;
            dark += darkA;
            same += darkA == darkB;
        }
    EXPECT_GT(dark, 54 * 87 / 8) << "the bulb's outline";
    EXPECT_GT(same, 54 * 87 * 9 / 10);
}

// One record can keep the player busy far longer than a picture may take
// (here a pen as thick as a third of the picture along a line of a
// thousand points): the picture is left out, as a framed box (for now).
TEST(RtfPictureTest, AMetafileThatPlaysTooLongIsAFramedBox) {
    std::string points = WmfWords({1000});
    for (int i = 0; i < 1000; ++i)
        points += WmfWords({(i * 37) % 10000, (i * 91) % 10000});
    const std::string slow = testsupport::WindowsMetafile({
        WmfRecord(0x0103, WmfWords({8})),
        WmfRecord(0x020C, WmfWords({10000, 10000})),
        WmfRecord(0x02FA, WmfWords({0, 3000, 0, 0x00FF, 0})),  // solid red pen 3000 wide
        WmfRecord(0x012D, WmfWords({0})),
        WmfRecord(0x0325, points),  // polyline
    });
    bool mayTryAgain = false;
    EXPECT_EQ(RenderRtfPicture(Picture(Kind::Metafile, slow, QSize(1024, 1024)), &mayTryAgain),
              RtfFramedBox(QSize(1024, 1024)));
    EXPECT_TRUE(mayTryAgain) << "the time limit may be a loaded machine's";
    // The same line with a thin pen is drawn.
    std::string thin = slow;
    const std::string pen = WmfRecord(0x02FA, WmfWords({0, 3000, 0, 0x00FF, 0}));
    thin.replace(thin.find(pen), pen.size(), WmfRecord(0x02FA, WmfWords({0, 1, 0, 0x00FF, 0})));
    const QImage drawn = RenderRtfPicture(Picture(Kind::Metafile, thin, QSize(1024, 1024)));
    EXPECT_NE(drawn, RtfFramedBox(QSize(1024, 1024)));
    EXPECT_GT(testsupport::CountNear(drawn, qRgb(255, 0, 0), 60), 1000);
}

// An enhanced metafile is drawn at the size the file gives, in its colours,
// or at its own size (its header's bounds) when the file gives none.
TEST(RtfPictureTest, AnEnhancedMetafileIsPlayedAtItsSize) {
    const std::string emf = testsupport::EmfTwoHalves(0x0000FF, 0xFF0000);
    const QImage image = RenderRtfPicture(Picture(Kind::Enhanced, emf, QSize(80, 40)));
    ASSERT_EQ(image.size(), QSize(80, 40));
    EXPECT_TRUE(Near(image.pixel(10, 20), qRgb(255, 0, 0)));
    EXPECT_TRUE(Near(image.pixel(70, 20), qRgb(0, 0, 255)));
    const QImage own = RenderRtfPicture(Picture(Kind::Enhanced, emf));
    EXPECT_NEAR(own.width(), 100, 1);
    EXPECT_NEAR(own.height(), 50, 1);
    EXPECT_TRUE(Near(own.pixel(10, 25), qRgb(255, 0, 0)));
    EXPECT_TRUE(Near(own.pixel(90, 25), qRgb(0, 0, 255)));
}

// What a metafile does not paint is white, as on the page it was made for.
TEST(RtfPictureTest, AnEnhancedMetafileThatPaintsPartOfItsAreaLeavesTheRestWhite) {
    const std::string leftOnly = testsupport::EnhancedMetafile(
        {
            testsupport::EmfRecord(37, {0x80000008}),
            testsupport::EmfRecord(39, {1, 0, 0x0000FF, 0}),
            testsupport::EmfRecord(37, {1}),
            testsupport::EmfRecord(43, {0, 0, 50, 50}),
        },
        QRect(0, 0, 100, 50));
    const QImage image = RenderRtfPicture(Picture(Kind::Enhanced, leftOnly, QSize(80, 40)));
    ASSERT_EQ(image.size(), QSize(80, 40));
    EXPECT_TRUE(Near(image.pixel(10, 20), qRgb(255, 0, 0)));
    EXPECT_GT(testsupport::CountNear(image, qRgb(255, 255, 255), 8), 38 * 40);
}

// The player draws the same whatever locale the user's environment names
// (a decimal comma in the numbers libemf2svg prints once left enhanced
// metafiles empty).
TEST(RtfPictureTest, ThePlayerDrawsTheSameUnderEveryLocale) {
    const std::pair<Kind, std::string> metafiles[] = {
        {Kind::Enhanced, testsupport::EmfTwoHalves(0x0000FF, 0xFF0000)},
        {Kind::Metafile, testsupport::WmfLeftHalf(0x0000FF)},
    };
    // Sizes that are not whole multiples of the metafiles' own.
    const QSize sizes[] = {QSize(77, 31), QSize()};
    std::vector<QImage> inC;
    for (const auto& [kind, data] : metafiles)
        for (const QSize size : sizes)
            inC.push_back(RenderRtfPicture(Picture(kind, data, size)));

    testsupport::ScopedLocale comma(LC_NUMERIC, testsupport::kDecimalCommaLocales);
    if (!comma.ok())
        QUILL_SKIP_UNLESS_CI("no locale with a decimal comma installed (setup.sh generates de_DE.UTF-8)");
    const std::string name = std::setlocale(LC_NUMERIC, nullptr);
    const testsupport::ScopedVariable all("LC_ALL", name.c_str()), lang("LANG", name.c_str()),
        numeric("LC_NUMERIC", name.c_str());
    size_t i = 0;
    for (const auto& [kind, data] : metafiles)
        for (const QSize size : sizes) {
            const QImage image = RenderRtfPicture(Picture(kind, data, size));
            EXPECT_EQ(image, inC[i]) << "kind " << static_cast<int>(kind) << " at " << size.width() << "x"
                                     << size.height() << " under " << name;
            EXPECT_NE(image, RtfFramedBox(size)) << name;
            ++i;
        }
}

// Cut anywhere, or with its counts spoilt: an image of the size or none,
// each the player's own answer (not the time limit's, which would have the
// picture tried again); and the sound metafile, played after them, is
// drawn in its colours.
TEST(RtfPictureTest, BrokenMetafilesDoNoHarm) {
    const std::pair<PlayerPictureKind, std::string> metafiles[] = {
        {PlayerPictureKind::Wmf, testsupport::WmfLeftHalf(0x0000FF)},
        {PlayerPictureKind::Emf, testsupport::EmfTwoHalves(0x0000FF, 0xFF0000)},
    };
    for (const auto& [kind, whole] : metafiles) {
        const size_t step = kind == PlayerPictureKind::Wmf ? 1 : 2;
        std::vector<std::pair<std::string, std::string>> broken;  // what, data
        for (size_t n = 0; n < whole.size(); n += 3 * step)
            broken.emplace_back("cut at " + std::to_string(n), whole.substr(0, n));
        for (size_t at = 0; at + 4 <= whole.size(); at += 2 * step) {
            std::string spoilt = whole;
            spoilt.replace(at, 4, "\xff\xff\xff\x7f");
            broken.emplace_back("spoilt at " + std::to_string(at), spoilt);
        }
        for (const auto& [what, data] : broken) {
            bool mayTryAgain = true;
            const QImage image = PlayMetafilePicture(kind, data, QSize(8, 4), &mayTryAgain);
            EXPECT_TRUE(image.isNull() || image.size() == QSize(8, 4)) << what;
            EXPECT_FALSE(mayTryAgain) << what;
        }
        bool mayTryAgain = true;
        const QImage sound = PlayMetafilePicture(kind, whole, QSize(8, 4), &mayTryAgain);
        ASSERT_EQ(sound.size(), QSize(8, 4));
        EXPECT_FALSE(mayTryAgain);
        EXPECT_TRUE(Near(sound.pixel(1, 2), qRgb(255, 0, 0)));
    }
}

}  // namespace
