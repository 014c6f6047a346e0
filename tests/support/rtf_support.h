// Pictures written into rich text for the tests.
#pragma once

#include "support/byte_support.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QRect>
#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace testsupport {

// A \pict group of the kind and size words given (e.g. "\\emfblip\\picw10")
// with the data in hex digits.
inline std::string RtfPictureGroup(const std::string& words, const std::string& data) {
    return "{\\pict" + words + "\n" + QByteArray::fromStdString(data).toHex().toStdString() + "}";
}

// ---------------------------------------------------------------- Windows metafiles

// A record: its size in words, its function and its parameters.
inline std::string WmfRecord(uint16_t function, const std::string& parameters) {
    std::string r;
    PutLe(r, 3 + parameters.size() / 2, 4);
    PutLe(r, function, 2);
    return r + parameters;
}
inline std::string WmfWords(std::initializer_list<int> words) {
    std::string s;
    for (int w : words)
        PutLe(s, static_cast<uint16_t>(w), 2);
    return s;
}
// The records after a metafile header, and the end record.
inline std::string WindowsMetafile(const std::vector<std::string>& records) {
    std::string body;
    size_t largest = 0;
    for (const std::string& r : records) {
        body += r;
        largest = std::max(largest, r.size() / 2);
    }
    body += WmfRecord(0, "");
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

// A 200 x 100 window: its left half filled in `colour` (0x00BBGGRR) with no
// pen, the rest left as it is.
inline std::string WmfLeftHalf(uint32_t colour) {
    return WindowsMetafile({
        WmfRecord(0x0103, WmfWords({8})),          // anisotropic mapping
        WmfRecord(0x020B, WmfWords({0, 0})),       // window origin
        WmfRecord(0x020C, WmfWords({100, 200})),   // window extent: height, width
        WmfRecord(0x02FC, WmfWords({0, static_cast<int>(colour & 0xFFFF), static_cast<int>(colour >> 16), 0})),
        WmfRecord(0x012D, WmfWords({0})),          // the brush selected
        WmfRecord(0x02FA, WmfWords({5, 0, 0, 0, 0})),  // no pen
        WmfRecord(0x012D, WmfWords({1})),
        WmfRecord(0x041B, WmfWords({100, 100, 0, 0})),  // rectangle: bottom, right, top, left
    });
}

// ---------------------------------------------------------------- enhanced metafiles

// A record: its type, its size and its parameters, 32-bit words.
inline std::string EmfRecord(uint32_t type, std::initializer_list<int64_t> parameters) {
    std::string r;
    PutLe(r, type, 4);
    PutLe(r, 8 + 4 * parameters.size(), 4);
    for (int64_t p : parameters)
        PutLe(r, static_cast<uint32_t>(p), 4);
    return r;
}

// The records between a header of these bounds (device pixels, the right
// and bottom edges included) and the end record.
inline std::string EnhancedMetafile(const std::vector<std::string>& records, QRect bounds) {
    std::string body;
    for (const std::string& r : records)
        body += r;
    body += EmfRecord(14, {0, 16, 20});  // end of file, no palette
    const auto hundredthsMm = [](int pixels) { return pixels * 2540 / 96; };
    std::string header = EmfRecord(1, {bounds.left(), bounds.top(), bounds.right(), bounds.bottom(),
                                       0, 0, hundredthsMm(bounds.width()), hundredthsMm(bounds.height()),
                                       0x464D4520, 0x10000, 0 /* bytes: below */, static_cast<int64_t>(records.size() + 2),
                                       4 /* handles; reserved */, 0, 0, 0, 1024, 768, 320, 240});
    std::string whole = header + body;
    for (int i = 0; i < 4; ++i)
        whole[48 + i] = static_cast<char>(whole.size() >> (8 * i));
    return whole;
}

// 100 x 50 pixels: the left half filled in `left`, the right half in
// `right` (0x00BBGGRR), with no pen.
inline std::string EmfTwoHalves(uint32_t left, uint32_t right) {
    return EnhancedMetafile(
        {
            EmfRecord(37, {0x80000008}),  // the stock null pen selected
            EmfRecord(39, {1, 0, left, 0}),  // solid brushes 1 and 2
            EmfRecord(39, {2, 0, right, 0}),
            EmfRecord(37, {1}),
            EmfRecord(43, {0, 0, 50, 50}),  // rectangle
            EmfRecord(37, {2}),
            EmfRecord(43, {50, 0, 100, 50}),
        },
        QRect(0, 0, 100, 50));
}

// Two colours side by side, each a square of `side` pixels.
inline QImage TwoColourImage(QRgb left, QRgb right, int side) {
    QImage image(2 * side, side, QImage::Format_RGB32);
    image.fill(left);
    for (int y = 0; y < side; ++y)
        for (int x = side; x < 2 * side; ++x)
            image.setPixel(x, y, right);
    return image;
}

// The image as a PNG \pict group shown at widthTwips x heightTwips.
inline std::string RtfPngPicture(const QImage& image, int widthTwips, int heightTwips) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "png");
    return "{\\pict\\pngblip\\picw" + std::to_string(image.width()) + "\\pich" + std::to_string(image.height()) +
           "\\picwgoal" + std::to_string(widthTwips) + "\\pichgoal" + std::to_string(heightTwips) + "\n" +
           png.toHex().toStdString() + "}";
}

// How many pixels of the image are within `tolerance` of the colour.
inline int CountNear(const QImage& image, QRgb colour, int tolerance = 24) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            count += std::abs(qRed(p) - qRed(colour)) <= tolerance && std::abs(qGreen(p) - qGreen(colour)) <= tolerance &&
                     std::abs(qBlue(p) - qBlue(colour)) <= tolerance;
        }
    return count;
}

}  // namespace testsupport
