// The lines of a sector text as its line reader gives them.
//
// ReadSectorTextLine is the one rule of the text (CMainGraph::ReadSectorLine
// tells it): comment lines (';' or '#' after nothing but blanks), empty and
// blank lines are skipped, a TAB is stored as eight blanks, a line too long
// for the buffer and an unterminated last line end the reading.
//
// SectorLineIndex reads a text once with that rule and keeps where each
// line stands, so that the section scans of a load walk only the lines
// near their headers instead of reading the whole text again for every
// section.  It holds no copy of lines the reader returns unchanged: those
// point into the text, which must outlive the index (the view clears it
// with the text).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Where the reader stands: the byte it reads next and the number of line
// feeds it has passed.
struct SectorReaderPos {
    int32_t cursor = 0;
    int32_t lineNo = 0;
};

// Reads the next line of text[0, length) from `pos` on, storing at most
// `room` characters (`scratch` holds room + 1 bytes).  1: *line points at
// the line's *column characters, in the text itself when they are stored
// unchanged, else in `scratch`.  0: there is no further line; `scratch`
// holds what was stored before the reading ended (terminated) and *column
// counts it.  Either way `pos` has moved past what was read.
int ReadSectorTextLine(const char* text, int32_t length, SectorReaderPos& pos, char* scratch, int32_t room,
                       const char** line, int32_t* column);

class SectorLineIndex {
public:
    struct Line {
        int32_t offset;    // of its first character, in the text or (rewritten) in the index's own store
        int32_t length;    // characters stored (a NUL byte counts as one)
        int32_t lineNo;    // line feeds passed once it was read
        int32_t cursor;    // the byte read next
        bool rewritten;
    };

    // Reads the whole text (lines of at most `room` characters).
    void Build(const char* text, int32_t length, int32_t room);
    void Clear();
    // Built from this very text.
    bool IsOf(const char* text, int32_t length) const { return text_ && text_ == text && length_ == length; }

    int32_t Count() const { return static_cast<int32_t>(lines_.size()); }
    const Line& At(int32_t i) const { return lines_[static_cast<size_t>(i)]; }
    const char* TextOf(const Line& line) const { return (line.rewritten ? store_.data() : text_) + line.offset; }

    // The first line at or after `from` that holds a '[' anywhere, or that
    // begins with one; Count() when there is none.
    int32_t NextWithBracket(int32_t from) const { return NextIn(withBracket_, from); }
    int32_t NextOpening(int32_t from) const { return NextIn(opening_, from); }

    // What the reader's read after the last line leaves: 0, with these.
    const SectorReaderPos& EndPos() const { return endPos_; }
    int32_t EndColumn() const { return endColumn_; }
    const std::string& EndText() const { return endText_; }

private:
    int32_t NextIn(const std::vector<int32_t>& lines, int32_t from) const;

    const char* text_ = nullptr;
    int32_t length_ = 0;
    std::vector<Line> lines_;
    std::vector<char> store_;
    std::vector<int32_t> withBracket_;
    std::vector<int32_t> opening_;
    SectorReaderPos endPos_;
    int32_t endColumn_ = 0;
    std::string endText_;
};
