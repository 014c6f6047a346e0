// Our reader of rich-text (RTF) documents: Qt reads none.
//
// It reads groups, paragraphs (\par, and a backslash before a line end),
// line breaks (\line), tabs (\tab), bold (\b), italic (\i), the text colour
// (\cf with the colour table), the size (\fs, in half-points), \plain,
// characters as \'hh in code page 1252, \u with its \uc fallback count, the
// usual quote, dash and bullet symbols, and skips font tables, style
// sheets, the document information, \* destinations, field instructions,
// headers, footers and \bin data outside pictures.  Other control words
// are passed over.
//
// Pictures (\pict) are handed to the sink whole: their kind, their data
// (hex digits or \bin bytes), the size the file shows them at, and the
// layout of a device-dependent bitmap's bits.  Of
// {\*\shppict{\pict..}}{\nonshppict{\pict..}} the second is the same
// picture for readers that know no \shppict: it comes marked as a fallback.
// An embedded object (\object) shows its \result (usually a picture); its
// data and class are not read.
//
// It never reads past its input, keeps its group states on its own stack
// (nesting deeper than kMaxRtfGroupDepth shares the deepest state instead
// of growing it), keeps at most kMaxRtfPictureBytes of a picture's data,
// and stops at the end of the outermost group.
#pragma once

#include <QSize>
#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class QTextCursor;
class RtfPictureLoader;

inline constexpr int kMaxRtfGroupDepth = 256;
// A picture's data beyond this is not kept (the picture is then too large
// to show).
inline constexpr size_t kMaxRtfPictureBytes = 8u << 20;
// The largest width and height a picture is shown at, in pixels.
inline constexpr int kMaxRtfPictureSide = 4096;

struct RtfCharFormat {
    bool bold = false;
    bool italic = false;
    int halfPoints = 24;                // 12 points
    std::optional<uint32_t> colour;     // 0x00BBGGRR; none: the viewer's own
    bool operator==(const RtfCharFormat&) const = default;
};

// The layout of a device-dependent bitmap's bits (\wbitmap): its width and
// height in pixels (\picw, \pich), bits a pixel (\wbmbitspixel, 1 when
// not given), planes (\wbmplanes, 1 when not given) and bytes a row
// (\wbmwidthbytes; 0 when not given).
struct RtfBitmapLayout {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 1;
    int planes = 1;
    int widthBytes = 0;
    bool operator==(const RtfBitmapLayout&) const = default;
};

struct RtfPicture {
    enum class Kind : uint8_t {
        Unknown,     // no kind given, or one we do not know
        Png,         // \pngblip
        Jpeg,        // \jpegblip
        Dib,         // \dibitmap: a device-independent bitmap without its file header
        Bitmap,      // \wbitmap: a device-dependent bitmap
        Metafile,    // \wmetafile: a Windows metafile without its placeable header
        Enhanced,    // \emfblip: an enhanced metafile
    };
    Kind kind = Kind::Unknown;
    std::string data;
    // The data went past kMaxRtfPictureBytes: what is kept is cut.
    bool tooLarge = false;
    // The copy in \nonshppict of a picture that \shppict gave before.
    bool fallback = false;
    // The size it is shown at, in pixels at 96 per inch, each side within
    // 1..kMaxRtfPictureSide: from \picwgoal and \pichgoal (twips) or else
    // \picw and \pich (pixels of a bitmap, hundredths of a millimetre of a
    // metafile), scaled by \picscalex and \picscaley (percent).  Empty
    // when the file gives none: the picture's own size is taken.
    QSize size;
    // Of a \wbitmap: how its bits are laid out.
    RtfBitmapLayout bitmap;
};

// Where the reader's text goes: runs of one format (without line ends),
// paragraph ends and pictures, in the order of the document.
class RtfSink {
public:
    virtual ~RtfSink() = default;
    virtual void Text(const QString& text, const RtfCharFormat& format) = 0;
    virtual void Paragraph() = 0;
    virtual void Picture(const RtfPicture& picture) = 0;
};

// False (and nothing read) when the data is not an RTF document (it must
// begin, after blanks, with "{\rtf").
bool ReadRtf(std::string_view data, RtfSink& sink);

// Reads an RTF document into a text document at the cursor, replacing its
// selection: runs keep their bold, italic, size and colour (text without a
// colour takes the viewer's).  Each picture (not the fallback copies) goes
// in as an image of its own resource of the document, named
// "REOLEStorage<n>" with n the count of such items *storageCount has after
// it is advanced by one; without a counter the document keeps its own.  Its
// image is drawn at once by RenderRtfPicture (rtf_picture.h), or, with a
// loader, comes from the loader (rtf_picture_loader.h: a box that is filled
// in later).  An image of the size the file gives is laid out at that size;
// one of its own size at the size of its resource.  False, and the document
// unchanged, when the data is not RTF.
bool InsertRtf(std::string_view data, QTextCursor& cursor, int* storageCount = nullptr,
               RtfPictureLoader* loader = nullptr);
// The resource name of the n-th embedded item.
QString RtfStorageName(int n);

// The character of a byte in code page 1252.
QChar Cp1252ToUnicode(uint8_t byte);
