/*
 * Implements the per-connection log ring. Writer methods format text into member buffers, remove
 * BEL bytes and commit mark-prefixed records into a byte ring under a mutex. PostLogNotify either
 * empties the ring while closing or hands the way id to the notifier. FlushTo takes everything
 * held into a thread-local scratch buffer while holding the lock, then decodes the records into
 * sink calls after releasing it.
 */
#include "common/way_log_ring.h"

#include "common/messages.h"
#include "common/program_state.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// The reader's copy of one flush: the whole ring at most, plus a 0 byte.
uint8_t* ReaderScratch() {
    // The buffer is allocated once per reading thread, which keeps the 51,200 bytes off the stack.
    // The extra byte holds the 0 placed after a completely full ring.
    thread_local std::unique_ptr<uint8_t[]> scratch(new uint8_t[WayLogRing::kSize + 1]);
    return scratch.get();
}

// The values sit at arbitrary byte offsets after a mark, so memcpy reads them without needing
// alignment.
uint32_t ReadU32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

}  // namespace

// The out pointer trails the in pointer, compacting the text in place: "A", BEL, "B" becomes "AB"
// with its terminator at index 2.
void RemoveBellCharacters(char* text) {
    if (!text)
        return;
    char* out = text;
    for (const char* in = text; *in; ++in)
        if (*in != 7)
            *out++ = *in;
    *out = 0;
}

// By default notices are posted to the main window and closing is read from g_bClosing; both can
// be replaced before the writer thread starts.
WayLogRing::WayLogRing()
    : notifier_(PostWayLogNotice), closing_([] { return g_bClosing.load() != 0; }) {
    RingInit(ring_, storage_, kSize);
    formatBuffer_[0] = 0;
    newLineFormatBuffer_[0] = 0;
}

// This is a single RingWrite under the lock. The result is true only when that write reports
// kRingStored.
bool WayLogRing::CommitRecord(const void* bytes, uint32_t length) {
    if (!bytes || length == 0)
        return false;
    std::lock_guard<std::mutex> lock(mutex_);
    return RingWrite(ring_, bytes, length) == kRingStored;
}

bool WayLogRing::PutText(const char* text) {
    if (!text)
        return false;
    const size_t length = std::strlen(text);
    if (length > kSize)
        return false;
    const uint8_t mark = waylog::kMarkText;
    const uint8_t zero = 0;
    std::lock_guard<std::mutex> lock(mutex_);
    // Room for the whole record first, so that all three writes succeed.
    if (RingFree(ring_) < length + 2)
        return false;
    // A record is the mark, the text and its terminator. For "HELLO" that is 1 + 5 + 1 = 7 bytes,
    // which is the length + 2 tested above.
    RingWrite(ring_, &mark, 1);
    RingWrite(ring_, text, static_cast<uint32_t>(length));
    RingWrite(ring_, &zero, 1);
    return true;
}

bool WayLogRing::PutStyle(uint32_t effects, uint32_t colour) {
    // Layout: the mark at byte 0, effects at bytes 1 to 4, colour at bytes 5 to 8. One
    // CommitRecord stores all nine bytes together.
    uint8_t record[9];
    record[0] = waylog::kMarkStyle;
    std::memcpy(record + 1, &effects, 4);
    std::memcpy(record + 5, &colour, 4);
    return CommitRecord(record, sizeof record);
}

bool WayLogRing::PutClear() {
    const uint8_t mark = waylog::kMarkClear;
    return CommitRecord(&mark, 1);
}

// The text is changed in place before it is stored.
bool WayLogRing::PutFormattedText(char* text) {
    RemoveBellCharacters(text);
    return PutText(text);
}

void WayLogRing::VLog(const char* format, va_list args) {
    // Log("") therefore clears the main log instead of appending nothing.
    if (!format || !format[0]) {
        PutClear();
        return;
    }
    // vsnprintf cuts the text to 30,719 characters and a cut text is still stored. Only an
    // encoding error (negative result) drops the record.
    const int n = std::vsnprintf(formatBuffer_, sizeof formatBuffer_, format, args);
    if (n < 0)
        return;
    PutFormattedText(formatBuffer_);
}

