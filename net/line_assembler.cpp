/*
 * Splits a received byte stream into CR-ended text lines and hands each line to the dispatcher.
 * During a dispatch, a handler may call BeginBlock to announce a binary block of a given length.
 * Feed then copies the next bytes raw into that block until it is complete, checks their byte sum
 * and dispatches the keyword with "_ZIP" appended as if it were a line. The line buffer, its
 * length, the overflow flag and the block counters persist across Feed calls, so a line or block
 * may span any number of chunks. Reset drops all of it.
 */
#include "net/line_assembler.h"

#include "common/diagnostics.h"
#include "common/main_log.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

LineAssembler::LineAssembler(Dispatcher dispatcher, int wayNumber)
    : dispatcher_(std::move(dispatcher)), way_(wayNumber) {}

LineAssembler::~LineAssembler() = default;

void LineAssembler::Feed(const uint8_t* data, size_t size) {
    if (data == nullptr) return;
    size_t i = 0;
    while (i < size) {
        if (expected_ != 0) {
            // Block bytes are copied in bulk, as many as the chunk and the block both allow. With
            // 100 expected, 60 received and a 50-byte chunk, 40 are copied, the block finishes,
            // and the last 10 bytes go to PutRxChar.
            const size_t n = std::min(size - i, expected_ - received_);
            std::memcpy(block_.get() + received_, data + i, n);
            received_ += n;
            i += n;
            if (received_ == expected_) FinishBlock();
        } else {
            // The dispatcher may start a block; the next byte then goes to it.
            PutRxChar(static_cast<char>(data[i++]));
        }
    }
}

void LineAssembler::PutRxChar(char c) {
    // Only CR ends a line; an LF is stored like any other character.
    if (c == '\r') {
        if (overflow_) {
            // End of an overlong line: nothing of it is handled.
            overflow_ = false;
            length_ = 0;
            return;
        }
        // An empty line, as from two CRs in a row, is not dispatched.
        if (length_ == 0) return;
        line_[length_] = '\0';
        Dispatch();
        return;
    }
    if (overflow_) return;
    // A line that reaches kMaxLineLength is dropped; every character up to the next CR is then
    // ignored.
    if (length_ >= kMaxLineLength) {
        overflow_ = true;
        length_ = 0;
        return;
    }
    line_[length_++] = c;
}

void LineAssembler::Dispatch() {
    const size_t n = static_cast<size_t>(length_);
    // An exception from the handler is caught and only logged, so the bytes that follow are still
    // read.
    try {
        if (dispatcher_) dispatcher_(line_, n);
    } catch (...) {
        if (DebugLogOn() && log_) {
            // The 64 extra bytes hold the fixed text and both numbers; len is clamped to what
            // snprintf wrote.
            std::string text(64 + n, '\0');
            const int len = std::snprintf(text.data(), text.size(),
                                          "Exception ATBTTL way %d: Error %d, TextLine was %s", way_,
                                          kDispatchExceptionError, line_);
            text.resize(len < 0 ? 0 : std::min(static_cast<size_t>(len), text.size() - 1));
            log_(logcolour::kRed, text.c_str());
        }
    }
    // The line length is reset even after an exception, so the next line starts empty.
    length_ = 0;
}

int LineAssembler::BeginBlock(const char* keyword, long long compressedLength, int checksum,
                              long long decompressedLength) {
    // The length must be from 1 to kMaxBlockLength.
    if (compressedLength <= 0 || compressedLength > kMaxBlockLength) return kBlockBadLength;
    // The 4 extra characters are for "_ZIP", and the strict comparison keeps a byte free for the
    // NUL.
    if (keyword == nullptr || keyword[0] == '\0' ||
        std::strlen(keyword) + 4 >= sizeof pendingKeyword_)
        return kBlockBadKeyword;

    // Any block in progress is dropped before the new one is allocated.
    FreeBlock();
    // A failed nothrow allocation gives null, reported as kBlockNoMemory, with no block pending.
    block_.reset(new (std::nothrow) uint8_t[static_cast<size_t>(compressedLength)]);
    if (!block_) return kBlockNoMemory;

    blockSize_ = static_cast<size_t>(compressedLength);
    received_ = 0;
    expected_ = blockSize_;
    checksum_ = checksum;
    decompressedLength_ = decompressedLength;
    std::snprintf(pendingKeyword_, sizeof pendingKeyword_, "%s_ZIP", keyword);
    return kBlockStarted;
}

void LineAssembler::FinishBlock() {
    // expected_ is cleared first, so a BeginBlock made by the handler during the dispatch below
    // shows as a non-zero expected_.
    expected_ = 0;
    uint32_t sum = 0;
    const uint8_t* p = block_.get();
    // The sum is the unsigned 32-bit total of all bytes, wrapping on overflow, and is compared
    // with the checksum given to BeginBlock.
    for (size_t i = 0; i < blockSize_; ++i) sum += p[i];

    if (sum == static_cast<uint32_t>(checksum_)) {
        const size_t n = std::strlen(pendingKeyword_);
        std::memcpy(line_, pendingKeyword_, n + 1);
        length_ = static_cast<int>(n);
        Dispatch();
        // Whatever the handler left behind serves no later line.
        if (expected_ == 0) FreeBlock();
        return;
    }

    // On a mismatch the block is thrown away and no line is dispatched.
    FreeBlock();
    if (DebugLogOn() && messageBox_) {
        char text[64];
        std::snprintf(text, sizeof text, "CRC %d / %d", static_cast<int>(sum), checksum_);
        messageBox_("Warning", text);
    }
}

void LineAssembler::FreeBlock() {
    expected_ = 0;
    block_.reset();
    blockSize_ = 0;
    received_ = 0;
}

void LineAssembler::Reset() {
    // Clears the block, the announced checksum and lengths, the keyword, and any partial or
    // overlong line.
    FreeBlock();
    decompressedLength_ = 0;
    checksum_ = 0;
    pendingKeyword_[0] = '\0';
    length_ = 0;
    overflow_ = false;
}
