// Receive side of the line protocol: turns the bytes of one connection into
// CR-terminated lines and announced binary blocks.
//
// A connection is either in line mode or in block mode.  In line mode every
// byte goes to the line assembler (PutRxChar): a CR ends the line and hands
// it to the dispatcher; LF and every other byte are ordinary characters.  An
// announcement handler, running inside the dispatcher, calls BeginBlock; from
// the next received byte on, exactly the announced number of bytes is
// collected into the block buffer.  When the block is complete its checksum
// (32-bit sum of the bytes taken as 0..255) is compared with the announced
// one: on a match the pending line "<KEYWORD>_ZIP" is dispatched as if it had
// arrived followed by CR, and its handler reads the block (BlockData,
// BlockSize) and frees it (FreeBlock); on a mismatch the block is dropped.
// The byte after the block is the first byte of the next line.
//
// Network input is bounded: a line that grows to 4,000 characters is dropped
// whole up to its CR (its tail is never dispatched as a line of its own), and
// an announced block length must lie in 1..65,536.
//
// One object belongs to one connection and is used on that connection's
// thread only.  Callbacks run on that thread, inside Feed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

class LineAssembler {
public:
    // Line buffer: at most 3,999 characters and the terminating NUL.
    static constexpr int kLineBufferSize = 4000;
    static constexpr int kMaxLineLength = kLineBufferSize - 1;
    // Largest block an announcement may start.
    static constexpr int kMaxBlockLength = 65536;
    // Error number shown when the dispatcher throws.
    static constexpr int kDispatchExceptionError = -5151;

    // BeginBlock results.
    static constexpr int kBlockStarted = 0;
    static constexpr int kBlockBadLength = -1;    // 0 or less, or above kMaxBlockLength
    static constexpr int kBlockBadKeyword = -2;   // null, empty or too long
    static constexpr int kBlockNoMemory = -3;     // the buffer could not be allocated

    // Gets one complete line (NUL-terminated, without its CR; `length` is the
    // number of characters received, which may include NUL bytes).  The
    // dispatcher's own result is of no interest here.
    using Dispatcher = std::function<void(const char* line, size_t length)>;
    // Gets a text for the way's log in the given colour (0x00BBGGRR).
    using LogWriter = std::function<void(uint32_t colour, const char* text)>;
    // Shows a message box with the given title and text.
    using MessageBoxWriter = std::function<void(const char* title, const char* text)>;

    explicit LineAssembler(Dispatcher dispatcher, int wayNumber = 0);
    ~LineAssembler();

    LineAssembler(const LineAssembler&) = delete;
    LineAssembler& operator=(const LineAssembler&) = delete;

    // Where the "Exception ATBTTL ..." report goes (debug level 2048 and up;
    // the owner writes it only while the main log exists).
    void SetLogWriter(LogWriter writer) { log_ = std::move(writer); }
    // Where the "Warning" / "CRC %d / %d" report goes (debug level 2048 and up).
    void SetMessageBoxWriter(MessageBoxWriter writer) { messageBox_ = std::move(writer); }
    void SetWayNumber(int wayNumber) { way_ = wayNumber; }
    int WayNumber() const { return way_; }

    // Feeds received bytes: block bytes while in block mode, the rest to the
    // line assembler.  A block announced by a line of this chunk takes the
    // bytes that follow that line in the same chunk.
    void Feed(const uint8_t* data, size_t size);

    // The line assembler proper: one received character in line mode.
    void PutRxChar(char c);

    // Called by an announcement handler ("P2A_CLOUDS", ...) to enter block
    // mode.  `keyword` is the announcing keyword; the pending line becomes
    // that keyword with "_ZIP" added.  A block still held from before is
    // freed.  Returns kBlockStarted, or a negative code with line mode kept
    // and nothing allocated.
    int BeginBlock(const char* keyword, long long compressedLength, int checksum,
                   long long decompressedLength);

    bool InBlockMode() const { return expected_ != 0; }

    // The finished block, for the "_ZIP" handlers: null / 0 when there is
    // none.  The block is held until FreeBlock, the next BeginBlock or Reset;
    // a block that its handler leaves behind is freed once the pending line
    // has been handled, so it never serves a later line.  FreeBlock also
    // ends block mode, dropping a partly received block.
    const uint8_t* BlockData() const { return block_.get(); }
    size_t BlockSize() const { return block_ ? blockSize_ : 0; }
    long long ExpectedDecompressedLength() const { return decompressedLength_; }
    const char* PendingKeyword() const { return pendingKeyword_; }
    void FreeBlock();

    // The line being assembled or dispatched (NUL-terminated).
    const char* Line() const { return line_; }
    int LineLength() const { return length_; }

    // Drops the partial line and any block (the connection has closed).
    void Reset();

private:
    void Dispatch();
    void FinishBlock();

    Dispatcher dispatcher_;
    LogWriter log_;
    MessageBoxWriter messageBox_;
    int way_ = 0;

    char line_[kLineBufferSize] = {};
    int length_ = 0;
    bool overflow_ = false;  // dropping an overlong line up to its CR

    std::unique_ptr<uint8_t[]> block_;
    size_t blockSize_ = 0;
    size_t received_ = 0;
    size_t expected_ = 0;  // 0: line mode
    long long decompressedLength_ = 0;
    int checksum_ = 0;
    char pendingKeyword_[64] = {};
};
