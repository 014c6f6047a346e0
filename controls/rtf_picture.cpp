/*
 * Turns the picture data read from rich text into images. PNG and JPEG go through Qt's image
 * reader behind a check that reads only the header's size first. A device-independent bitmap is
 * checked field by field, given a made-up BMP file header and passed down that same path. A
 * device-dependent bitmap is unpacked here pixel by pixel, and metafiles are handed to the
 * external player. RenderRtfPicture picks the decoder, turns any null result into a framed box,
 * and scales the result to the size the file asks for.
 */
#include "controls/rtf_picture.h"

#include "controls/picture_player.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImageReader>
#include <QPainter>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// Little-endian readers. Callers check the data's length before each read.
uint16_t Le16(std::string_view d, size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(d[at]) | static_cast<uint8_t>(d[at + 1]) << 8);
}
uint32_t Le32(std::string_view d, size_t at) { return Le16(d, at) | static_cast<uint32_t>(Le16(d, at + 2)) << 16; }
void PutLe32(std::string& d, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        d[at + i] = static_cast<char>(value >> (8 * i));
}

// The product is taken in 64 bits. 4096x4096 is exactly kMaxRtfPictureSourcePixels and passes;
// 16384x16384 passes the limit on each side but fails the limit on the area.
bool SourceSizeAllowed(qint64 width, qint64 height) {
    return width > 0 && height > 0 && width <= kMaxRtfPictureSourceSide && height <= kMaxRtfPictureSourceSide &&
           width * height <= kMaxRtfPictureSourcePixels;
}

}  // namespace

// ---------------------------------------------------------------- bitmaps

QImage DecodeRtfImage(std::string_view data, const char* format) {
    // fromRawData does not copy, so `data` must outlive `bytes` and the buffer; it does, because
    // both live only within this call.
    QByteArray bytes = QByteArray::fromRawData(data.data(), static_cast<qsizetype>(data.size()));
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return {};
    QImageReader reader(&buffer, format);
    // Only the named format is tried, so data of another kind is refused instead of being decoded
    // as something else.
    reader.setAutoDetectImageFormat(false);
    // (A top-down bitmap tells its height as a negative number.)
    const QSize own(std::abs(reader.size().width()), std::abs(reader.size().height()));
    // The size comes from the header before any pixel is decoded, so an absurd size is refused
    // without allocating the image.
    if (!SourceSizeAllowed(own.width(), own.height()))
        return {};
    QImage image;
    // The decoded image must have the size the header gave.
    if (!reader.read(&image) || image.size() != own)
        return {};
    return image;
}

QImage DecodeRtfDib(std::string_view data) {
    if (data.size() < 12)
        return {};
    // The header's first field is its own length, and that length picks the layout of the fields
    // after it.
    const uint32_t headerSize = Le32(data, 0);
    int64_t width = 0, height = 0;
    unsigned planes = 0, bits = 0;
    uint32_t compression = 0, colourCount = 0;
    size_t entrySize = 4;
    if (headerSize == 12) {  // BITMAPCOREHEADER
        width = Le16(data, 4);
        height = Le16(data, 6);
        planes = Le16(data, 8);
        bits = Le16(data, 10);
        // Colour-table entries of a core header have 3 bytes, with no reserved byte.
        entrySize = 3;
        if (bits != 1 && bits != 4 && bits != 8 && bits != 24)
            return {};
    } else if (headerSize == 40 || headerSize == 108 || headerSize == 124) {
        // Fields are read up to offset 35, so the whole header must be present.
        if (data.size() < headerSize)
            return {};
        // Read as signed 32-bit values, so a negative height marks a top-down bitmap.
        width = static_cast<int32_t>(Le32(data, 4));
        height = static_cast<int32_t>(Le32(data, 8));
        planes = Le16(data, 12);
        bits = Le16(data, 14);
        compression = Le32(data, 16);
        colourCount = Le32(data, 32);
    } else {
        return {};
    }
    const bool topDown = height < 0;
    height = std::llabs(height);
    if (planes != 1 || !SourceSizeAllowed(width, height))
        return {};
    switch (compression) {
    case 0:  // BI_RGB
        if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
            return {};
        break;
    case 1:  // BI_RLE8
    case 2:  // BI_RLE4
        // Run-length data must have the depth that matches its kind and must be stored bottom-up.
        if (bits != (compression == 1 ? 8u : 4u) || topDown)
            return {};
        break;
    case 3:  // BI_BITFIELDS
        if (bits != 16 && bits != 32)
            return {};
        break;
    default: return {};
    }
    // A count of 0 means the full palette for the depth: 8 bits gives 256 entries. A count larger
    // than that is refused.
    if (bits <= 8) {
        if (colourCount == 0)
            colourCount = 1u << bits;
        if (colourCount > 1u << bits)
            return {};
    } else if (colourCount > 256) {
        return {};
    }
    // Only the 40-byte header is followed by three 4-byte masks; the 108- and 124-byte headers
    // hold the masks inside themselves.
    const size_t masks = compression == 3 && headerSize == 40 ? 12 : 0;
    // For example, a 40-byte header with 8 bits and 256 colours gives 40 + 256*4 = 1064.
    const size_t bitsOffset = headerSize + masks + colourCount * entrySize;
    // At least one byte of pixel data must follow the header and the colour table.
    if (bitsOffset >= data.size())
        return {};
    // Compressed pixel data has no fixed length, so only uncompressed and bit-field data are
    // checked against the bytes left.
    if (compression == 0 || compression == 3) {
        // Each row is padded to 32 bits: a width of 10 at 24 bits gives (240+31)/32*4 = 32 bytes.
        const uint64_t stride = (static_cast<uint64_t>(width) * bits + 31) / 32 * 4;
        if (stride * static_cast<uint64_t>(height) > data.size() - bitsOffset)
            return {};
    }
    // A BMP file: its 14-byte header, then the data as it is.
    std::string file("BM", 2);
    file.resize(14, '\0');
    // The file's size goes at offset 2 and the offset of the pixel data at offset 10; both are
    // counted from the start of the 14-byte header.
    PutLe32(file, 2, static_cast<uint32_t>(14 + data.size()));
    PutLe32(file, 10, static_cast<uint32_t>(14 + bitsOffset));
    file.append(data);
    QImage image = DecodeRtfImage(file, "bmp");
    // The reader's result must agree with the sizes checked above.
    if (image.isNull() || image.width() != width || image.height() != height)
        return {};
    return image;
}

