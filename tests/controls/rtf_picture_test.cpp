// The images of a rich-text document's pictures: PNG, JPEG, device-independent
// bitmaps and Windows metafiles drawn at the size the file gives, and a framed
// box for whatever cannot be drawn.
#include "controls/rtf_picture.h"
#include "support/file_support.h"
#include "support/rtf_support.h"

#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>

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

void PutLe(std::string& s, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        s += static_cast<char>(value >> (8 * i));
}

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
    for (const Case& c : cases) {
        const QImage image = DecodeRtfDib(c.data);
        ASSERT_EQ(image.size(), QSize(2, 2)) << c.what;
        EXPECT_EQ(image.pixel(0, 0), c.topLeft) << c.what;
        EXPECT_EQ(image.pixel(1, 0), c.topRight) << c.what;
        EXPECT_EQ(image.pixel(0, 1), c.bottomLeft) << c.what;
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
    };
    for (const auto& [what, data] : cases) {
        EXPECT_TRUE(DecodeRtfDib(data).isNull()) << what;
        const QImage shown = RenderRtfPicture(Picture(Kind::Dib, data, QSize(7, 5)));
        EXPECT_EQ(shown, RtfFramedBox(QSize(7, 5))) << what;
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
        {"enhanced metafile", Picture(Kind::Enhanced, "\x01\0\0\0", QSize(9, 9))},
        {"device bitmap", Picture(Kind::Bitmap, "\0\0", QSize(9, 9))},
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

std::string Record(uint16_t function, const std::string& parameters) {
    std::string r;
    PutLe(r, 3 + parameters.size() / 2, 4);
    PutLe(r, function, 2);
    return r + parameters;
}
std::string Words(std::initializer_list<int> words) {
    std::string s;
    for (int w : words)
        PutLe(s, static_cast<uint16_t>(w), 2);
    return s;
}
std::string Metafile(const std::vector<std::string>& records) {
    std::string body;
    size_t largest = 0;
    for (const std::string& r : records) {
        body += r;
        largest = std::max(largest, r.size() / 2);
    }
    body += Record(0, "");
    std::string header;
    PutLe(header, 1, 2);  // on disk
    PutLe(header, 9, 2);  // header words
    PutLe(header, 0x300, 2);
    PutLe(header, (18 + body.size()) / 2, 4);
    PutLe(header, 2, 2);  // objects
    PutLe(header, largest, 4);
    PutLe(header, 0, 2);
    return header + body;
}

// A 200 x 100 window: its left half filled red with no pen.
std::string RedLeftHalf() {
    return Metafile({
        Record(0x0103, Words({8})),            // anisotropic mapping
        Record(0x020B, Words({0, 0})),         // window origin
        Record(0x020C, Words({100, 200})),     // window extent: height, width
        Record(0x02FC, Words({0, 0x00FF, 0x0000, 0})),  // solid red brush
        Record(0x012D, Words({0})),
        Record(0x02FA, Words({5, 0, 0, 0, 0})),  // no pen
        Record(0x012D, Words({1})),
        Record(0x041B, Words({100, 100, 0, 0})),  // rectangle: bottom, right, top, left
    });
}

TEST(RtfPictureTest, AMetafileIsPlayedAtItsSize) {
    const QImage image = RenderRtfPicture(Picture(Kind::Metafile, RedLeftHalf(), QSize(80, 40)));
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
    const QImage b = RenderRtfMetafile(wmf.data, wmf.size);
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
// thousand points): the picture is left out, as a framed box.
TEST(RtfPictureTest, AMetafileThatPlaysTooLongIsAFramedBox) {
    std::string points = Words({1000});
    for (int i = 0; i < 1000; ++i)
        points += Words({(i * 37) % 10000, (i * 91) % 10000});
    const std::string slow = Metafile({
        Record(0x0103, Words({8})),
        Record(0x020C, Words({10000, 10000})),
        Record(0x02FA, Words({0, 3000, 0, 0x00FF, 0})),  // solid red pen 3000 wide
        Record(0x012D, Words({0})),
        Record(0x0325, points),  // polyline
    });
    EXPECT_EQ(RenderRtfPicture(Picture(Kind::Metafile, slow, QSize(1024, 1024))), RtfFramedBox(QSize(1024, 1024)));
    // The same line with a thin pen is drawn.
    std::string thin = slow;
    const std::string pen = Record(0x02FA, Words({0, 3000, 0, 0x00FF, 0}));
    thin.replace(thin.find(pen), pen.size(), Record(0x02FA, Words({0, 1, 0, 0x00FF, 0})));
    const QImage drawn = RenderRtfPicture(Picture(Kind::Metafile, thin, QSize(1024, 1024)));
    EXPECT_NE(drawn, RtfFramedBox(QSize(1024, 1024)));
    EXPECT_GT(testsupport::CountNear(drawn, qRgb(255, 0, 0), 60), 1000);
}

TEST(RtfPictureTest, BrokenMetafilesDoNoHarm) {
    // Cut anywhere, or with its counts spoilt: an image of the size, or none.
    const std::string whole = RedLeftHalf();
    for (size_t n = 0; n < whole.size(); n += 3) {
        const QImage image = RenderRtfMetafile(std::string_view(whole).substr(0, n), QSize(8, 4));
        EXPECT_TRUE(image.isNull() || image.size() == QSize(8, 4)) << n;
    }
    for (size_t at = 0; at + 4 <= whole.size(); at += 2) {
        std::string spoilt = whole;
        spoilt.replace(at, 4, "\xff\xff\xff\x7f");
        const QImage image = RenderRtfMetafile(spoilt, QSize(8, 4));
        EXPECT_TRUE(image.isNull() || image.size() == QSize(8, 4)) << at;
    }
}

}  // namespace
