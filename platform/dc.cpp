#include "platform/dc.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPainterPath>
#include <QTransform>
#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <strings.h>
#include <tuple>
#include <unordered_map>
#include <utility>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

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

// Asking the font database is slow (a font-configuration look-up each
// time), and every text of a frame asks: answers are kept until the
// application's fonts change (a font registered or removed).
std::mutex g_familyMutex;
std::atomic<unsigned> g_fontGeneration{0};

bool HasFamily(const QString& family) {
    static std::once_flag watch;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        std::call_once(watch, [] {
            QObject::connect(qGuiApp, &QGuiApplication::fontDatabaseChanged, [] { g_fontGeneration.fetch_add(1); });
        });
    static std::map<QString, bool> answers;
    static unsigned generation = 0;
    {
        std::lock_guard<std::mutex> lock(g_familyMutex);
        if (generation != g_fontGeneration.load()) {
            answers.clear();
            generation = g_fontGeneration.load();
        }
        auto it = answers.find(family);
        if (it != answers.end())
            return it->second;
    }
    const bool known = QFontDatabase::hasFamily(family);
    std::lock_guard<std::mutex> lock(g_familyMutex);
    answers[family] = known;
    return known;
}

// What sets a text's width besides the text.
struct WidthFont {
    QString family;
    qreal pointSize;
    int pixelSize;
    int weight;
    bool italic;
    bool kerning;
    int hinting;
    int stretch;
    qreal letterSpacing;
    qreal wordSpacing;
    int capitalization;
    int styleStrategy;
    bool operator==(const WidthFont&) const = default;
};

WidthFont WidthFontOf(const QFont& f) {
    return {f.family(),        f.pointSizeF(),    f.pixelSize(),      f.weight(),       f.italic(),
            f.kerning(),       f.hintingPreference(), f.stretch(),    f.letterSpacing(), f.wordSpacing(),
            f.capitalization(), f.styleStrategy()};
}

// The widths QFontMetrics gives texts, and the font's cell height, kept per
// thread for the font last asked about: laying a text out costs
// microseconds, and the tag lines of a view are measured again at every
// report.  Only the texts in use are kept: a round holds at most
// kTextWidthsPerRound texts; when it is full it becomes the previous round
// and the one before it is forgotten, and a text of the previous round asked
// for again is taken into the current one.  Some texts are new at nearly
// every report (a descent view's labels show the altitude): kept without
// rounds, the widths of texts no longer shown would pile up for hours.
// Texts known to be seldom measured twice go through MeasureTextExtent.
struct TextSizes {
    WidthFont font{};
    unsigned generation = 0;
    int cellHeight = 0;
    std::unordered_map<QString, int> widths;
    std::unordered_map<QString, int> previousWidths;
};

thread_local TextSizes t_textSizes;

TextSizes& TextSizesOf(const QFont& font) {
    TextSizes& sizes = t_textSizes;
    const WidthFont asked = WidthFontOf(font);
    if (!(asked == sizes.font) || sizes.generation != g_fontGeneration.load()) {
        sizes.font = asked;
        sizes.generation = g_fontGeneration.load();
        sizes.cellHeight = CellMetricsOf(font).height();
        sizes.widths.clear();
        sizes.previousWidths.clear();
    }
    return sizes;
}

int TextWidth(const QFont& font, const QString& text) {
    TextSizes& sizes = TextSizesOf(font);
    const auto it = sizes.widths.find(text);
    if (it != sizes.widths.end())
        return it->second;
    const auto previous = sizes.previousWidths.find(text);
    const int width =
        previous != sizes.previousWidths.end() ? previous->second : QFontMetrics(font).horizontalAdvance(text);
    if (sizes.widths.size() >= kTextWidthsPerRound) {
        sizes.previousWidths.swap(sizes.widths);
        sizes.widths.clear();
    }
    sizes.widths.emplace(text, width);
    return width;
}

}  // namespace

size_t KeptTextWidthCount() { return t_textSizes.widths.size() + t_textSizes.previousWidths.size(); }

