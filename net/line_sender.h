// Send side of the line protocol: one line, ended by a single CR, into a
// connection's send ring.
#pragma once

#include <cstddef>
#include <cstdint>

// What SendLine needs of a connection.  WriteSendRing and the log writer may
// be called from any thread that sends on the connection.
class LineTarget {
public:
    // Send-ring answers.
    static constexpr int kRingAccepted = 0x6600;
    static constexpr int kRingFull = 0xAA00;

    virtual ~LineTarget() = default;
    // The way number shown in the log (-1 hub, -2 node, 0 and up peers).
    virtual int WayNumber() const = 0;
    virtual bool IsConnected() const = 0;
    // Writes the bytes whole (kRingAccepted) or not at all (kRingFull).
    virtual int WriteSendRing(const void* data, size_t size) = 0;
    // Appends text in the given colour (0x00BBGGRR) to the way's log.
    virtual void LogSent(uint32_t colour, const char* text) = 0;
};

// SendLine results.
inline constexpr int kSendLineOk = 0;             // queued, or not connected
inline constexpr int kSendLineRingFull = -100;    // the send ring is full
inline constexpr int kSendLineTooLong = -101;     // 20,479 characters or more: refused
inline constexpr int kSendLineHasCr = -102;       // holds a CR (would split the line): refused
inline constexpr int kSendLineNull = -1000;       // null line

// The send buffer: the line, its CR and a NUL.
inline constexpr int kSendLineBufferSize = 20480;
inline constexpr int kSendLineMaxLength = kSendLineBufferSize - 2;

// Sends one line (NUL-terminated, without its CR) on `target`.  With the
// verbose log on, the way's log gets "Way " (grey), the way number (orange)
// and " Sent: <line>" (green); the password field of the presence lines is
// shown as "****" there.  A refused line is neither logged nor sent.
int SendLine(LineTarget& target, const char* line);

// The text the verbose log shows for `line`: the line itself, except that
// field 4 (the password) of "ZELMOR_ATC_ON" / "ZELMOR_ATC_OFF" becomes
// "****".  Writes at most `size` bytes including the NUL.
void MaskLineForLog(const char* line, char* out, size_t size);
