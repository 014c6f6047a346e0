// Enhanced metafiles: libemf2svg turns their records into SVG at the size
// asked for, and Qt SVG draws that onto white (as a metafile is drawn on
// its page), stretched to the picture's size.
#include "controls/picture_player_protocol.h"
#include "player/play.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdlib>
#include <memory>

#include <emf2svg.h>

std::string PlayEnhancedMetafile(std::string emf, QSize size) {
    generatorOptions options{};
    char noNamespace[] = "";
    options.nameSpace = noNamespace;
    options.svgDelimiter = true;
    // A file with EMF+ records carries plain records for readers without
    // them: those are drawn.
    options.emfplus = false;
    options.imgWidth = size.isEmpty() ? 0 : size.width();
    options.imgHeight = size.isEmpty() ? 0 : size.height();
    char* svgText = nullptr;
    size_t svgLength = 0;
    const int converted = emf2svg(emf.data(), emf.size(), &svgText, &svgLength, &options);
    const std::unique_ptr<char, void (*)(void*)> owned(svgText, std::free);
    if (converted != 1 || !svgText || svgLength == 0)
        return {};
    QSvgRenderer renderer(QByteArray(svgText, static_cast<qsizetype>(svgLength)));
    if (!renderer.isValid())
        return {};
    if (size.isEmpty()) {
        if (renderer.defaultSize().isEmpty())
            return {};
        size = FitWithinPictureSide(renderer.defaultSize());
    }
    QImage image(size, QImage::Format_RGB32);
    if (image.isNull())
        return {};
    image.fill(Qt::white);
    QPainter painter(&image);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    painter.end();

    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "png"))
        return {};
    return png.toStdString();
}
