// Pictures written into rich text for the tests.
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <string>

namespace testsupport {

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