namespace {

// Glyph outlines by font and character, for the path texts: the outline of
// a text is its characters' outlines side by side (kerning is off).
struct GlyphOutline {
    QPainterPath path;
    qreal advance = 0;
};

std::mutex g_outlineMutex;
constexpr size_t kMaxCachedOutlines = 8192;

GlyphOutline OutlineOf(const QFont& font, QChar ch) {
    using Key = std::tuple<QString, int, bool, bool, char16_t>;
    static std::map<Key, GlyphOutline> outlines;
    static unsigned generation = 0;
    const Key key(font.family(), font.pixelSize(), font.bold(), font.italic(), ch.unicode());
    {
        std::lock_guard<std::mutex> lock(g_outlineMutex);
        if (generation != g_fontGeneration.load()) {
            outlines.clear();
            generation = g_fontGeneration.load();
        }
        auto it = outlines.find(key);
        if (it != outlines.end())
            return it->second;
    }
    GlyphOutline glyph;
    glyph.path.addText(0, 0, font, QString(ch));
    glyph.advance = QFontMetricsF(font).horizontalAdvance(ch);
    std::lock_guard<std::mutex> lock(g_outlineMutex);
    if (outlines.size() >= kMaxCachedOutlines)
        outlines.clear();
    outlines.emplace(key, glyph);
    return glyph;
}

// The outline of a text with its baseline-left at (0, 0), and its width.
QPainterPath TextOutline(const QFont& font, const QString& text, qreal* width) {
    QPainterPath path;
    qreal x = 0;
    for (QChar ch : text) {
        const GlyphOutline glyph = OutlineOf(font, ch);
        if (!glyph.path.isEmpty())
            path.addPath(glyph.path.translated(x, 0));
        x += glyph.advance;
    }
    if (width)
        *width = x;
    return path;
}

// ---------------------------------------------------------------- text pixels
//
// A text's filled outline is the union of its characters' outlines, each
// at the place its advances and the text's turn give it.  The pixels one
// character's outline covers at such a place (its angle and the fraction
// of a pixel it stands off the whole-pixel grid) are worked out once, with
// the same unsmoothed fill the outline gets, and kept: a text is then drawn
// (and drawn again to take it away under XOR) by setting those pixels,
// without building or filling any outline.  Narrow texts only, which is
// every text the program draws this way.

// The pixels of one character's outline at one place, relative to the whole
// pixel it stands on.
struct GlyphPixels {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int words = 0;               // 64-bit words per row
    std::vector<uint64_t> rows;  // height x words; bit i of a row: the pixel at left + i is covered
};

struct GlyphPlace {
    uint32_t ch;
    int32_t angleTenths;
    uint64_t fractionX;  // the bits of the fractions
    uint64_t fractionY;
    bool operator==(const GlyphPlace&) const = default;
};

struct GlyphPlaceHash {
    size_t operator()(const GlyphPlace& p) const {
        uint64_t h = p.ch * 0x9E3779B97F4A7C15ull ^ static_cast<uint32_t>(p.angleTenths);
        h = (h ^ p.fractionX) * 0xFF51AFD7ED558CCDull;
        h = (h ^ p.fractionY) * 0xC4CEB9FE1A85EC53ull;
        return static_cast<size_t>(h ^ (h >> 29));
    }
};

// One font's characters and the pixels of their outlines at the places
// they have been drawn at.
struct FacePixels {
    CellMetrics cell{};
    bool known[256] = {};
    qreal advance[256] = {};
    QPainterPath outline[256];
    std::unordered_map<GlyphPlace, GlyphPixels, GlyphPlaceHash> places;
};

// Places kept per font before they are forgotten and made again.
constexpr size_t kMaxGlyphPlaces = 32768;

std::mutex g_textPixelsMutex;

// Under g_textPixelsMutex.
FacePixels& FacePixelsOf(const QFont& font) {
    using Key = std::tuple<QString, int, bool, bool>;
    static std::map<Key, std::unique_ptr<FacePixels>> faces;
    static unsigned generation = 0;
    if (generation != g_fontGeneration.load()) {
        faces.clear();
        generation = g_fontGeneration.load();
    }
    std::unique_ptr<FacePixels>& face = faces[Key(font.family(), font.pixelSize(), font.bold(), font.italic())];
    if (!face) {
        face = std::make_unique<FacePixels>();
        face->cell = CellMetricsOf(font);
    }
    return *face;
}

void LearnCharacter(FacePixels& face, const QFont& font, uint32_t ch) {
    if (face.known[ch])
        return;
    const GlyphOutline glyph = OutlineOf(font, QChar(static_cast<char16_t>(ch)));
    face.outline[ch] = glyph.path;
    face.advance[ch] = glyph.advance;
    face.known[ch] = true;
}

// A stem or bar of a small character is often thinner than a pixel; where
// it runs between two rows or columns of pixel centres, the unsmoothed fill
// sets no pixel for it and the character falls apart (an "f" beside a "t"
// reads as a blot).  As font rasterisers do, such a stroke keeps a pixel:
// along every row's and every column's centre line, each stretch inside
// the outline that holds no filled pixel gets the pixel at its middle.
void KeepThinStrokes(const QPainterPath& placed, GlyphPixels& pixels) {
    // The curves are flattened finely (at 16 times the size), so that a
    // curve's extreme is not cut off short of a centre line it crosses.
    constexpr qreal kFlattenScale = 16;
    QList<QPolygonF> contours = placed.toSubpathPolygons(QTransform::fromScale(kFlattenScale, kFlattenScale));
    for (QPolygonF& contour : contours)
        for (QPointF& point : contour)
            point /= kFlattenScale;
    auto bit = [&](int x, int y) -> uint64_t& {
        return pixels.rows[static_cast<size_t>(y) * static_cast<size_t>(pixels.words) + static_cast<size_t>(x / 64)];
    };
    std::vector<std::pair<qreal, int>> crossings;
    for (const bool rows : {true, false}) {
        const int lines = rows ? pixels.height : pixels.width;
        const int lineOrigin = rows ? pixels.top : pixels.left;
        const int alongOrigin = rows ? pixels.left : pixels.top;
        const int alongSize = rows ? pixels.width : pixels.height;
        for (int line = 0; line < lines; ++line) {
            const qreal at = lineOrigin + line + 0.5;
            crossings.clear();
            for (const QPolygonF& contour : contours) {
                const qsizetype n = contour.size();
                for (qsizetype k = 0; k < n; ++k) {
                    const QPointF& p = contour[k];
                    const QPointF& q = contour[(k + 1) % n];
                    const qreal pa = rows ? p.y() : p.x();
                    const qreal qa = rows ? q.y() : q.x();
                    if ((pa <= at) == (qa <= at))
                        continue;
                    const qreal pb = rows ? p.x() : p.y();
                    const qreal qb = rows ? q.x() : q.y();
                    crossings.emplace_back(pb + (at - pa) * (qb - pb) / (qa - pa), qa > pa ? 1 : -1);
                }
            }
            std::sort(crossings.begin(), crossings.end());
            int winding = 0;
            qreal start = 0;
            for (const auto& [position, direction] : crossings) {
                const int before = winding;
                winding += direction;
                if (before == 0 && winding != 0) {
                    start = position;
                    continue;
                }
                if (before == 0 || winding != 0)
                    continue;
                // Inside from start to position: is any of its pixels set?
                const int from = std::max(0, static_cast<int>(std::floor(start)) - alongOrigin);
                const int to = std::min(alongSize - 1, static_cast<int>(std::floor(position)) - alongOrigin);
                bool covered = false;
                for (int i = from; i <= to && !covered; ++i) {
                    const int x = rows ? i : line;
                    const int y = rows ? line : i;
                    covered = (bit(x, y) >> (x % 64)) & 1;
                }
                if (covered)
                    continue;
                const int middle = std::clamp(static_cast<int>(std::floor((start + position) / 2)) - alongOrigin, 0,
                                              alongSize - 1);
                const int x = rows ? middle : line;
                const int y = rows ? line : middle;
                bit(x, y) |= uint64_t{1} << (x % 64);
            }
        }
    }
}

const GlyphPixels& PixelsAt(FacePixels& face, uint32_t ch, int angleTenths, const QTransform& turn, QPointF fraction) {
    const GlyphPlace place{ch, angleTenths, std::bit_cast<uint64_t>(fraction.x()), std::bit_cast<uint64_t>(fraction.y())};
    auto found = face.places.find(place);
    if (found != face.places.end())
        return found->second;
    GlyphPixels& pixels = face.places[place];
    QPainterPath placed = turn.map(face.outline[ch]).translated(fraction);
    placed.setFillRule(Qt::WindingFill);
    const QRect box = placed.boundingRect().toAlignedRect().adjusted(-1, -1, 1, 1);
    QImage fill(box.size(), QImage::Format_ARGB32_Premultiplied);
    if (fill.isNull())
        return pixels;
    fill.fill(Qt::transparent);
    {
        QPainter p(&fill);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setTransform(QTransform::fromTranslate(-box.left(), -box.top()));
        p.fillPath(placed, QBrush(Qt::white));
    }
    pixels.left = box.left();
    pixels.top = box.top();
    pixels.width = box.width();
    pixels.height = box.height();
    pixels.words = (box.width() + 63) / 64;
    pixels.rows.assign(static_cast<size_t>(box.height()) * static_cast<size_t>(pixels.words), 0);
    for (int y = 0; y < box.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(fill.constScanLine(y));
        uint64_t* row = pixels.rows.data() + static_cast<size_t>(y) * static_cast<size_t>(pixels.words);
        for (int x = 0; x < box.width(); ++x)
            if (qAlpha(line[x]) >= 128)
                row[x / 64] |= uint64_t{1} << (x % 64);
    }
    KeepThinStrokes(placed, pixels);
    return pixels;
}

// Ors a row of bits (`words` words) into a row of `toBits` bits, its bit 0
// at bit `at` there; bits that fall before bit 0 or from `toBits` on are
// left out.
void OrBits(uint64_t* to, int toBits, const uint64_t* from, int words, int at) {
    const int toWords = (toBits + 63) / 64;
    for (int j = 0; j < words; ++j) {
        const uint64_t bits = from[j];
        const int d = at + 64 * j;
        if (!bits || d + 64 <= 0)
            continue;
        if (d >= toBits)
            break;
        if (d < 0) {
            to[0] |= bits >> -d;
            continue;
        }
        const int word = d / 64;
        const int shift = d % 64;
        to[word] |= bits << shift;
        if (shift && word + 1 < toWords)
            to[word + 1] |= bits >> (64 - shift);
    }
    if (toBits % 64)
        to[toWords - 1] &= (uint64_t{1} << (toBits % 64)) - 1;
}

// The pixels a text covers, relative to its whole-pixel anchor: `area` and,
// for each of its rows, `words` words whose bit i is the pixel at
// area.left() + i.  Only the part within `clip` (anchor-relative) is worked
// out.  Characters that overlap cover their common pixels once.
struct TextCover {
    QRect area;
    int words = 0;
    std::vector<uint64_t> rows;
};

// False when the text has a character beyond Latin-1.
bool CoverText(const QFont& font, const QString& text, int angleTenths, unsigned textAlign, const QRect& clip,
               TextCover& out) {
    for (QChar ch : text)
        if (ch.unicode() > 0xFF)
            return false;
    struct Placed {
        const GlyphPixels* pixels;
        int x;
        int y;
    };
    thread_local std::vector<Placed> placed;
    placed.clear();
    out.area = QRect();
    out.words = 0;
    out.rows.clear();

    std::lock_guard<std::mutex> lock(g_textPixelsMutex);
    FacePixels& face = FacePixelsOf(font);
    if (face.places.size() >= kMaxGlyphPlaces)
        face.places.clear();
    qreal advance = 0;
    for (QChar ch : text) {
        LearnCharacter(face, font, ch.unicode());
        advance += face.advance[ch.unicode()];
    }
    // The text's own frame, as FillTextPath sets it: baseline-left at the
    // origin, shifted so the reference point falls on the origin.
    const int width = qRound(advance);
    int dx = 0;
    switch (textAlign & kTextAlignHorizontalMask) {
    case kTextAlignCenter: dx = -(width / 2); break;
    case kTextAlignRight: dx = -width; break;
    default: break;
    }
    int dy = 0;
    switch (textAlign & kTextAlignVerticalMask) {
    case kTextAlignTop: dy = face.cell.ascent; break;
    case kTextAlignBottom: dy = -face.cell.descent; break;
    default: break;
    }
    QTransform turn;
    turn.rotate(-angleTenths / 10.0);  // screen y grows downwards

    QRect bounds;
    qreal x = 0;
    for (QChar ch : text) {
        const uint32_t c = ch.unicode();
        if (!face.outline[c].isEmpty()) {
            const QPointF offset = turn.map(QPointF(x + dx, dy));
            const qreal wholeX = std::floor(offset.x());
            const qreal wholeY = std::floor(offset.y());
            const GlyphPixels& pixels =
                PixelsAt(face, c, angleTenths, turn, QPointF(offset.x() - wholeX, offset.y() - wholeY));
            if (pixels.width > 0) {
                const Placed p{&pixels, static_cast<int>(wholeX) + pixels.left, static_cast<int>(wholeY) + pixels.top};
                placed.push_back(p);
                bounds |= QRect(p.x, p.y, pixels.width, pixels.height);
            }
        }
        x += face.advance[c];
    }
    const QRect area = bounds.intersected(clip);
    if (area.isEmpty())
        return true;
    out.area = area;
    out.words = (area.width() + 63) / 64;
    out.rows.assign(static_cast<size_t>(out.words) * static_cast<size_t>(area.height()), 0);
    for (const Placed& p : placed) {
        const int top = std::max(p.y, area.top());
        const int bottom = std::min(p.y + p.pixels->height, area.top() + area.height());
        for (int y = top; y < bottom; ++y)
            OrBits(out.rows.data() + static_cast<size_t>(y - area.top()) * static_cast<size_t>(out.words),
                   area.width(),
                   p.pixels->rows.data() + static_cast<size_t>(y - p.y) * static_cast<size_t>(p.pixels->words),
                   p.pixels->words, p.x - area.left());
    }
    return true;
}

// FillTextPath's work on a Format_RGB32 image with a whole-pixel anchor:
// the covered pixels take the colour, or are XOR-ed with it.  False when
// the text has a character beyond Latin-1.
bool FillTextPixels(QImage& image, int anchorX, int anchorY, const QFont& font, const QString& text, int angleTenths,
                    unsigned textAlign, QRgb colour, RasterOp rop) {
    thread_local TextCover cover;
    if (!CoverText(font, text, angleTenths, textAlign, image.rect().translated(-anchorX, -anchorY), cover))
        return false;
    if (cover.area.isEmpty())
        return true;
    const QRect area = cover.area.translated(anchorX, anchorY);
    const QRgb opaque = colour | 0xFF000000u;
    const bool xorOp = rop == RasterOp::Xor;
    uchar* const bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    for (int y = 0; y < area.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(bits + (area.top() + y) * stride) + area.left();
        const uint64_t* row = cover.rows.data() + static_cast<size_t>(y) * static_cast<size_t>(cover.words);
        for (int k = 0; k < cover.words; ++k) {
            for (uint64_t on = row[k]; on; on &= on - 1) {
                QRgb& pixel = line[64 * k + std::countr_zero(on)];
                pixel = xorOp ? (pixel ^ colour) | 0xFF000000u : opaque;
            }
        }
    }
    return true;
}

// The covered pixels of a text as a path of pixel squares (runs of a row
// joined), relative to its anchor, for drawing through the painter.
QPainterPath CoverPath(const TextCover& cover) {
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    for (int y = 0; y < cover.area.height(); ++y) {
        const uint64_t* row = cover.rows.data() + static_cast<size_t>(y) * static_cast<size_t>(cover.words);
        auto on = [&](int x) { return (row[x / 64] >> (x % 64)) & 1; };
        for (int x = 0; x < cover.area.width();) {
            if (!on(x)) {
                ++x;
                continue;
            }
            int end = x + 1;
            while (end < cover.area.width() && on(end))
                ++end;
            path.addRect(cover.area.left() + x, cover.area.top() + y, end - x, 1);
            x = end;
        }
    }
    return path;
}

// A transparent image of at least this size for the shapes drawn in XOR,
// one per thread and kept from call to call, with the part of that size
// cleared.
QImage& XorLayer(QSize size) {
    thread_local QImage layer;
    if (layer.width() < size.width() || layer.height() < size.height())
        layer = QImage(std::max(layer.width(), size.width()), std::max(layer.height(), size.height()),
                       QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height() && !layer.isNull(); ++y)
        std::memset(layer.scanLine(y), 0, static_cast<size_t>(size.width()) * sizeof(QRgb));
    return layer;
}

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
    return HasFamily(face) ? face : QString::fromLatin1(kDefaultFamily);
}

