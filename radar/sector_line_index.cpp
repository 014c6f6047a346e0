#include "radar/sector_line_index.h"

#include "common/text_helpers.h"

#include <algorithm>
#include <cstring>

namespace {

// A line that neither holds a TAB or a line feed nor begins (after its
// blanks) with a character the blank test or the comment rule looks at is
// stored as it stands: the reader hands out the text itself.  Anything
// else goes through the byte-by-byte rule.
bool NeedsByteRule(unsigned char first) { return first == 0 || first == '\v' || first == '\f'; }

}  // namespace

int ReadSectorTextLine(const char* text, int32_t length, SectorReaderPos& pos, char* scratch, int32_t room,
                       const char** line, int32_t* column) {
    int32_t cursor = pos.cursor;
    int32_t lineNo = pos.lineNo;
    int result = 0;
    int32_t stored = 0;
    for (;;) {
        // At the start of a line: nothing stored, only blanks seen.  A line
        // feed only counts, wherever it stands.
        while (cursor < length && text[cursor] == '\n') {
            ++cursor;
            ++lineNo;
        }
        if (cursor >= length)
            break;
        const char* start = text + cursor;
        const char* cr = static_cast<const char*>(std::memchr(start, '\r', static_cast<size_t>(length - cursor)));
        if (cr && cr - start <= room && !std::memchr(start, '\n', static_cast<size_t>(cr - start))) {
            const int32_t n = static_cast<int32_t>(cr - start);
            int32_t blanks = 0;
            while (blanks < n && start[blanks] == ' ')
                ++blanks;
            const unsigned char first = blanks < n ? static_cast<unsigned char>(start[blanks]) : '\r';
            if (first == '\r' || first == ';' || first == '#') {
                // A blank line or a comment line: skipped with its line end.
                cursor += n + 1;
                if (first != '\r' && cursor < length && text[cursor] == '\n') {
                    ++cursor;
                    ++lineNo;
                }
                continue;
            }
            if (!NeedsByteRule(first) && !std::memchr(start, '\t', static_cast<size_t>(n))) {
                cursor += n + 1;
                if (cursor < length && text[cursor] == '\n') {
                    ++cursor;
                    ++lineNo;
                }
                *line = start;
                stored = n;
                result = 1;
                break;
            }
        }
        // The byte-by-byte rule, up to the end of this line (or of the text).
        bool onlyBlanks = true;
        bool lineStart = false;
        stored = 0;
        while (cursor < length && !lineStart) {
            const char c = text[cursor++];
            if (c == '\n') {
                ++lineNo;
                continue;
            }
            if (c == '\r') {
                scratch[stored] = 0;
                if (onlyBlanks || IsBlankText(scratch)) {
                    stored = 0;
                    lineStart = true;
                    continue;
                }
                if (cursor < length && text[cursor] == '\n') {
                    ++cursor;
                    ++lineNo;
                }
                *line = scratch;
                result = 1;
                break;
            }
            if ((c == ';' || c == '#') && onlyBlanks) {
                // A comment line: skipped with its line end; the blanks in
                // front of it go with it.
                while (cursor < length) {
                    const char s = text[cursor++];
                    if (s == '\n') {
                        ++lineNo;
                    } else if (s == '\r') {
                        if (cursor < length && text[cursor] == '\n') {
                            ++cursor;
                            ++lineNo;
                        }
                        break;
                    }
                }
                stored = 0;
                lineStart = true;
                continue;
            }
            const int count = c == '\t' ? 8 : 1;
            for (int i = 0; i < count; ++i) {
                if (stored >= room) {
                    // Too long for the buffer: the reading ends here.
                    scratch[stored] = 0;
                    pos = {cursor, lineNo};
                    *column = stored;
                    return 0;
                }
                scratch[stored++] = c == '\t' ? ' ' : c;
            }
            if (c != ' ' && c != '\t')
                onlyBlanks = false;
        }
        if (result || !lineStart)
            break;
    }
    if (!result) {
        // The end of the text without a CR: no line.
        scratch[stored] = 0;
    }
    pos = {cursor, lineNo};
    *column = stored;
    return result;
}

void SectorLineIndex::Clear() {
    text_ = nullptr;
    length_ = 0;
    lines_.clear();
    lines_.shrink_to_fit();
    store_.clear();
    store_.shrink_to_fit();
    withBracket_.clear();
    withBracket_.shrink_to_fit();
    opening_.clear();
    opening_.shrink_to_fit();
    endPos_ = {};
    endColumn_ = 0;
    endText_.clear();
}

void SectorLineIndex::Build(const char* text, int32_t length, int32_t room) {
    Clear();
    text_ = text;
    length_ = length;
    // About one line in 40 bytes of a real file.
    lines_.reserve(static_cast<size_t>(length / 32 + 16));
    std::vector<char> scratch(static_cast<size_t>(room) + 1);
    SectorReaderPos pos;
    const char* line = nullptr;
    int32_t column = 0;
    while (ReadSectorTextLine(text, length, pos, scratch.data(), room, &line, &column)) {
        Line entry{static_cast<int32_t>(line - text), column, pos.lineNo, pos.cursor, false};
        if (line == scratch.data()) {
            entry.offset = static_cast<int32_t>(store_.size());
            entry.rewritten = true;
            store_.insert(store_.end(), line, line + column);
        }
        const int32_t index = static_cast<int32_t>(lines_.size());
        if (column > 0 && line[0] == '[')
            opening_.push_back(index);
        if (std::memchr(line, '[', static_cast<size_t>(column)))
            withBracket_.push_back(index);
        lines_.push_back(entry);
    }
    endPos_ = pos;
    endColumn_ = column;
    endText_.assign(scratch.data());
}

int32_t SectorLineIndex::NextIn(const std::vector<int32_t>& lines, int32_t from) const {
    const auto it = std::lower_bound(lines.begin(), lines.end(), from);
    return it == lines.end() ? Count() : *it;
}
