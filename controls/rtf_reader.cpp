#include "controls/rtf_reader.h"

#include "controls/rtf_picture.h"
#include "controls/rtf_picture_loader.h"
#include "platform/dc.h"

#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

QChar Cp1252ToUnicode(uint8_t byte) {
    // 0x80..0x9F; the five unassigned bytes keep their own code.
    static constexpr char16_t kHigh[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
    };
    // Only 0x80..0x9F differ from Latin-1; every other byte maps to the code point of the same
    // value.
    return byte >= 0x80 && byte < 0xA0 ? QChar(kHigh[byte - 0x80]) : QChar(byte);
}

namespace {

enum class Destination : uint8_t {
    Text,         // shown
    ColourTable,  // \colortbl
    Skip,         // read over
    Picture,      // \pict: its data and size; groups inside are read over
    Fallback,     // \nonshppict: its pictures come marked, its text is not shown
    Object,       // \object: only its \result is shown
};

struct GroupState {
    RtfCharFormat format;
    int uc = 1;  // characters of fallback after \u
    Destination destination = Destination::Text;
};

// Groups read over whole, named by their first control word.
constexpr const char* kSkippedDestinations[] = {
    "fonttbl", "stylesheet", "info", "objdata", "fldinst", "header", "headerl", "headerr", "headerf",
    "footer", "footerl", "footerr", "footerf", "footnote", "annotation", "listtable", "listoverridetable",
    "revtbl", "rsidtbl", "filetbl", "pgdsctbl", "xmlnstbl", "themedata", "colorschememapping", "datastore",
    "latentstyles", "private", "generator", "userprops", "docvar", "bkmkstart", "bkmkend",
};

// The kinds of picture data.
struct PictureKindWord {
    const char* word;
    RtfPicture::Kind kind;
};
constexpr PictureKindWord kPictureKinds[] = {
    {"pngblip", RtfPicture::Kind::Png},       {"jpegblip", RtfPicture::Kind::Jpeg},
    {"dibitmap", RtfPicture::Kind::Dib},      {"wbitmap", RtfPicture::Kind::Bitmap},
    {"wmetafile", RtfPicture::Kind::Metafile}, {"emfblip", RtfPicture::Kind::Enhanced},
    {"macpict", RtfPicture::Kind::Unknown},   {"pmmetafile", RtfPicture::Kind::Unknown},
};

// A picture being read: its data, and the sizes the file gives.
struct PictureBuilder {
    RtfPicture picture;
    int nibble = -1;  // the first digit of a byte, until its second comes
    // By default the picture has no size and a scale of 100 percent, and a bitmap has one bit a
    // pixel and one plane.
    int picw = 0, pich = 0, goalw = 0, goalh = 0, scalex = 100, scaley = 100;
    int bitsPerPixel = 1, planes = 1, widthBytes = 0;
};

// Pixels at 96 per inch: 15 twips each, 26.4583 hundredths of a millimetre.
constexpr double kTwipsPerPixel = 1440.0 / 96.0;
constexpr double kHundredthsMmPerPixel = 2540.0 / 96.0;

// A side comes from its goal in twips when given, otherwise from its natural size, which is pixels
// for bitmaps and hundredths of a millimetre for metafiles; the percentage scale is then applied.
// For example, \picwgoal1440 gives 96 pixels, and \picscalex50 makes that 48.
QSize PictureSize(const PictureBuilder& b) {
    const bool metafile =
        b.picture.kind == RtfPicture::Kind::Metafile || b.picture.kind == RtfPicture::Kind::Enhanced;
    auto side = [metafile](int goal, int natural, int scale) {
        double pixels = 0;
        if (goal > 0)
            pixels = goal / kTwipsPerPixel;
        else if (natural > 0)
            pixels = metafile ? natural / kHundredthsMmPerPixel : natural;
        // A scale of zero or less counts as 100 percent.
        return pixels * (scale > 0 ? scale : 100) / 100.0;
    };
    double w = side(b.goalw, b.picw, b.scalex);
    double h = side(b.goalh, b.pich, b.scaley);
    // When either side has no usable value, the size is empty, which means the picture's own size.
    if (w <= 0 || h <= 0)
        return {};
    // Too large: made smaller as a whole, to fit.
    const double fit = std::min({1.0, kMaxRtfPictureSide / w, kMaxRtfPictureSide / h});
    w *= fit;
    h *= fit;
    // Clamped to at least 1, so that a side of 0.3 pixels does not round to an empty size.
    return QSize(std::clamp(static_cast<int>(std::lround(w)), 1, kMaxRtfPictureSide),
                 std::clamp(static_cast<int>(std::lround(h)), 1, kMaxRtfPictureSide));
}

// Control words that stand for one character.
struct SymbolWord {
    const char* word;
    char16_t character;
};
constexpr SymbolWord kSymbolWords[] = {
    {"tab", u'\t'},        {"line", 0x2028},      {"lquote", 0x2018},    {"rquote", 0x2019},
    {"ldblquote", 0x201C}, {"rdblquote", 0x201D}, {"bullet", 0x2022},    {"endash", 0x2013},
    {"emdash", 0x2014},    {"enspace", 0x2002},   {"emspace", 0x2003},   {"qmspace", 0x2005},
};

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
int HexValue(char c) {
    if (IsDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

class Reader {
public:
    Reader(std::string_view data, RtfSink& sink) : m_data(data), m_sink(sink) {}

    void Run() {
        // The document's closing brace never pops this outer state: m_ended stops the reading once
        // only this state is left.
        m_stack.push_back(GroupState{});  // outside every group
        while (m_pos < m_data.size() && !m_ended) {
            const char c = m_data[m_pos++];
            switch (c) {
            case '{': OpenGroup(); break;
            case '}': CloseGroup(); break;
            case '\\': ControlSequence(); break;
            // Line ends in the source are not text.
            case '\r':
            case '\n': break;
            case '\t': Character(u'\t'); break;
            default:
                // Inside \pict, plain characters are hex digits of the data.
                if (ReadingPictureData())
                    PictureDigit(c);
                else if (static_cast<uint8_t>(c) >= 0x20)
                    Character(Cp1252ToUnicode(static_cast<uint8_t>(c)).unicode());
                break;
            }
        }
        // A picture cut off by the end of the input shows what came of it.
        if (m_picture)
            EndPicture();
        // Text still pending goes to the sink last.
        Flush();
    }

private:
    GroupState& State() { return m_stack.back(); }
    bool Skipping() const { return m_skipDepth > 0 || m_stack.back().destination == Destination::Skip; }
    bool ReadingPictureData() const {
        return m_skipDepth == 0 && m_stack.back().destination == Destination::Picture && m_picture;
    }

    void OpenGroup() {
        m_fallback = 0;
        m_afterStar = false;
        // Groups inside a picture ({\*\blipuid ..}, {\*\picprop ..}) hold
        // no data of it.
        if (Skipping() || State().destination == Destination::Picture) {
            // These groups are counted, not pushed, and CloseGroup uncounts them first.
            ++m_skipDepth;
            return;
        }
        // Beyond the depth limit, groups are only counted in m_overflow, and the innermost kept
        // state goes on being used inside them.
        if (m_stack.size() > kMaxRtfGroupDepth) {
            ++m_overflow;
            return;
        }
        m_stack.push_back(m_stack.back());
    }

    void CloseGroup() {
        m_fallback = 0;
        m_afterStar = false;
        // Closing braces are matched in reverse order: skipped groups first, then overflowing
        // ones, then real states.
        if (m_skipDepth > 0) {
            --m_skipDepth;
            return;
        }
        if (m_overflow > 0) {
            --m_overflow;
            return;
        }
        // An entry still open when the table's group closes is kept, even without its ';'.
        if (m_stack.back().destination == Destination::ColourTable)
            EndColourEntry(false);
        // A picture ends with its own group.
        if (m_stack.back().destination == Destination::Picture && m_picture)
            EndPicture();
        m_stack.pop_back();
        // A stack of size 1 means the outermost {\rtf group has closed, and everything after it is
        // ignored.
        if (m_stack.size() <= 1)
            m_ended = true;  // the document's own group is closed
    }

    void ControlSequence() {
        if (m_pos >= m_data.size())
            return;
        const char c = m_data[m_pos];
        // A control symbol is the one non-letter character after the backslash.
        if (!IsLetter(c)) {
            ++m_pos;
            ControlSymbol(c);
            return;
        }
        // A word of up to 32 letters (longer ones are cut), an optional
        // signed number of up to 10 digits, and one blank that ends it.
        char word[33];
        size_t length = 0;
        while (m_pos < m_data.size() && IsLetter(m_data[m_pos])) {
            if (length < sizeof word - 1)
                word[length++] = m_data[m_pos];
            ++m_pos;
        }
        word[length] = 0;
        bool hasParameter = false;
        bool negative = false;
        int64_t parameter = 0;
        // A minus sign counts only when a digit follows it.
        if (m_pos + 1 < m_data.size() && m_data[m_pos] == '-' && IsDigit(m_data[m_pos + 1])) {
            negative = true;
            ++m_pos;
        }
        for (int digits = 0; m_pos < m_data.size() && IsDigit(m_data[m_pos]); ++m_pos, ++digits) {
            hasParameter = true;
            // Only the first 10 digits are used, so the value fits in 64 bits before clamping:
            // 99999999999 reads as 9999999999 and clamps to INT32_MAX.
            if (digits < 10)
                parameter = parameter * 10 + (m_data[m_pos] - '0');
        }
        // A single space is the word's delimiter, not text.
        if (m_pos < m_data.size() && m_data[m_pos] == ' ')
            ++m_pos;
        parameter = std::clamp<int64_t>(negative ? -parameter : parameter, INT32_MIN, INT32_MAX);
        ControlWord(word, hasParameter, static_cast<int>(parameter));
    }

    void ControlSymbol(char c) {
        if (c == '*') {
            // An optional destination: read over, unless it is one this
            // reader knows (the word after the star says).
            m_afterStar = !Skipping() && State().destination != Destination::Picture;
            if (m_afterStar)
                State().destination = Destination::Skip;
            return;
        }
        m_afterStar = false;
        if (Skipping())
            return;
        if (State().destination != Destination::Text && State().destination != Destination::ColourTable) {
            // The hex digits are still consumed so that they are not read later as text or picture
            // data.
            if (c == '\'')
                ReadHex();  // a character, not shown here
            return;
        }
        if (m_fallback > 0 && c != '\r' && c != '\n') {
            --m_fallback;
            if (c == '\'')
                ReadHex();  // the fallback's byte
            return;
        }
        switch (c) {
        case '\'': {
            const int byte = ReadHex();
            if (byte >= 0)
                Character(Cp1252ToUnicode(static_cast<uint8_t>(byte)).unicode(), false);
            break;
        }
        case '\\':
        case '{':
        // Escaped braces and backslashes are literal characters.
        case '}': Character(static_cast<char16_t>(c), false); break;
        case '~': Character(0x00A0, false); break;
        case '_': Character(0x2011, false); break;
        case '\r':
        case '\n': Paragraph(); break;
        default: break;  // \- (optional hyphen), \| and others: nothing shown
        }
    }

    void ControlWord(const char* word, bool hasParameter, int parameter) {
        // Taken and cleared first, so that only the word right after \* sees it.
        const bool afterStar = m_afterStar;
        m_afterStar = false;
        if (std::strcmp(word, "bin") == 0) {
            // Binary data, within the input: a picture's, or read over.
            const size_t count = hasParameter && parameter > 0 ? static_cast<size_t>(parameter) : 0;
            const size_t length = std::min(count, m_data.size() - m_pos);
            if (ReadingPictureData()) {
                // Any half byte left from hex digits is dropped.
                m_picture->nibble = -1;
                AppendPictureData(m_data.substr(m_pos, length));
            }
            m_pos += length;
            return;
        }
        // Applies only right after a \* in a kept group. The parent's destination comes back, so a
        // \pict inside is read as if it had no star.
        if (afterStar && m_skipDepth == 0 && m_overflow == 0 && m_stack.size() >= 2 &&
            std::strcmp(word, "shppict") == 0) {
            // {\*\shppict{\pict ..}}: the picture, shown like the text around.
            State().destination = m_stack[m_stack.size() - 2].destination;
            return;
        }
        if (Skipping())
            return;
        // Inside a picture, every word is a picture property and never a format or a destination.
        if (State().destination == Destination::Picture) {
            if (m_picture)
                PictureWord(word, hasParameter, parameter);
            return;
        }
        if (std::strcmp(word, "pict") == 0) {
            StartPicture();
            return;
        }
        // Pictures inside \nonshppict are still read but marked as fallback. Its text is not shown
        // because the destination is no longer Text.
        if (std::strcmp(word, "nonshppict") == 0) {
            State().destination = Destination::Fallback;
            return;
        }
        if (std::strcmp(word, "object") == 0) {
            State().destination = Destination::Object;
            return;
        }
        // \result switches back to text only inside an \object.
        if (std::strcmp(word, "result") == 0) {
            if (State().destination == Destination::Object)
                State().destination = Destination::Text;
            return;
        }
        for (const char* skipped : kSkippedDestinations)
            if (std::strcmp(word, skipped) == 0) {
                State().destination = Destination::Skip;
                return;
            }
        if (std::strcmp(word, "colortbl") == 0) {
            State().destination = Destination::ColourTable;
            // A new colour table replaces any earlier one.
            m_colours.clear();
            return;
        }
        if (State().destination == Destination::ColourTable) {
            ColourComponent(word, parameter);
            return;
        }
        if (m_fallback > 0) {
            --m_fallback;
            return;
        }
        RtfCharFormat& format = State().format;
        const bool on = !hasParameter || parameter != 0;
        if (std::strcmp(word, "par") == 0)
            Paragraph();
        else if (std::strcmp(word, "b") == 0)
            format.bold = on;
        else if (std::strcmp(word, "i") == 0)
            format.italic = on;
        else if (std::strcmp(word, "plain") == 0)
            format = RtfCharFormat{};
        else if (std::strcmp(word, "fs") == 0)
            format.halfPoints = hasParameter && parameter > 0 ? std::min(parameter, 3276) : 24;
        else if (std::strcmp(word, "cf") == 0)
            format.colour = ColourOf(parameter);
        else if (std::strcmp(word, "uc") == 0)
            State().uc = std::clamp(parameter, 0, 255);
        else if (std::strcmp(word, "u") == 0 && hasParameter)
            Unicode(parameter);
        else
            for (const SymbolWord& symbol : kSymbolWords)
                if (std::strcmp(word, symbol.word) == 0)
                    Character(symbol.character, false);
    }

    // ------------------------------------------------------------ text

    void Character(char16_t character, bool countsAsFallback = true) {
        // Only a character other than a space clears a pending \*.
        if (character != u' ')
            m_afterStar = false;
        if (Skipping())
            return;
        // In the colour table only ';' matters: it ends an entry.
        if (State().destination == Destination::ColourTable) {
            if (character == u';')
                EndColourEntry(true);
            return;
        }
        if (State().destination != Destination::Text)
            return;
        if (countsAsFallback && m_fallback > 0) {
            --m_fallback;
            return;
        }
        // A change of format closes the pending run first, so each run has one format.
        if (!m_pending.isEmpty() && !(m_pendingFormat == State().format))
            Flush();
        m_pendingFormat = State().format;
        m_pending.append(QChar(character));
    }

    void Unicode(int parameter) {
        // A signed 16-bit value: negative numbers stand for 32768..65535.
        const char16_t unit = static_cast<char16_t>(parameter < 0 ? parameter + 65536 : parameter);
        Character(unit, false);
        m_fallback = State().uc;
    }

    void Paragraph() {
        // Breaks count only in shown text.
        if (State().destination != Destination::Text)
            return;
        Flush();
        m_sink.Paragraph();
    }

    // ------------------------------------------------------------ pictures

    void StartPicture() {
        // Text before the picture reaches the sink before it, which keeps the order.
        Flush();
        m_picture.emplace();
        m_picture->picture.fallback = State().destination == Destination::Fallback;
        State().destination = Destination::Picture;
    }

    void PictureWord(const char* word, bool hasParameter, int parameter) {
        for (const PictureKindWord& kind : kPictureKinds)
            if (std::strcmp(word, kind.word) == 0) {
                m_picture->picture.kind = kind.kind;
                return;
            }
        // The size and layout words need a number; without one they are ignored.
        if (!hasParameter)
            return;
        struct Field {
            const char* word;
            int PictureBuilder::*field;
        };
        static constexpr Field kFields[] = {
            {"picw", &PictureBuilder::picw},         {"pich", &PictureBuilder::pich},
            {"picwgoal", &PictureBuilder::goalw},    {"pichgoal", &PictureBuilder::goalh},
            {"picscalex", &PictureBuilder::scalex},  {"picscaley", &PictureBuilder::scaley},
            {"wbmbitspixel", &PictureBuilder::bitsPerPixel}, {"wbmplanes", &PictureBuilder::planes},
            {"wbmwidthbytes", &PictureBuilder::widthBytes},
        };
        for (const Field& f : kFields)
            if (std::strcmp(word, f.word) == 0)
                (*m_picture).*f.field = parameter;
    }

    // Hex digits make the data two by two; blanks between them, and a last
    // digit without its pair, are not data.
    void PictureDigit(char c) {
        const int value = HexValue(c);
        if (value < 0)
            return;
        // The first digit of a pair waits for the second.
        if (m_picture->nibble < 0) {
            m_picture->nibble = value;
            return;
        }
        // For example, '4' then 'F' give 0x4F.
        const char byte = static_cast<char>(m_picture->nibble << 4 | value);
        m_picture->nibble = -1;
        AppendPictureData(std::string_view(&byte, 1));
    }

    void AppendPictureData(std::string_view bytes) {
        RtfPicture& picture = m_picture->picture;
        if (picture.tooLarge)
            return;
        // This is the room left under kMaxRtfPictureBytes. The part that does not fit is cut and
        // the picture is marked too large, after which all further data is dropped.
        const size_t room = kMaxRtfPictureBytes - picture.data.size();
        if (bytes.size() > room) {
            picture.tooLarge = true;
            bytes = bytes.substr(0, room);
        }
        picture.data.append(bytes);
    }

    void EndPicture() {
        const PictureBuilder& b = *m_picture;
        // The size is worked out only here because the words can come in any order, and the kind
        // decides the unit of \picw and \pich.
        m_picture->picture.size = PictureSize(b);
        // \picw and \pich are also the bitmap's width and height.
        m_picture->picture.bitmap = {b.picw, b.pich, b.bitsPerPixel, b.planes, b.widthBytes};
        Flush();
        m_sink.Picture(m_picture->picture);
        m_picture.reset();
    }

    void Flush() {
        if (m_pending.isEmpty())
            return;
        m_sink.Text(m_pending, m_pendingFormat);
        m_pending.clear();
    }

    int ReadHex() {
        int value = 0, digits = 0;
        // Reads at most two hex digits. Fewer are accepted at the end of the input or before a
        // character that is not hex: \'4x reads 4.
        while (digits < 2 && m_pos < m_data.size() && HexValue(m_data[m_pos]) >= 0) {
            value = value * 16 + HexValue(m_data[m_pos++]);
            ++digits;
        }
        return digits > 0 ? value : -1;
    }

    // ------------------------------------------------------------ colours

    void ColourComponent(const char* word, int value) {
        // Components are clamped to 0..255 and packed as 0x00BBGGRR, red in the lowest byte.
        const uint32_t v = static_cast<uint32_t>(std::clamp(value, 0, 255));
        if (std::strcmp(word, "red") == 0)
            m_entry = (m_entry.value_or(0) & 0xFFFF00) | v;
        else if (std::strcmp(word, "green") == 0)
            m_entry = (m_entry.value_or(0) & 0xFF00FF) | (v << 8);
        else if (std::strcmp(word, "blue") == 0)
            m_entry = (m_entry.value_or(0) & 0x00FFFF) | (v << 16);
    }
    // An entry ends at its ';' (an entry without components is the
    // viewer's own colour); one still open at the table's end is kept.
    void EndColourEntry(bool semicolon) {
        // A lone ';' stores an empty entry, so \cf with that index leaves the colour unset.
        if (semicolon || m_entry)
            m_colours.push_back(m_entry);
        m_entry.reset();
    }
    std::optional<uint32_t> ColourOf(int index) const {
        // An index out of range also leaves the colour unset.
        if (index < 0 || index >= static_cast<int>(m_colours.size()))
            return std::nullopt;
        return m_colours[index];
    }

    std::string_view m_data;
    RtfSink& m_sink;
    size_t m_pos = 0;
    std::vector<GroupState> m_stack;
    int m_skipDepth = 0;     // groups inside a skipped group
    int m_overflow = 0;      // groups beyond the deepest state kept
    int m_fallback = 0;      // characters still to drop after \u
    bool m_afterStar = false;  // \* came just before
    bool m_ended = false;
    // Present only from \pict to the end of its group.
    std::optional<PictureBuilder> m_picture;
    // The run not yet given to the sink, and its format.
    QString m_pending;
    RtfCharFormat m_pendingFormat;
    // The colour table, in order of its entries; an empty entry stands for the viewer's own
    // colour.
    std::vector<std::optional<uint32_t>> m_colours;
    std::optional<uint32_t> m_entry;
};

class DocumentSink : public RtfSink {
public:
    DocumentSink(QTextCursor& cursor, int& storageCount, RtfPictureLoader* loader)
        : m_cursor(cursor), m_storageCount(storageCount), m_loader(loader) {}
    void Text(const QString& text, const RtfCharFormat& format) override {
        QTextCharFormat run;
        run.setFontWeight(format.bold ? QFont::Bold : QFont::Normal);
        run.setFontItalic(format.italic);
        // The size is in half-points, halved here: \fs24 gives 12 points.
        run.setFontPointSize(format.halfPoints / 2.0);
        if (format.colour)
            run.setForeground(platform::ToQColor(*format.colour));
        m_cursor.insertText(text, run);
    }
    void Paragraph() override { m_cursor.insertBlock(); }
    void Picture(const RtfPicture& picture) override {
        // Pictures marked as fallback are not inserted.
        if (picture.fallback)
            return;
        QTextDocument* document = m_cursor.document();
        // Each picture gets a new name from the count, so a late image lands only on the picture
        // it was drawn for.
        const QString name = RtfStorageName(++m_storageCount);
        // Without a loader, the picture is drawn here, on the calling thread.
        const QImage image = m_loader ? m_loader->Image(picture, document, name) : RenderRtfPicture(picture);
        document->addResource(QTextDocument::ImageResource, QUrl(name), image);
        QTextImageFormat format;
        format.setName(name);
        // With a size from the file, the image is shown at that size; otherwise at its own.
        if (!picture.size.isEmpty()) {
            format.setWidth(picture.size.width());
            format.setHeight(picture.size.height());
        }
        m_cursor.insertImage(format);
    }

private:
    QTextCursor& m_cursor;
    int& m_storageCount;
    RtfPictureLoader* m_loader;
};

// The count of embedded items of a document that is given no counter.
constexpr const char* kStorageCountProperty = "rtfStorageCount";

bool IsRtf(std::string_view data) {
    // Leading blanks and line ends are allowed before {\rtf.
    const size_t start = data.find_first_not_of(" \t\r\n");
    return start != std::string_view::npos && data.substr(start, 5) == "{\\rtf";
}

}  // namespace

bool ReadRtf(std::string_view data, RtfSink& sink) {
    if (!IsRtf(data))
        return false;
    Reader(data, sink).Run();
    return true;
}

bool InsertRtf(std::string_view data, QTextCursor& cursor, int* storageCount, RtfPictureLoader* loader) {
    if (!IsRtf(data))
        return false;
    QTextDocument* document = cursor.document();
    // Without a counter from the caller, the count is kept in a property of the document, so names
    // keep rising across inserts into the same document.
    int ownCount = document->property(kStorageCountProperty).toInt();
    int& count = storageCount ? *storageCount : ownCount;
    // One edit block makes the whole insertion a single undo step.
    cursor.beginEditBlock();
    // The text read replaces the selection.
    cursor.removeSelectedText();
    DocumentSink sink(cursor, count, loader);
    Reader(data, sink).Run();
    cursor.endEditBlock();
    if (!storageCount)
        document->setProperty(kStorageCountProperty, ownCount);
    return true;
}

QString RtfStorageName(int n) { return QStringLiteral("REOLEStorage%1").arg(n); }