namespace {

// Finished fonts by the face name asked for and the cell, per thread (two
// threads never share a font's data): making one costs more than the text
// it draws.  They are dropped when the application's fonts change (a face
// may then stand for another family); the main thread's go with the
// application object, which no font may outlive.
struct MadeFontKey {
    std::string face;
    int cellHeight;
    bool bold;
    bool italic;
    auto operator<=>(const MadeFontKey&) const = default;
};

struct MadeFonts {
    unsigned generation = 0;
    std::map<MadeFontKey, QFont> of;
};

MadeFonts& ThreadMadeFonts() {
    thread_local MadeFonts fonts;
    static std::once_flag cleanUp;
    std::call_once(cleanUp, [] { qAddPostRoutine([] { ThreadMadeFonts().of.clear(); }); });
    if (fonts.generation != g_fontGeneration.load()) {
        fonts.of.clear();
        fonts.generation = g_fontGeneration.load();
    }
    return fonts;
}

}  // namespace

QFont MakeCellFont(const char* classicFace, int cellHeight, int weight, bool italic) {
    cellHeight = std::clamp(cellHeight, 1, kMaxCellHeight);
    const bool bold = weight >= 600;
    MadeFontKey made{classicFace ? classicFace : "", cellHeight, bold, italic};
    MadeFonts& madeFonts = ThreadMadeFonts();
    const auto found = madeFonts.of.find(made);
    if (found != madeFonts.of.end())
        return found->second;
    QFont font;
    font.setFamily(SubstituteFontFamily(classicFace));
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    font.setItalic(italic);
    font.setKerning(false);
    // Grid-fitting moves outlines by up to a pixel (an accent can rise above
    // the ascent); unhinted glyphs keep to the font's own metrics.
    font.setHintingPreference(QFont::PreferNoHinting);

    const auto key = std::make_tuple(font.family(), bold, italic, cellHeight);
    int px = 0;
    {
        std::lock_guard<std::mutex> lock(g_fontCacheMutex);
        auto it = FontCache().find(key);
        if (it != FontCache().end())
            px = it->second;
    }
    if (px == 0) {
        // Estimate from a large size, then settle on the largest pixel size
        // whose cell still fits.  Rounding up makes cells grow unevenly, so
        // walk both ways; the walks are short and bounded.
        const int reference = 200;
        const int referenceCell = CellHeightOf(font, reference);
        px = referenceCell > 0 ? std::max(1, cellHeight * reference / referenceCell) : cellHeight;
        for (int i = 0; i < 64 && px > 1 && CellHeightOf(font, px) > cellHeight; ++i)
            --px;
        for (int i = 0; i < 64 && CellHeightOf(font, px + 1) <= cellHeight; ++i)
            ++px;
        std::lock_guard<std::mutex> lock(g_fontCacheMutex);
        FontCache()[key] = px;
    }
    font.setPixelSize(px);
    madeFonts.of.emplace(std::move(made), font);
    return font;
}

