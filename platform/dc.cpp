#include "platform/dc.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainterPath>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <strings.h>
#include <tuple>
#include <utility>

namespace platform {

QColor ToQColor(uint32_t colour) {
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

uint32_t FromQColor(const QColor& colour) {
    QRgb rgb = colour.rgb();
    return static_cast<uint32_t>(qRed(rgb)) | (static_cast<uint32_t>(qGreen(rgb)) << 8) |
           (static_cast<uint32_t>(qBlue(rgb)) << 16);
}

// ---------------------------------------------------------------- fonts

namespace {

const char kDefaultFamily[] = "DejaVu Sans";
const char kOwnFontFamily[] = "Quillantero";

struct FaceSubstitute {
    const char* classic;
    const char* installed;
};

// The one table of face substitutes.
const FaceSubstitute kFaceTable[] = {
    {"Verdana", "DejaVu Sans"},
    {"Tahoma", "DejaVu Sans"},
    {"Arial", "DejaVu Sans"},
    {"Arial Narrow", "DejaVu Sans Condensed"},
    {"Quartz", "DejaVu Sans Condensed"},
    {"Courier New", "DejaVu Sans Mono"},
    {"Wingdings", "DejaVu Sans"},
    {"Webdings", "DejaVu Sans"},
};

constexpr int kMaxCellHeight = 2048;

std::mutex g_fontCacheMutex;
// (family, bold, italic, cell height) -> pixel size.
std::map<std::tuple<QString, bool, bool, int>, int>& FontCache() {
    static std::map<std::tuple<QString, bool, bool, int>, int> cache;
    return cache;
}

// Whole pixels above and below the baseline that hold every glyph of the
// font (its design ascent and descent, rounded up).
struct CellMetrics {
    int ascent;
    int descent;
    int height() const { return ascent + descent; }
};

CellMetrics CellMetricsOf(const QFont& font) {
    QFontMetricsF metrics(font);
    return {static_cast<int>(std::ceil(metrics.ascent() - 1e-3)),
            static_cast<int>(std::ceil(metrics.descent() - 1e-3))};
}

int CellHeightOf(QFont& font, int pixelSize) {
    font.setPixelSize(pixelSize);
    return CellMetricsOf(font).height();
}

QString Latin1(const char* text) { return text ? QString::fromLatin1(text) : QString(); }

}  // namespace

QString SubstituteFontFamily(const char* classicFace) {
    if (!classicFace || !*classicFace)
        return QString::fromLatin1(kDefaultFamily);
    for (const FaceSubstitute& s : kFaceTable)
        if (strcasecmp(classicFace, s.classic) == 0)
            return QString::fromLatin1(s.installed);
    QString face = QString::fromLatin1(classicFace);
    if (strcasecmp(classicFace, kOwnFontFamily) == 0)
        face = QString::fromLatin1(kOwnFontFamily);
    return QFontDatabase::hasFamily(face) ? face : QString::fromLatin1(kDefaultFamily);
}

QFont MakeCellFont(const char* classicFace, int cellHeight, int weight, bool italic) {
    cellHeight = std::clamp(cellHeight, 1, kMaxCellHeight);
    const bool bold = weight >= 600;
    QFont font;
    font.setFamily(SubstituteFontFamily(classicFace));
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    font.setItalic(italic);
    font.setKerning(false);
    // Grid-fitting moves outlines by up to a pixel (an accent can rise above
    // the ascent); unhinted glyphs keep to the font's own metrics.
    font.setHintingPreference(QFont::PreferNoHinting);

    const auto key = std::make_tuple(font.family(), bold, italic, cellHeight);
    {
        std::lock_guard<std::mutex> lock(g_fontCacheMutex);
        auto it = FontCache().find(key);
        if (it != FontCache().end()) {
            font.setPixelSize(it->second);
            return font;
        }
    }

    // Estimate from a large size, then settle on the largest pixel size
    // whose cell still fits.  Rounding up makes cells grow unevenly, so walk
    // both ways; the walks are short and bounded.
    const int reference = 200;
    const int referenceCell = CellHeightOf(font, reference);
    int px = referenceCell > 0 ? std::max(1, cellHeight * reference / referenceCell) : cellHeight;
    for (int i = 0; i < 64 && px > 1 && CellHeightOf(font, px) > cellHeight; ++i)
        --px;
    for (int i = 0; i < 64 && CellHeightOf(font, px + 1) <= cellHeight; ++i)
        ++px;
    font.setPixelSize(px);

    std::lock_guard<std::mutex> lock(g_fontCacheMutex);
    FontCache()[key] = px;
    return font;
}

// ---------------------------------------------------------------- Dc

Dc::Dc(QImage* image) : image_(image) {
    if (image_ && !image_->isNull())
        painter_.begin(image_);
    state_.pen = QPen(ToQColor(0));
    state_.pen.setWidth(1);
    state_.pen.setCapStyle(Qt::FlatCap);
    state_.brush = QBrush(ToQColor(0xFFFFFF));
    state_.font = MakeCellFont("Verdana", 16);
    ApplyState();
}

Dc::~Dc() {
    if (painter_.isActive())
        painter_.end();
}

void Dc::ApplyState() {
    if (!painter_.isActive())
        return;
    painter_.setRenderHint(QPainter::Antialiasing, false);
    painter_.setRenderHint(QPainter::TextAntialiasing, true);
    painter_.setPen(state_.pen);
    painter_.setBrush(state_.brush);
    painter_.setFont(state_.font);
    painter_.setCompositionMode(state_.rop == RasterOp::Xor ? QPainter::RasterOp_SourceXorDestination
                                                            : QPainter::CompositionMode_SourceOver);
}

template <class Draw>
void Dc::Paint(const QRect& bounds, Draw draw) {
    if (!painter_.isActive())
        return;
    if (state_.rop == RasterOp::Copy) {
        draw(painter_);
        painter_.setPen(state_.pen);
        painter_.setBrush(state_.brush);
        painter_.setFont(state_.font);
        return;
    }
    const QRect area = bounds.normalized().intersected(image_->rect());
    if (area.isEmpty())
        return;
    // Everything the call draws lands on a transparent layer first (in copy
    // mode, unsmoothed), so that overlapping parts count once; the layer is
    // then made strictly opaque-or-empty and XOR-ed in.
    QImage layer(area.size(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        QPainter lp(&layer);
        lp.setRenderHint(QPainter::Antialiasing, false);
        lp.setRenderHint(QPainter::TextAntialiasing, false);
        lp.translate(-area.topLeft());
        lp.setPen(state_.pen);
        lp.setBrush(state_.brush);
        lp.setFont(state_.font);
        draw(lp);
    }
    for (int y = 0; y < layer.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(layer.scanLine(y));
        for (int x = 0; x < layer.width(); ++x)
            line[x] = qAlpha(line[x]) >= 128 ? (qUnpremultiply(line[x]) | 0xFF000000u) : 0u;
    }
    painter_.drawImage(area.topLeft(), layer);
}

void Dc::SelectSolidPen(uint32_t colour, int width) {
    QPen pen(ToQColor(colour));
    pen.setWidth(std::max(1, width));
    // One-pixel lines stop short of their end point; wide ones are round.
    pen.setCapStyle(width > 1 ? Qt::RoundCap : Qt::FlatCap);
    pen.setJoinStyle(width > 1 ? Qt::RoundJoin : Qt::MiterJoin);
    state_.pen = pen;
    painter_.setPen(pen);
}

void Dc::SelectNullPen() {
    state_.pen = QPen(Qt::NoPen);
    painter_.setPen(state_.pen);
}

void Dc::SelectSolidBrush(uint32_t colour) {
    state_.brush = QBrush(ToQColor(colour));
    painter_.setBrush(state_.brush);
}

void Dc::SelectNullBrush() {
    state_.brush = QBrush(Qt::NoBrush);
    painter_.setBrush(state_.brush);
}

RasterOp Dc::SetRasterOp(RasterOp op) {
    RasterOp old = state_.rop;
    state_.rop = op;
    ApplyState();
    return old;
}

void Dc::SetPixel(int x, int y, uint32_t colour) {
    if (!painter_.isActive() || !image_->rect().contains(x, y))
        return;
    painter_.setCompositionMode(QPainter::CompositionMode_Source);
    painter_.fillRect(QRect(x, y, 1, 1), ToQColor(colour));
    ApplyState();
}

uint32_t Dc::GetPixel(int x, int y) const {
    if (!image_ || !image_->rect().contains(x, y))
        return kInvalidColour;
    return FromQColor(QColor::fromRgb(image_->pixel(x, y)));
}

void Dc::FillSolidRect(int left, int top, int right, int bottom, uint32_t colour) {
    if (!painter_.isActive())
        return;
    if (right < left)
        std::swap(left, right);
    if (bottom < top)
        std::swap(top, bottom);
    if (right == left || bottom == top)
        return;
    painter_.setCompositionMode(QPainter::CompositionMode_Source);
    painter_.fillRect(QRect(left, top, right - left, bottom - top), ToQColor(colour));
    ApplyState();
}

void Dc::Rectangle(int left, int top, int right, int bottom) {
    if (!painter_.isActive())
        return;
    if (right < left)
        std::swap(left, right);
    if (bottom < top)
        std::swap(top, bottom);
    if (right == left || bottom == top)
        return;
    const QRect box(left, top, right - left, bottom - top);
    QRect inside = box;
    if (state_.pen.style() != Qt::NoPen) {
        // The outline as four bands inside the box, so no pixel is drawn
        // twice.
        const int w = std::min({state_.pen.width(), (box.width() + 1) / 2, (box.height() + 1) / 2});
        const QBrush ink(state_.pen.color());
        painter_.fillRect(QRect(box.left(), box.top(), box.width(), w), ink);
        if (box.height() > w)
            painter_.fillRect(QRect(box.left(), box.bottom() - w + 1, box.width(), w), ink);
        const int middle = box.height() - 2 * w;
        if (middle > 0) {
            painter_.fillRect(QRect(box.left(), box.top() + w, w, middle), ink);
            if (box.width() > w)
                painter_.fillRect(QRect(box.right() - w + 1, box.top() + w, w, middle), ink);
        }
        inside = box.adjusted(w, w, -w, -w);
    }
    if (state_.brush.style() != Qt::NoBrush && inside.isValid())
        painter_.fillRect(inside, state_.brush);
}

void Dc::Ellipse(int left, int top, int right, int bottom) {
    if (right < left)
        std::swap(left, right);
    if (bottom < top)
        std::swap(top, bottom);
    if (right == left || bottom == top)
        return;
    if (state_.pen.style() == Qt::NoPen && state_.brush.style() == Qt::NoBrush)
        return;
    const QRect box(left, top, right - left, bottom - top);
    // The outline's centre line runs half a pen width inside the box.  With
    // no pen, a one-pixel outline in the brush colour gives the fill the
    // same edge pixels an outline would have.
    QPen pen = state_.pen;
    if (pen.style() == Qt::NoPen) {
        pen = QPen(state_.brush.color());
        pen.setWidth(1);
    }
    const qreal pw = pen.width();
    const QRectF shape(left + (pw - 1) / 2.0, top + (pw - 1) / 2.0, box.width() - pw, box.height() - pw);
    Paint(box, [&](QPainter& p) {
        p.setPen(pen);
        p.drawEllipse(shape);
    });
}

void Dc::MoveTo(int x, int y) { state_.position = QPoint(x, y); }

void Dc::LineTo(int x, int y) {
    const QPoint from = state_.position;
    state_.position = QPoint(x, y);
    if (!painter_.isActive() || state_.pen.style() == Qt::NoPen || from == state_.position)
        return;
    if (state_.pen.width() > 1) {
        painter_.drawLine(from, state_.position);
        return;
    }
    DrawThinLine(from, state_.position);
}

void Dc::DrawThinLine(QPoint from, QPoint to) {
    const QColor colour = state_.pen.color();
    const int dx = to.x() - from.x();
    const int dy = to.y() - from.y();
    // Straight runs are one fill; the end pixel is left out either way.
    if (dy == 0) {
        const int x0 = dx > 0 ? from.x() : to.x() + 1;
        painter_.fillRect(QRect(x0, from.y(), std::abs(dx), 1), colour);
        return;
    }
    if (dx == 0) {
        const int y0 = dy > 0 ? from.y() : to.y() + 1;
        painter_.fillRect(QRect(from.x(), y0, 1, std::abs(dy)), colour);
        return;
    }
    // Bresenham from the start, every pixel but the last.
    const int sx = dx > 0 ? 1 : -1;
    const int sy = dy > 0 ? 1 : -1;
    const int ax = std::abs(dx);
    const int ay = std::abs(dy);
    const int steps = std::max(ax, ay);
    std::vector<QPoint> points;
    points.reserve(static_cast<size_t>(steps));
    int x = from.x();
    int y = from.y();
    if (ax >= ay) {
        int error = 2 * ay - ax;
        for (int i = 0; i < steps; ++i) {
            points.emplace_back(x, y);
            if (error > 0) {
                y += sy;
                error -= 2 * ax;
            }
            error += 2 * ay;
            x += sx;
        }
    } else {
        int error = 2 * ax - ay;
        for (int i = 0; i < steps; ++i) {
            points.emplace_back(x, y);
            if (error > 0) {
                x += sx;
                error -= 2 * ay;
            }
            error += 2 * ax;
            y += sy;
        }
    }
    QPen dot(colour);
    dot.setWidth(1);
    dot.setCosmetic(true);
    dot.setCapStyle(Qt::SquareCap);
    painter_.setPen(dot);
    painter_.drawPoints(points.data(), static_cast<int>(points.size()));
    painter_.setPen(state_.pen);
}

QFont Dc::SelectFont(const QFont& font) {
    QFont old = state_.font;
    state_.font = font;
    painter_.setFont(font);
    return old;
}

QFont Dc::SelectFont(const char* classicFace, int cellHeight, int weight, bool italic) {
    return SelectFont(MakeCellFont(classicFace, cellHeight, weight, italic));
}

uint32_t Dc::SetTextColour(uint32_t colour) { return std::exchange(state_.textColour, colour); }

uint32_t Dc::SetBackgroundColour(uint32_t colour) {
    return std::exchange(state_.backgroundColour, colour);
}

bool Dc::SetBackgroundTransparent(bool transparent) {
    return std::exchange(state_.backgroundTransparent, transparent);
}

unsigned Dc::SetTextAlign(unsigned align) { return std::exchange(state_.textAlign, align); }

QPoint Dc::TextOrigin(int x, int y, const QString& text) const {
    const int width = QFontMetrics(state_.font).horizontalAdvance(text);
    const CellMetrics cell = CellMetricsOf(state_.font);
    switch (state_.textAlign & kTextAlignHorizontalMask) {
    case kTextAlignCenter: x -= width / 2; break;
    case kTextAlignRight: x -= width; break;
    default: break;
    }
    switch (state_.textAlign & kTextAlignVerticalMask) {
    case kTextAlignBaseline: y -= cell.ascent; break;
    case kTextAlignBottom: y -= cell.height(); break;
    default: break;
    }
    return QPoint(x, y);
}

void Dc::TextOut(int x, int y, const char* text) {
    if (text && *text)
        TextOut(x, y, Latin1(text));
}

void Dc::TextOut(int x, int y, const QString& text) {
    if (text.isEmpty() || !painter_.isActive())
        return;
    const CellMetrics metrics = CellMetricsOf(state_.font);
    const QPoint origin = TextOrigin(x, y, text);
    const QRect cell(origin, TextExtent(text));
    const int pad = cell.height();
    QFont font = state_.font;
    if (state_.rop == RasterOp::Xor)
        font.setStyleStrategy(QFont::NoAntialias);
    Paint(cell.adjusted(-pad, -pad, pad, pad), [&](QPainter& p) {
        if (!state_.backgroundTransparent)
            p.fillRect(cell, ToQColor(state_.backgroundColour));
        p.setPen(ToQColor(state_.textColour));
        p.setFont(font);
        p.drawText(origin.x(), origin.y() + metrics.ascent, text);
    });
}

QSize Dc::TextExtent(const char* text) const { return TextExtent(Latin1(text)); }

QSize Dc::TextExtent(const QString& text) const {
    return QSize(QFontMetrics(state_.font).horizontalAdvance(text), CellMetricsOf(state_.font).height());
}

void Dc::FillTextPath(int x, int y, const QString& text, int angleTenths) {
    if (text.isEmpty() || !painter_.isActive() || state_.brush.style() == Qt::NoBrush)
        return;
    const int width = QFontMetrics(state_.font).horizontalAdvance(text);
    const CellMetrics cell = CellMetricsOf(state_.font);
    // The text's own frame: baseline-left at the origin, shifted so the
    // reference point falls on the origin.
    qreal dx = 0;
    switch (state_.textAlign & kTextAlignHorizontalMask) {
    case kTextAlignCenter: dx = -(width / 2); break;
    case kTextAlignRight: dx = -width; break;
    default: break;
    }
    qreal dy = 0;
    switch (state_.textAlign & kTextAlignVerticalMask) {
    case kTextAlignTop: dy = cell.ascent; break;
    case kTextAlignBottom: dy = -cell.descent; break;
    default: break;
    }
    QPainterPath path;
    path.addText(dx, dy, state_.font, text);
    path.setFillRule(Qt::WindingFill);
    QTransform turn;
    turn.translate(x, y);
    turn.rotate(-angleTenths / 10.0);  // screen y grows downwards
    painter_.fillPath(turn.map(path), state_.brush);
}

int Dc::SaveState() {
    saved_.push_back(state_);
    return static_cast<int>(saved_.size());
}

bool Dc::RestoreState(int level) {
    const int count = static_cast<int>(saved_.size());
    const int index = level < 0 ? count + level : level - 1;
    if (index < 0 || index >= count)
        return false;
    state_ = saved_[index];
    saved_.resize(index);
    ApplyState();
    return true;
}

}  // namespace platform