QImage DecodeRtfDdb(std::string_view data, const RtfBitmapLayout& layout) {
    const int bits = layout.bitsPerPixel;
    if (layout.planes != 1 || (bits != 1 && bits != 24 && bits != 32) ||
        !SourceSizeAllowed(layout.width, layout.height))
        return {};
    // A row as wide as its pixels need at least; all rows there.
    const uint64_t stride = layout.widthBytes > 0 ? static_cast<uint64_t>(layout.widthBytes) : 0;
    // A width of 10 at 1 bit needs (10+7)/8 = 2 bytes a row, and `height` rows of `stride` bytes
    // must fit in the data.
    if (stride < (static_cast<uint64_t>(layout.width) * bits + 7) / 8 ||
        stride * static_cast<uint64_t>(layout.height) > data.size())
        return {};
    QImage image(layout.width, layout.height, QImage::Format_RGB32);
    if (image.isNull())
        return {};
    const QRgb black = qRgb(0, 0, 0), white = qRgb(255, 255, 255);
    for (int y = 0; y < layout.height; ++y) {
        const auto* row = reinterpret_cast<const uint8_t*>(data.data()) + y * stride;
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < layout.width; ++x) {
            switch (bits) {
            // Bit 7 of each byte is the leftmost pixel: x = 9 reads byte 1 with the mask 0x40.
            case 1: out[x] = row[x / 8] & (0x80 >> (x % 8)) ? white : black; break;
            // The bytes are stored as B, G, R. The default case handles 32 bits and skips each
            // pixel's fourth byte.
            case 24: out[x] = qRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]); break;
            default: out[x] = qRgb(row[4 * x + 2], row[4 * x + 1], row[4 * x]); break;
            }
        }
    }
    return image;
}

// ---------------------------------------------------------------- pictures

QImage RtfFramedBox(QSize size) {
    // With no size given, the box is a kRtfBoxSide square. A given size is capped at
    // kMaxRtfPictureSide on each side without keeping its proportions.
    size = size.isEmpty() ? QSize(kRtfBoxSide, kRtfBoxSide) : size.boundedTo(QSize(kMaxRtfPictureSide, kMaxRtfPictureSide));
    QImage box(size, QImage::Format_ARGB32_Premultiplied);
    box.fill(Qt::transparent);
    QPainter painter(&box);
    painter.setPen(QColor(0x80, 0x80, 0x80));
    // The rectangle is one pixel smaller on each side so that the one-pixel outline lands on the
    // last column and row inside the image.
    painter.drawRect(0, 0, size.width() - 1, size.height() - 1);
    return box;
}

QImage RenderRtfPicture(const RtfPicture& picture, bool* mayTryAgain) {
    // Cleared first, so only the two metafile cases can set it.
    if (mayTryAgain)
        *mayTryAgain = false;
    QImage image;
    // Data that was cut off at the reader's byte limit is never decoded.
    if (!picture.tooLarge) {
        switch (picture.kind) {
        case RtfPicture::Kind::Png: image = DecodeRtfImage(picture.data, "png"); break;
        case RtfPicture::Kind::Jpeg: image = DecodeRtfImage(picture.data, "jpeg"); break;
        case RtfPicture::Kind::Dib: image = DecodeRtfDib(picture.data); break;
        case RtfPicture::Kind::Bitmap: image = DecodeRtfDdb(picture.data, picture.bitmap); break;
        case RtfPicture::Kind::Metafile:
            image = PlayMetafilePicture(PlayerPictureKind::Wmf, picture.data, picture.size, mayTryAgain);
            break;
        case RtfPicture::Kind::Enhanced:
            image = PlayMetafilePicture(PlayerPictureKind::Emf, picture.data, picture.size, mayTryAgain);
            break;
        case RtfPicture::Kind::Unknown: break;
        }
    }
    // Every refusal, from a decoder or from an unknown kind, ends as a framed box of the file's
    // size.
    if (image.isNull())
        return RtfFramedBox(picture.size);
    // With no size from the file, the decoded image's own size is used, shrunk as a whole to fit
    // kMaxRtfPictureSide and kept at least 1x1.
    const QSize size = picture.size.isEmpty() ? FitWithinPictureSide(image.size()) : picture.size;
    // Scaled to exactly that size, so the image is stretched when the file's proportions differ
    // from its own.
    if (image.size() != size)
        image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}
