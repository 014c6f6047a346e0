// Drawing context: the program's drawing calls on a QImage back buffer.
//
// A Dc paints through one QPainter on a Format_RGB32 image for as long as
// it lives; destroy it (or let it go out of scope) before the image is
// shown, copied or resized.  Any thread may draw on its own image.
//
// Conventions the rest of the program relies on:
// - Colours are 0x00BBGGRR (red in the low byte); ToQColor converts.
// - Antialiasing is off for lines, shapes and filled paths, so every pixel
//   is either drawn or not.  Text drawn in copy mode is smoothed; text in
//   XOR mode is not.
// - Rectangles and ellipses are given by a bounding box whose right and
//   bottom edges are excluded: Rectangle(0, 0, 4, 3) covers x 0..3, y 0..2.
// - A line excludes its last pixel, so LineTo chains join without drawing a
//   pixel twice (which matters under XOR).
// - The XOR raster operation inverts the destination bits where the source
//   colour has bits set; drawing the same thing twice restores the image.
//   A shape with both an outline and a fill changes each pixel once.
// - Font heights are cell heights (ascent + descent), not em sizes.
// - Narrow texts (const char*) are decoded byte for byte (Latin-1), so a
//   byte value names the same glyph in every font, symbol fonts included.
// - Coordinates are relative to the viewport origin (SetViewportOrg), which
//   is (0, 0) until it is moved; everything but the blends and copies of
//   whole images (which take their destination in the same coordinates)
//   follows it.
#pragma once

#include <QFont>
#include <QImage>
#include <QLine>
#include <QPainter>
#include <QStaticText>
#include <QString>
#include <cstdint>
#include <vector>

namespace platform {

// 0x00BBGGRR -> opaque QColor, and back.
QColor ToQColor(uint32_t colour);
uint32_t FromQColor(const QColor& colour);

// Returned by Dc::GetPixel outside the image.
inline constexpr uint32_t kInvalidColour = 0xFFFFFFFF;

enum class RasterOp {
    Copy,  // the source replaces the destination
    Xor,   // destination ^= source colour
};

// Line styles.  Patterns in pixels along one-pixel lines, scaled by the
// width for wider pens: dotted 3 on 3 off, dashed 18 on 6 off, dash-dot
// 9 on 6 off 3 on 6 off.  A pattern starts again at each line, curve or
// shape.
enum class PenStyle {
    Solid,
    Dot,
    Dash,
    DashDot,
};

// Which parts of a self-crossing or nested polygon are filled.
enum class PolyFillMode {
    Alternate,  // even-odd: a part enclosed twice is left empty
    Winding,    // every enclosed part
};

// Text alignment flags: one horizontal and one vertical flag, or-ed.  The
// reference point (x, y) of a text is its left, right or centre, and its
// top, baseline or bottom.
inline constexpr unsigned kTextAlignLeft = 0;
inline constexpr unsigned kTextAlignRight = 2;
inline constexpr unsigned kTextAlignCenter = 6;
inline constexpr unsigned kTextAlignTop = 0;
inline constexpr unsigned kTextAlignBottom = 8;
inline constexpr unsigned kTextAlignBaseline = 24;
inline constexpr unsigned kTextAlignHorizontalMask = 6;
inline constexpr unsigned kTextAlignVerticalMask = 24;

// Font weights on the classic 100..900 scale.
inline constexpr int kFontWeightNormal = 400;
inline constexpr int kFontWeightBold = 700;

// The installed family drawn for a classic face name:
//   "Verdana", "Tahoma", "Arial", "Quartz"     -> DejaVu Sans
//   "Arial Narrow"                             -> DejaVu Sans Condensed
//   "Courier New"                              -> DejaVu Sans Mono
//   "Wingdings", "Webdings" (symbol faces)     -> DejaVu Sans; no dingbat
//       face is installed, so their byte codes draw as ordinary letters
//   "Quillantero" (the program's own font)     -> itself once registered,
//       DejaVu Sans until then
// Names are compared without regard to case; an unknown face is kept when
// it is installed and otherwise drawn in DejaVu Sans.
QString SubstituteFontFamily(const char* classicFace);

// A font whose cell height (ascent + descent, in whole pixels that hold
// every glyph) is at most cellHeight pixels and as large as whole pixel
// sizes allow; glyphs are drawn unhinted so that none leaves its cell.  The installed substitutes have a regular
// and a bold face only, as the classic faces had, so weights below 600 draw
// regular and the others bold.  cellHeight is kept within 1..2048.
QFont MakeCellFont(const char* classicFace, int cellHeight, int weight = kFontWeightNormal,
                   bool italic = false);

// The text widths a thread keeps (Dc::TextExtent, the alignment of
// TextOut): the texts measured lately in the font last measured, at most
// two rounds of kTextWidthsPerRound texts, however many texts were measured.
inline constexpr size_t kTextWidthsPerRound = 1024;
size_t KeptTextWidthCount();

class Dc {
public:
    // Paints on *image, which must outlive the Dc and should be
    // Format_RGB32.  The initial state: 1-pixel black pen, white brush,
    // copy raster operation, black text on an opaque white background,
    // top-left text alignment, a 16-pixel "Verdana", position (0, 0).
    explicit Dc(QImage* image);
    ~Dc();
    Dc(const Dc&) = delete;
    Dc& operator=(const Dc&) = delete;