// ---------------------------------------------------------------- Dc

namespace {

// The image can be written straight into, the painter drawing into the same
// memory (no other copy shares it, and its pixels are 32-bit).
bool WritableInPlace(const QImage* image) {
    return image && image->isDetached() &&
           (image->format() == QImage::Format_RGB32 || image->format() == QImage::Format_ARGB32_Premultiplied);
}

// Beyond a billion pixels a line's walk would overflow its arithmetic.
constexpr int64_t kMaxWalkedLine = int64_t{1} << 30;

// The blends of AlphaBlend, per byte (one channel), rounded to the
// nearest: d = (s x a + d x (255 - a)) / 255, and d = d + s x a / 255 held
// at 255.  Sixteen bytes at a time where the processor has SSE2.
inline uchar MixByte(uint32_t s, uint32_t d, uint32_t a) {
    return static_cast<uchar>((s * a + d * (255 - a) + 127) / 255);
}

inline uchar AddScaledByte(uint32_t s, uint32_t d, uint32_t a) {
    const uint32_t sum = (s * a + 127) / 255 + d;
    return static_cast<uchar>(sum > 255 ? 255 : sum);
}

#ifdef __SSE2__
// x / 255 rounded, for x up to 65,025 in each 16-bit lane.
inline __m128i DivideBy255(__m128i x) {
    const __m128i t = _mm_add_epi16(x, _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}
#endif

void MixBytes(const uchar* s, uchar* d, int n, int a) {
    int i = 0;
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128();
    const __m128i sa = _mm_set1_epi16(static_cast<short>(a));
    const __m128i da = _mm_set1_epi16(static_cast<short>(255 - a));
    for (; i + 16 <= n; i += 16) {
        const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        const __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(sv, zero), sa),
                                         _mm_mullo_epi16(_mm_unpacklo_epi8(dv, zero), da));
        const __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(sv, zero), sa),
                                         _mm_mullo_epi16(_mm_unpackhi_epi8(dv, zero), da));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_packus_epi16(DivideBy255(lo), DivideBy255(hi)));
    }
