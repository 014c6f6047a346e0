// The log ring of a connection (and of a radar view): worker threads never
// touch the main log window; they put records into their own ring and post
// a notice, and the UI thread moves the ring's records into the main log.
//
// Record layout (each record starts with its mark byte):
//   0  mark, text bytes, 0           text to append in the current style
//   1  mark, effects u32, colour u32 style of the following text (bit 0 of
//                                    effects: bold; colour 0x00BBGGRR)
//   2  mark, effects u32             effects applied at the end of the log
//   3  mark                          remove the "{" "}" brace marks
//   4  mark                          remove brace blocks with their content
//   5  mark                          clear the whole log
// The 4-byte values are stored in the machine's byte order (writer and
// reader are the same process).
//
// Every record is committed whole or refused whole: a full ring loses new
// records, never part of one, and the reader never sees a torn record.
// Writers and the reader are serialised by the ring's lock, which is held
// only while bytes are copied (the UI is never waited for).
#pragma once

#include "common/main_log.h"
#include "common/byte_ring.h"

#include <cstdarg>
#include <cstdint>
#include <functional>
#include <mutex>

// Record marks.
namespace waylog {
inline constexpr uint8_t kMarkText = 0;
inline constexpr uint8_t kMarkStyle = 1;
inline constexpr uint8_t kMarkEndEffects = 2;
inline constexpr uint8_t kMarkStripBraces = 3;
inline constexpr uint8_t kMarkStripBraceBlocks = 4;
inline constexpr uint8_t kMarkClear = 5;
}  // namespace waylog

// What the main log offers beyond style and text, for marks 2 to 5.
class WayLogSink : public MainLogSink {
public:
    // Mark 2: selects the end of the log, applies the current character
    // format there and makes `effects` the pending effects.
    virtual void SetEndEffects(uint32_t effects) = 0;
    // Mark 3: deletes every "{" and "}" (pairwise, first "{" then first
    // "}"), keeping the text between them; caret to the start.
    virtual void StripBraces() = 0;
    // Mark 4: deletes each block from the first "{" through the first "}"
    // after it; caret to the start.
    virtual void StripBraceBlocks() = 0;
    // Mark 5: selects the whole log, applies the current character format
    // and replaces the selection with nothing.
    virtual void ClearAll() = 0;
};

class WayLogRing {
public:
    static constexpr uint32_t kSize = 51200;
    // Each of the two format buffers; a formatted text is cut to
    // kFormatBufferSize - 1 characters.
    static constexpr int kFormatBufferSize = 30720;

    // Called with the way id by PostLogNotify.  By default it posts
    // WM_WAY_LOG_TEXT (wParam = way id, lParam 0) to the main window
    // (PostWayLogNotice).
    using Notifier = std::function<void(int way)>;
    // True while the program is closing: notices then empty the ring.  By
    // default it reads g_bClosing.
    using ClosingQuery = std::function<bool()>;

    WayLogRing();
    WayLogRing(const WayLogRing&) = delete;
    WayLogRing& operator=(const WayLogRing&) = delete;

    // Set up before the writing thread starts.
    void SetWay(int way) { way_ = way; }
    int Way() const { return way_; }
    void SetNotifier(Notifier notifier) { notifier_ = std::move(notifier); }
    void SetClosingQuery(ClosingQuery closing) { closing_ = std::move(closing); }

    // --- Writer side (the way's or the radar's thread) ---
    // Log, LogLine, LogNewLine and LogNewLineNotify format into the ring's
    // own buffers: call them from the one thread that owns the ring.  The
    // Put* writers and LogSetColor / LogMark may be called from any thread.

    // printf-style text record; BEL characters are removed.  A null or empty
    // format puts the clear mark (5) instead.
    void Log(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Log, then the notice.
    void LogLine(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // The formatted text on a new line ("\r\n" before it); a null or empty
    // format puts "\r\n" alone.
    void LogNewLine(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // LogNewLine, then the notice.
    void LogNewLineNotify(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Style record: effects (0 normal, 1 bold) and colour of the text that
    // follows.
    void LogSetColor(uint32_t effects, uint32_t colour);
    // Clear mark (5).
    void LogMark();
    // The notice: while the program is closing the ring is emptied;
    // otherwise the notifier gets the way id.  Never waits for the UI.
    void PostLogNotify();

    // The record writers under the functions above.  True when the record
    // was stored whole, false when the ring had no room (nothing stored).
    bool PutText(const char* text);  // text taken as is (no format, BEL kept)
    bool PutStyle(uint32_t effects, uint32_t colour);
    bool PutClear();
    // Commits `length` bytes as one record (the bytes must form whole
    // records).
    bool CommitRecord(const void* bytes, uint32_t length);

    // Drops everything held (closing, or a way retired by the UI thread).
    void Empty();
    uint32_t Fill() const;

    // --- Reader side (the UI thread) ---

    // Moves the records present at the start of the call into the sink:
    // text appended in the current style (an empty text appends nothing),
    // mark 1 as SetStyle(bold, colour), marks 2 to 5 as the sink's calls;
    // an unknown mark byte is skipped.
    void FlushTo(WayLogSink& sink);

private:
    void VLog(const char* format, va_list args);
    void VLogNewLine(const char* format, va_list args);
    bool PutFormattedText(char* text);

    mutable std::mutex mutex_;
    ByteRing ring_;
    uint8_t storage_[kSize];
    char formatBuffer_[kFormatBufferSize];         // Log, LogLine
    char newLineFormatBuffer_[kFormatBufferSize];  // LogNewLine, LogNewLineNotify
    int way_ = 0;
    Notifier notifier_;
    ClosingQuery closing_;
};

// Removes every BEL (7) from the text in place.
void RemoveBellCharacters(char* text);

// The default notice: WM_WAY_LOG_TEXT (wParam = way id, lParam 0) posted
// to the main window (g_hMainWindow); a no-op without one.
void PostWayLogNotice(int way);