    QImage* Image() const { return image_; }
    // The painter itself, for drawing this class does not offer yet.  Its
    // pen, brush and composition mode follow the Dc's selections.
    QPainter& Painter() { return painter_; }

    // Pens and brushes.  A pen width below 1 is taken as 1.  Wide pens end
    // their lines round, or square (half the width beyond each end point)
    // with squareCaps.
    void SelectSolidPen(uint32_t colour, int width = 1);
    void SelectPen(PenStyle style, uint32_t colour, int width = 1, bool squareCaps = false);
    void SelectNullPen();
    void SelectSolidBrush(uint32_t colour);
    void SelectNullBrush();

    // Returns the previous raster operation.
    RasterOp SetRasterOp(RasterOp op);
    RasterOp GetRasterOp() const { return state_.rop; }

    // The image pixel that coordinates (0, 0) name from now on; returns the
    // previous one.  Kept apart from the saved states: SaveState and
    // RestoreState leave it as it is.
    QPoint SetViewportOrg(int x, int y);
    QPoint ViewportOrg() const;

    // Returns the previous fill mode (Alternate at first).
    PolyFillMode SetPolyFillMode(PolyFillMode mode);

    // Pixels.  SetPixel writes the colour whatever the raster operation;
    // both ignore coordinates outside the image (GetPixel then answers
    // kInvalidColour).
    void SetPixel(int x, int y, uint32_t colour);
    uint32_t GetPixel(int x, int y) const;

    // Fills [left, right) x [top, bottom) with a colour, whatever the
    // raster operation and the brush.
    void FillSolidRect(int left, int top, int right, int bottom, uint32_t colour);
    // Outline in the pen (drawn inside the box, pen width pixels wide),
    // inside filled with the brush.
    void Rectangle(int left, int top, int right, int bottom);
    // Ellipse inscribed in the box, outlined with the pen and filled with
    // the brush.
    void Ellipse(int left, int top, int right, int bottom);

    // The current position and lines from it (last pixel excluded; the
    // current position moves to the end).
    void MoveTo(int x, int y);
    void LineTo(int x, int y);

    // Cubic Bezier curves through count = 3k + 1 points (k >= 1): from the
    // first point, each next three are two control points and an end point
    // that starts the next curve.  Drawn with the pen only; the current
    // position does not move.  False (and nothing drawn) for a null list or
    // another count.
    bool PolyBezier(const QPoint* points, int count);
    // A closed polygon: filled with the brush by the fill mode, outlined
    // with the pen.  False (and nothing drawn) for a null list or fewer than
    // two points.
    bool Polygon(const QPoint* points, int count);

    // Text.  SelectFont returns the previous font.
    QFont SelectFont(const QFont& font);
    QFont SelectFont(const char* classicFace, int cellHeight, int weight = kFontWeightNormal,
                     bool italic = false);
    const QFont& Font() const { return state_.font; }
    // Each returns the previous value.
    uint32_t SetTextColour(uint32_t colour);
    uint32_t SetBackgroundColour(uint32_t colour);
    bool SetBackgroundTransparent(bool transparent);  // opaque: the text cell is filled first
    unsigned SetTextAlign(unsigned align);
    unsigned GetTextAlign() const { return state_.textAlign; }