#endif
    for (; i < n; ++i)
        d[i] = MixByte(s[i], d[i], static_cast<uint32_t>(a));
}

void AddScaledBytes(const uchar* s, uchar* d, int n, int a) {
    int i = 0;
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128();
    const __m128i sa = _mm_set1_epi16(static_cast<short>(a));
    for (; i + 16 <= n; i += 16) {
        const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        const __m128i lo = DivideBy255(_mm_mullo_epi16(_mm_unpacklo_epi8(sv, zero), sa));
        const __m128i hi = DivideBy255(_mm_mullo_epi16(_mm_unpackhi_epi8(sv, zero), sa));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_adds_epu8(_mm_packus_epi16(lo, hi), dv));
    }
#endif
    for (; i < n; ++i)
        d[i] = AddScaledByte(s[i], d[i], static_cast<uint32_t>(a));
}

}  // namespace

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
    const QRect area = DeviceRect(bounds).intersected(image_->rect());
    if (area.isEmpty())
        return;
    // Everything the call draws lands on a transparent layer first (in copy
    // mode, unsmoothed), so that overlapping parts count once; the layer's
    // strictly opaque pixels are then XOR-ed in.
    QImage& layer = XorLayer(area.size());
    if (layer.isNull())
        return;
    {
        QPainter lp(&layer);
        lp.setRenderHint(QPainter::Antialiasing, false);
        lp.setRenderHint(QPainter::TextAntialiasing, false);
        lp.setTransform(painter_.transform() * QTransform::fromTranslate(-area.left(), -area.top()));
        lp.setPen(state_.pen);
        lp.setBrush(state_.brush);
        lp.setFont(state_.font);
        draw(lp);
    }
    auto opaqueOf = [](QRgb pixel) { return qAlpha(pixel) >= 128 ? (qUnpremultiply(pixel) | 0xFF000000u) : 0u; };
    if (image_->format() == QImage::Format_RGB32 && image_->isDetached() && !painter_.hasClipping() &&
        painter_.opacity() == 1.0 && painter_.compositionMode() == QPainter::RasterOp_SourceXorDestination) {
        for (int y = 0; y < area.height(); ++y) {
            const QRgb* from = reinterpret_cast<const QRgb*>(layer.constScanLine(y));
            QRgb* to = reinterpret_cast<QRgb*>(image_->scanLine(area.top() + y)) + area.left();
            for (int x = 0; x < area.width(); ++x)
                if (const QRgb source = opaqueOf(from[x]))
                    to[x] = (to[x] ^ source) | 0xFF000000u;
        }
        return;
    }
    QImage part = layer.copy(0, 0, area.width(), area.height());
    for (int y = 0; y < part.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(part.scanLine(y));
        for (int x = 0; x < part.width(); ++x)
            line[x] = opaqueOf(line[x]);
    }
    const QTransform viewport = painter_.transform();
    painter_.resetTransform();
    painter_.drawImage(area.topLeft(), part);
    painter_.setTransform(viewport);
}

QRect Dc::DeviceRect(const QRect& logical) const {
    return painter_.transform().mapRect(logical.normalized());
}

