// Our reader of rich-text (RTF) documents: Qt reads none.
//
// It reads groups, paragraphs (\par, and a backslash before a line end),
// line breaks (\line), tabs (\tab), bold (\b), italic (\i), the text colour
// (\cf with the colour table), the size (\fs, in half-points), \plain,
// characters as \'hh in code page 1252, \u with its \uc fallback count, the
// usual quote, dash and bullet symbols, and skips font tables, style
// sheets, the document information, \* destinations, field instructions,
// pictures, objects, headers, footers and \bin data.  Other control words
// are passed over.
//
// It never reads past its input, keeps its group states on its own stack
// (nesting deeper than kMaxRtfGroupDepth shares the deepest state instead
// of growing it), and stops at the end of the outermost group.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <string_view>

class QTextCursor;

inline constexpr int kMaxRtfGroupDepth = 256;

struct RtfCharFormat {
    bool bold = false;
    bool italic = false;
    int halfPoints = 24;                // 12 points
    std::optional<uint32_t> colour;     // 0x00BBGGRR; none: the viewer's own
    bool operator==(const RtfCharFormat&) const = default;
};

// Where the reader's text goes: runs of one format (without line ends),
// and paragraph ends.
class RtfSink {
public:
    virtual ~RtfSink() = default;
    virtual void Text(const QString& text, const RtfCharFormat& format) = 0;
    virtual void Paragraph() = 0;
};

// False (and nothing read) when the data is not an RTF document (it must
// begin, after blanks, with "{\rtf").
bool ReadRtf(std::string_view data, RtfSink& sink);

// Reads an RTF document into a text document at the cursor, replacing its
// selection: runs keep their bold, italic, size and colour (text without a
// colour takes the viewer's).  False, and the document unchanged, when the
// data is not RTF.
bool InsertRtf(std::string_view data, QTextCursor& cursor);

// The character of a byte in code page 1252.
QChar Cp1252ToUnicode(uint8_t byte);