    // Draws text at the reference point in the text colour under the raster
    // operation.  A null or empty text draws nothing.
    void TextOut(int x, int y, const char* text);
    void TextOut(int x, int y, const QString& text);
    // Width of the text and the font's cell height.
    QSize TextExtent(const char* text) const;
    QSize TextExtent(const QString& text) const;
    // The same extent, measured now and not kept among the thread's text
    // widths: for texts seldom measured twice, which would only crowd out
    // the ones in use.
    QSize MeasureTextExtent(const char* text) const;

    // Fills the outline of a text with the brush under the raster
    // operation (no outline stroke, no background): the text is placed by
    // the text alignment at (x, y) and turned about that point by
    // angleTenths tenths of a degree, counter-clockwise on the screen.  A
    // stem or bar thinner than a pixel that runs between pixel centres
    // still sets a pixel in every row and column it crosses.
    void FillTextPath(int x, int y, const QString& text, int angleTenths);

    // Whole images onto this one, their top-left at (x, y); parts outside
    // the image are left out.  The raster operation plays no part.
    //
    // AlphaBlend with a constant opacity: dst = src x a + dst x (1 - a), with
    // a = constantAlpha / 255.  With perPixelAlpha the source's own alpha
    // (premultiplied colours, as stored in a Format_ARGB32_Premultiplied
    // image) counts too: dst = src x a + dst x (1 - srcAlpha x a), each
    // channel held at 255.  A source whose alpha is 0 everywhere therefore
    // adds src x a to the destination.  constantAlpha is kept within 0..255.
    void AlphaBlend(int x, int y, const QImage& source, int constantAlpha, bool perPixelAlpha);
    // Copies every source pixel whose colour (0x00BBGGRR, alpha left out) is
    // not transparentColour.
    void TransparentBlt(int x, int y, const QImage& source, uint32_t transparentColour);

    // ---- Many items at once (the map layers) ----------------------------

    // Separate lines in the current pen, each drawn as MoveTo and LineTo
    // would draw it (its last pixel left out), in one call; the current
    // position does not move.  One-pixel solid lines in copy mode are
    // written straight into the image, clipped to it, so lines far outside
    // cost nothing.
    void DrawLines(const QLine* lines, int count);
    // A text laid out once (QStaticText), placed at the reference point by
    // the text alignment in the text colour as TextOut places it, its
    // background never filled.  The text is laid out again in the selected
    // font when it was made with another.  Under XOR it is drawn as TextOut
    // draws it.
    void DrawStaticText(int x, int y, const QStaticText& text);

    // Saves the whole state (pen, brush, font, colours, alignment, raster
    // operation, position, fill mode) and returns the number of saved states.
    int SaveState();
    // Restores the most recent saved state (level -1) or the state saved
    // when SaveState returned `level`, dropping the states saved after it.
    // False when there is no such state.
    bool RestoreState(int level = -1);

private:
    struct State {
        QPen pen;
        PenStyle penStyle = PenStyle::Solid;
        PolyFillMode fillMode = PolyFillMode::Alternate;
        QBrush brush;
        RasterOp rop = RasterOp::Copy;
        QFont font;
        uint32_t textColour = 0;
        uint32_t backgroundColour = 0xFFFFFF;
        bool backgroundTransparent = false;
        unsigned textAlign = kTextAlignLeft | kTextAlignTop;
        QPoint position;
    };

    void ApplyState();
    // Runs draw with the painter in copy mode, or, under XOR, on a
    // transparent layer that is then XOR-ed into the image once per pixel.
    template <class Draw>
    void Paint(const QRect& bounds, Draw draw);
    // One-pixel line without its end pixel, in the pen's pattern.
    void DrawThinLine(QPoint from, QPoint to);
    // The image area a logical rectangle covers.
    QRect DeviceRect(const QRect& logical) const;
    // Blends or copies source pixels onto the image at logical (x, y):
    // combine(src, dst) gives the new destination pixel, or returns false to
    // leave it.
    template <class Combine>
    void Compose(int x, int y, const QImage& source, Combine combine);
    // Top-left of the text cell for the reference point.
    QPoint TextOrigin(int x, int y, const QString& text) const;

    QImage* image_;
    QPainter painter_;
    State state_;
    std::vector<State> saved_;
    // The font DrawStaticText measured last, and its measures.
    QFont measuredFont_;
    int measuredCellAscent_ = -1;
    int measuredCellHeight_ = 0;
    qreal measuredFontAscent_ = 0;
};

}  // namespace platform