template <class Combine>
void Dc::Compose(int x, int y, const QImage& source, Combine combine) {
    if (!painter_.isActive() || source.isNull())
        return;
    const QPoint at = painter_.transform().map(QPoint(x, y));
    const QRect area = QRect(at, source.size()).intersected(image_->rect());
    if (area.isEmpty())
        return;
    // A source without an alpha channel is read as holding alpha 0, as a
    // bitmap made for the screen does.
    const bool hasAlpha = source.hasAlphaChannel();
    const QImage src = source.convertToFormat(hasAlpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    QImage out = image_->copy(area).convertToFormat(QImage::Format_RGB32);
    for (int row = 0; row < out.height(); ++row) {
        const QRgb* s = reinterpret_cast<const QRgb*>(src.constScanLine(area.top() - at.y() + row)) +
                        (area.left() - at.x());
        QRgb* d = reinterpret_cast<QRgb*>(out.scanLine(row));
        for (int i = 0; i < out.width(); ++i) {
            const QRgb pixel = hasAlpha ? s[i] : (s[i] & 0x00FFFFFFu);
            d[i] = combine(pixel, d[i] | 0xFF000000u) | 0xFF000000u;
        }
    }
    const QTransform viewport = painter_.transform();
    painter_.resetTransform();
    painter_.setCompositionMode(QPainter::CompositionMode_Source);
    painter_.drawImage(area.topLeft(), out);
    painter_.setTransform(viewport);
    ApplyState();
}

namespace {

// On and off runs of the line styles, in pixels of a one-pixel pen.
QList<qreal> DashPatternOf(PenStyle style) {
    switch (style) {
    case PenStyle::Dot: return {3, 3};
    case PenStyle::Dash: return {18, 6};
    case PenStyle::DashDot: return {9, 6, 3, 6};
    case PenStyle::Solid: break;
    }
    return {};
}

// Whether the i-th pixel of a one-pixel line in this style is drawn.
bool PatternPixelOn(const QList<qreal>& pattern, int i) {
    if (pattern.isEmpty())
        return true;
    int period = 0;
    for (qreal run : pattern)
        period += static_cast<int>(run);
    int at = period > 0 ? i % period : 0;
    for (qsizetype k = 0; k < pattern.size(); ++k) {
        const int run = static_cast<int>(pattern[k]);
        if (at < run)
            return k % 2 == 0;
        at -= run;
    }
    return true;
}

}  // namespace

void Dc::SelectSolidPen(uint32_t colour, int width) { SelectPen(PenStyle::Solid, colour, width, false); }

void Dc::SelectPen(PenStyle style, uint32_t colour, int width, bool squareCaps) {
    width = std::max(1, width);
    QPen pen(ToQColor(colour));
    pen.setWidth(width);
    // One-pixel lines stop short of their end point; wide ones are round
    // unless square caps are asked for.
    if (width > 1) {
        pen.setCapStyle(squareCaps ? Qt::SquareCap : Qt::RoundCap);
        pen.setJoinStyle(squareCaps ? Qt::MiterJoin : Qt::RoundJoin);
    } else {
        pen.setCapStyle(Qt::FlatCap);
        pen.setJoinStyle(Qt::MiterJoin);
    }
    if (style != PenStyle::Solid)
        pen.setDashPattern(DashPatternOf(style));
    state_.pen = pen;
    state_.penStyle = style;
    painter_.setPen(pen);
}

void Dc::SelectNullPen() {
    state_.pen = QPen(Qt::NoPen);
    state_.penStyle = PenStyle::Solid;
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

QPoint Dc::SetViewportOrg(int x, int y) {
    const QPoint old = ViewportOrg();
    if (painter_.isActive())
        painter_.setTransform(QTransform::fromTranslate(x, y));
    return old;
}

QPoint Dc::ViewportOrg() const {
    if (!painter_.isActive())
        return QPoint(0, 0);
    const QTransform& t = painter_.transform();
    return QPoint(static_cast<int>(t.dx()), static_cast<int>(t.dy()));
}

PolyFillMode Dc::SetPolyFillMode(PolyFillMode mode) { return std::exchange(state_.fillMode, mode); }

void Dc::SetPixel(int x, int y, uint32_t colour) {
    if (!painter_.isActive() || !image_->rect().contains(painter_.transform().map(QPoint(x, y))))
        return;
    painter_.setCompositionMode(QPainter::CompositionMode_Source);
    painter_.fillRect(QRect(x, y, 1, 1), ToQColor(colour));
    ApplyState();
}

uint32_t Dc::GetPixel(int x, int y) const {
    if (!image_)
        return kInvalidColour;
    const QPoint at = painter_.isActive() ? painter_.transform().map(QPoint(x, y)) : QPoint(x, y);
    if (!image_->rect().contains(at))
        return kInvalidColour;
    return FromQColor(QColor::fromRgb(image_->pixel(at)));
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
    const bool styled = state_.penStyle != PenStyle::Solid;
    // Straight solid runs are one fill; the end pixel is left out either way.
    if (styled) {
        // Every pixel is placed by the walk below.
    } else if (dy == 0) {
        const int x0 = dx > 0 ? from.x() : to.x() + 1;
        painter_.fillRect(QRect(x0, from.y(), std::abs(dx), 1), colour);
        return;
    } else if (dx == 0) {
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
    const QList<qreal> pattern = DashPatternOf(state_.penStyle);
    if (ax >= ay) {
        int error = 2 * ay - ax;
        for (int i = 0; i < steps; ++i) {
            if (PatternPixelOn(pattern, i))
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
            if (PatternPixelOn(pattern, i))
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
    if (!points.empty())
        painter_.drawPoints(points.data(), static_cast<int>(points.size()));
    painter_.setPen(state_.pen);
}

bool Dc::PolyBezier(const QPoint* points, int count) {
    if (!points || count < 4 || (count - 1) % 3 != 0)
        return false;
    if (!painter_.isActive() || state_.pen.style() == Qt::NoPen)
        return true;
    QPainterPath path(points[0]);
    for (int i = 1; i + 2 < count; i += 3)
        path.cubicTo(points[i], points[i + 1], points[i + 2]);
    const int reach = state_.pen.width() + 1;
    const QRect bounds = path.controlPointRect().toAlignedRect().adjusted(-reach, -reach, reach, reach);
    const QPen pen = state_.pen;
    Paint(bounds, [&](QPainter& p) { p.strokePath(path, pen); });
    return true;
}

bool Dc::Polygon(const QPoint* points, int count) {
    if (!points || count < 2)
        return false;
    if (!painter_.isActive())
        return true;
    if (state_.pen.style() == Qt::NoPen && state_.brush.style() == Qt::NoBrush)
        return true;
    const QPolygon polygon(QList<QPoint>(points, points + count));
    const Qt::FillRule rule = state_.fillMode == PolyFillMode::Winding ? Qt::WindingFill : Qt::OddEvenFill;
    const int reach = state_.pen.style() == Qt::NoPen ? 1 : state_.pen.width() + 1;
    Paint(polygon.boundingRect().adjusted(-reach, -reach, reach, reach),
          [&](QPainter& p) { p.drawPolygon(polygon, rule); });
    return true;
}

void Dc::AlphaBlend(int x, int y, const QImage& source, int constantAlpha, bool perPixelAlpha) {
    const int a = std::clamp(constantAlpha, 0, 255);
    if (source.format() == QImage::Format_RGB32 && WritableInPlace(image_) &&
        image_->format() == QImage::Format_RGB32 && painter_.isActive()) {
        // A source without alpha over the whole-frame back buffer, the map's
        // case: the same arithmetic byte by byte, in place (the alpha bytes
        // stay 255 either way).
        const QPoint at = painter_.transform().map(QPoint(x, y));
        const QRect area = QRect(at, source.size()).intersected(image_->rect());
        if (area.isEmpty())
            return;
        const int bytes = area.width() * 4;
        for (int row = area.top(); row <= area.bottom(); ++row) {
            const uchar* s = source.constScanLine(row - at.y()) + (area.left() - at.x()) * 4;
            uchar* d = image_->scanLine(row) + area.left() * 4;
            if (perPixelAlpha)
                AddScaledBytes(s, d, bytes, a);
            else
                MixBytes(s, d, bytes, a);
        }
        return;
    }
    auto mix = [](int s, int d, int keep) { return std::min(255, (s + 127) / 255 + (d * keep + 127) / 255); };
    if (perPixelAlpha) {
        Compose(x, y, source, [a, mix](QRgb s, QRgb d) {
            const int keep = 255 - (qAlpha(s) * a + 127) / 255;
            return qRgb(mix(qRed(s) * a, qRed(d), keep), mix(qGreen(s) * a, qGreen(d), keep),
                        mix(qBlue(s) * a, qBlue(d), keep));
        });
        return;
    }
    Compose(x, y, source, [a](QRgb s, QRgb d) {
        auto channel = [a](int sc, int dc) { return (sc * a + dc * (255 - a) + 127) / 255; };
        // The source's colours as they are, whatever alpha it holds.
        const QRgb plain = qAlpha(s) == 0 || qAlpha(s) == 255 ? s : qUnpremultiply(s);
        return qRgb(channel(qRed(plain), qRed(d)), channel(qGreen(plain), qGreen(d)), channel(qBlue(plain), qBlue(d)));
    });
}

void Dc::TransparentBlt(int x, int y, const QImage& source, uint32_t transparentColour) {
    const uint32_t key = transparentColour & 0x00FFFFFFu;
    Compose(x, y, source.convertToFormat(QImage::Format_RGB32), [key](QRgb s, QRgb d) {
        const uint32_t colour = static_cast<uint32_t>(qRed(s)) | (static_cast<uint32_t>(qGreen(s)) << 8) |
                                (static_cast<uint32_t>(qBlue(s)) << 16);
        return colour == key ? d : s;
    });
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
    const int width = TextWidth(state_.font, text);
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
    const int width = TextWidth(state_.font, text);
    return QSize(width, TextSizesOf(state_.font).cellHeight);
}

QSize Dc::MeasureTextExtent(const char* text) const {
    const QString measured = Latin1(text);
    const int width = measured.isEmpty() ? 0 : QFontMetrics(state_.font).horizontalAdvance(measured);
    return QSize(width, TextSizesOf(state_.font).cellHeight);
}

void Dc::FillTextPath(int x, int y, const QString& text, int angleTenths) {
    if (text.isEmpty() || !painter_.isActive() || state_.brush.style() == Qt::NoBrush)
        return;
    // Straight onto the image's pixels where the viewport is a whole-pixel
    // shift, the image holds plain 32-bit pixels and the painter does no
    // more than the Dc's own selections say (no clip, full opacity).
    const QTransform& viewport = painter_.transform();
    const QPainter::CompositionMode mode = state_.rop == RasterOp::Xor ? QPainter::RasterOp_SourceXorDestination
                                                                       : QPainter::CompositionMode_SourceOver;
    if (viewport.type() <= QTransform::TxTranslate && viewport.dx() == std::floor(viewport.dx()) &&
        viewport.dy() == std::floor(viewport.dy()) && image_->format() == QImage::Format_RGB32 &&
        image_->isDetached() && state_.brush.style() == Qt::SolidPattern && state_.brush.color().alpha() == 255 &&
        !painter_.hasClipping() && painter_.opacity() == 1.0 && painter_.compositionMode() == mode &&
        FillTextPixels(*image_, x + static_cast<int>(viewport.dx()), y + static_cast<int>(viewport.dy()), state_.font,
                       text, angleTenths, state_.textAlign, state_.brush.color().rgb() & 0x00FFFFFFu, state_.rop))
        return;
    // Otherwise through the painter, the same pixels: the kept pixels of the
    // characters as little squares, or, for a text beyond Latin-1, its
    // outline.
    const QBrush brush = state_.brush;
    {
        thread_local TextCover cover;
        constexpr int kFar = 1 << 28;
        if (CoverText(state_.font, text, angleTenths, state_.textAlign, QRect(-kFar, -kFar, 2 * kFar, 2 * kFar), cover)) {
            if (cover.area.isEmpty())
                return;
            const QPainterPath squares = CoverPath(cover).translated(x, y);
            // Under XOR the squares go on a small layer first, which is then
            // XOR-ed into the image in one pass.
            Paint(cover.area.translated(x, y), [&](QPainter& p) { p.fillPath(squares, brush); });
            return;
        }
    }
    qreal advance = 0;
    QPainterPath path = TextOutline(state_.font, text, &advance);
    const int width = qRound(advance);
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
    path.translate(dx, dy);
    path.setFillRule(Qt::WindingFill);
    QTransform turn;
    turn.translate(x, y);
    turn.rotate(-angleTenths / 10.0);  // screen y grows downwards
    const QPainterPath placed = turn.map(path);
    // Under XOR the outline is filled on a small layer first: contours that
    // overlap count once, and the image is XOR-ed span by span in one pass
    // (filling a path straight in XOR goes through the painter's slow
    // general blending).
    Paint(placed.boundingRect().toAlignedRect().adjusted(-1, -1, 1, 1),
          [&](QPainter& p) { p.fillPath(placed, brush); });
}

namespace {

// Writes the pixels of one thin line from `from` to `to` (device
// coordinates, last pixel left out) into a 32-bit image of width x height:
// the same walk as Dc::DrawThinLine, started at the first step that can
// fall inside the image, so a line reaching far outside costs no more than
// its visible part.
void WriteThinLine(uchar* bits, qsizetype bytesPerLine, int width, int height, int64_t x0, int64_t y0, int64_t x1,
                   int64_t y1, QRgb pixel) {
    const int64_t dx = x1 - x0;
    const int64_t dy = y1 - y0;
    const int64_t ax = dx < 0 ? -dx : dx;
    const int64_t ay = dy < 0 ? -dy : dy;
    const bool xMajor = ax >= ay;
    // Along the major axis u every step moves one pixel; the minor axis v
    // moves after step j when the error term is positive, so after i steps
    // it has moved floor((2 minor i + major - 1) / (2 major)) times.
    const int64_t major = xMajor ? ax : ay;
    const int64_t minor = xMajor ? ay : ax;
    const int64_t su = (xMajor ? dx : dy) < 0 ? -1 : 1;
    const int64_t sv = (xMajor ? dy : dx) < 0 ? -1 : 1;
    const int64_t u0 = xMajor ? x0 : y0;
    const int64_t v0 = xMajor ? y0 : x0;
    const int64_t uSize = xMajor ? width : height;
    const int64_t vSize = xMajor ? height : width;
    if (major == 0)
        return;
    // Steps whose major coordinate lies inside the image.
    int64_t first = su > 0 ? -u0 : u0 - uSize + 1;
    int64_t last = su > 0 ? uSize - 1 - u0 : u0;  // inclusive
    first = std::max<int64_t>(first, 0);
    last = std::min<int64_t>(last, major - 1);
    if (first > last)
        return;
    // Narrow them by the minor coordinate (an estimate widened by two
    // steps; every pixel is checked below anyway).
    if (minor > 0) {
        const double perStep = static_cast<double>(minor) / static_cast<double>(major);
        const double vFirst = sv > 0 ? static_cast<double>(-1 - v0) : static_cast<double>(v0 - vSize);
        const double vLast = sv > 0 ? static_cast<double>(vSize - v0) : static_cast<double>(v0 + 1);
        const double lo = std::floor(vFirst / perStep) - 2;
        const double hi = std::ceil(vLast / perStep) + 2;
        if (lo > static_cast<double>(first))
            first = lo > static_cast<double>(last) ? last + 1 : static_cast<int64_t>(lo);
        if (hi < static_cast<double>(last))
            last = hi < static_cast<double>(first) ? first - 1 : static_cast<int64_t>(hi);
        if (first > last)
            return;
    } else if (v0 < 0 || v0 >= vSize) {
        return;
    }
    const int64_t moved = (2 * minor * first + major - 1) / (2 * major);
    int64_t error = 2 * minor - major + 2 * minor * first - 2 * major * moved;
    int64_t u = u0 + su * first;
    int64_t v = v0 + sv * moved;
    for (int64_t i = first; i <= last; ++i) {
        const int64_t x = xMajor ? u : v;
        const int64_t y = xMajor ? v : u;
        if (x >= 0 && x < width && y >= 0 && y < height)
            reinterpret_cast<QRgb*>(bits + y * bytesPerLine)[x] = pixel;
        if (error > 0) {
            v += sv;
            error -= 2 * major;
        }
        error += 2 * minor;
        u += su;
    }
}

}  // namespace

void Dc::DrawLines(const QLine* lines, int count) {
    if (!lines || count <= 0 || !painter_.isActive() || state_.pen.style() == Qt::NoPen)
        return;
    const QTransform& transform = painter_.transform();
    const bool copy = state_.rop == RasterOp::Copy;
    if (copy && state_.penStyle == PenStyle::Solid && state_.pen.width() <= 1 &&
        transform.type() <= QTransform::TxTranslate && WritableInPlace(image_)) {
        // The painter draws straight into the image's memory too, so both
        // write the same pixels.
        const int ox = static_cast<int>(transform.dx());
        const int oy = static_cast<int>(transform.dy());
        const QRgb pixel = state_.pen.color().rgb() | 0xFF000000u;
        uchar* bits = image_->bits();
        const qsizetype stride = image_->bytesPerLine();
        for (int i = 0; i < count; ++i) {
            const QLine& l = lines[i];
            // Such a line is the painter's to clip.
            if (std::abs(int64_t{l.x2()} - l.x1()) > kMaxWalkedLine ||
                std::abs(int64_t{l.y2()} - l.y1()) > kMaxWalkedLine) {
                painter_.drawLine(l);
                continue;
            }
            WriteThinLine(bits, stride, image_->width(), image_->height(), int64_t{l.x1()} + ox,
                          int64_t{l.y1()} + oy, int64_t{l.x2()} + ox, int64_t{l.y2()} + oy, pixel);
        }
        return;
    }
    if (copy && state_.pen.width() > 1) {
        painter_.drawLines(lines, count);
        return;
    }
    const QPoint position = state_.position;
    for (int i = 0; i < count; ++i) {
        MoveTo(lines[i].x1(), lines[i].y1());
        LineTo(lines[i].x2(), lines[i].y2());
    }
    state_.position = position;
}

void Dc::DrawStaticText(int x, int y, const QStaticText& text) {
    if (!painter_.isActive() || text.text().isEmpty())
        return;
    if (state_.rop != RasterOp::Copy) {
        const bool transparent = SetBackgroundTransparent(true);
        TextOut(x, y, text.text());
        SetBackgroundTransparent(transparent);
        return;
    }
    // Measuring costs more than drawing: the texts of many items share a
    // few fonts, so the last font's measures are kept.
    if (measuredCellAscent_ < 0 || !(measuredFont_ == state_.font)) {
        const CellMetrics cell = CellMetricsOf(state_.font);
        measuredFont_ = state_.font;
        measuredCellAscent_ = cell.ascent;
        measuredCellHeight_ = cell.height();
        measuredFontAscent_ = QFontMetricsF(state_.font).ascent();
    }
    // Placed as TextOrigin places a text, with the width the static text
    // already knows.
    const int width = qRound(text.size().width());
    switch (state_.textAlign & kTextAlignHorizontalMask) {
    case kTextAlignCenter: x -= width / 2; break;
    case kTextAlignRight: x -= width; break;
    default: break;
    }
    switch (state_.textAlign & kTextAlignVerticalMask) {
    case kTextAlignBaseline: y -= measuredCellAscent_; break;
    case kTextAlignBottom: y -= measuredCellHeight_; break;
    default: break;
    }
    // A static text's top-left point sits one font ascent above its
    // baseline; TextOut puts the baseline one cell ascent below the cell's
    // top.
    painter_.setPen(ToQColor(state_.textColour));
    painter_.drawStaticText(QPointF(x, y + measuredCellAscent_ - measuredFontAscent_), text);
    painter_.setPen(state_.pen);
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