void WayLogRing::VLogNewLine(const char* format, va_list args) {
    if (!format || !format[0]) {
        std::snprintf(formatBuffer_, sizeof formatBuffer_, "%s", "\r\n");
        PutFormattedText(formatBuffer_);
        return;
    }
    // The text is formatted into the second buffer because formatBuffer_ receives the "\r\n"
    // prefix plus a copy of it.
    const int n = std::vsnprintf(newLineFormatBuffer_, sizeof newLineFormatBuffer_, format, args);
    if (n < 0)
        return;
    // "\r\n%s" of that text, cut to the buffer.
    const size_t room = sizeof formatBuffer_ - 3;
    // With room 30,717, the 2 prefix bytes, the text and the terminator exactly fill the
    // 30,720-byte buffer. A 30,719-character text loses its last two characters.
    const size_t length = strnlen(newLineFormatBuffer_, room);
    formatBuffer_[0] = '\r';
    formatBuffer_[1] = '\n';
    std::memcpy(formatBuffer_ + 2, newLineFormatBuffer_, length);
    formatBuffer_[2 + length] = 0;
    PutFormattedText(formatBuffer_);
}

void WayLogRing::Log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    VLog(format, args);
    va_end(args);
}

void WayLogRing::LogLine(const char* format, ...) {
    va_list args;
    va_start(args, format);
    VLog(format, args);
    va_end(args);
    // The notice comes after the record is in the ring, so the reader finds it when the notice
    // arrives.
    PostLogNotify();
}

void WayLogRing::LogNewLine(const char* format, ...) {
    va_list args;
    va_start(args, format);
    VLogNewLine(format, args);
    va_end(args);
}

void WayLogRing::LogNewLineNotify(const char* format, ...) {
    va_list args;
    va_start(args, format);
    VLogNewLine(format, args);
    va_end(args);
    PostLogNotify();
}

void WayLogRing::LogSetColor(uint32_t effects, uint32_t colour) { PutStyle(effects, colour); }

void WayLogRing::LogMark() { PutClear(); }

void WayLogRing::PostLogNotify() {
    // While closing, no notice is posted; the ring is emptied so nothing is held for a reader.
    if (closing_ && closing_()) {
        Empty();
        return;
    }
    if (notifier_)
        notifier_(way_);
}

void WayLogRing::Empty() {
    std::lock_guard<std::mutex> lock(mutex_);
    RingReset(ring_);
}

uint32_t WayLogRing::Fill() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return RingFill(ring_);
}

void WayLogRing::FlushTo(WayLogSink& sink) {
    uint8_t* bytes = ReaderScratch();
    uint32_t n;
    {
        // Only what the ring holds now; since records are committed whole
        // under the same lock, these bytes are whole records.
        std::lock_guard<std::mutex> lock(mutex_);
        // Reading RingFill bytes takes at most kSize, which fits the scratch. Records committed
        // after the lock is released wait for the next flush.
        n = RingRead(ring_, bytes, RingFill(ring_));
    }
    // sink.Append reads up to a 0 byte. This 0 keeps that read inside the scratch buffer even when
    // the last text lacks its own terminator.
    bytes[n] = 0;

    uint32_t i = 0;
    while (i < n) {
        const uint8_t mark = bytes[i++];
        switch (mark) {
        case waylog::kMarkText: {
            const char* text = reinterpret_cast<const char*>(bytes + i);
            // The length is bounded by the bytes left. For "HI" followed by 0, the length is 2 and
            // i moves 3 bytes.
            const size_t length = strnlen(text, n - i);
            i += static_cast<uint32_t>(length) + 1;
            if (length > 0)
                sink.Append(text);
            break;
        }
        case waylog::kMarkStyle:
            // A style record with fewer than 8 bytes left ends the flush. Those bytes have already
            // left the ring, so they are dropped.
            if (n - i < 8)
                return;
            // Only bit 0 of effects is passed on: an effects value of 3 means bold.
            sink.SetStyle((ReadU32(bytes + i) & 1) != 0, ReadU32(bytes + i + 4));
            i += 8;
            break;
        case waylog::kMarkEndEffects:
            if (n - i < 4)
                return;
            sink.SetEndEffects(ReadU32(bytes + i));
            i += 4;
            break;
        case waylog::kMarkStripBraces:
            sink.StripBraces();
            break;
        case waylog::kMarkStripBraceBlocks:
            sink.StripBraceBlocks();
            break;
        case waylog::kMarkClear:
            sink.ClearAll();
            break;
        // Only the unknown mark byte is skipped; the next byte is then read as a mark.
        default:
            break;
        }
    }
}

void PostWayLogNotice(int way) {
    // Going through intptr_t sign-extends a negative way id into the unsigned wParam.
    PostToMainWindow(msg::WM_WAY_LOG_TEXT, static_cast<uintptr_t>(static_cast<intptr_t>(way)), 0);
}
