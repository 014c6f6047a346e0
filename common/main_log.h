// The main window's colour log, as every part of the program writes to it.
//
// LogSetStyle sets the pending style of the calling thread; LogPrint appends
// printf-style text in that style; LogPrintLine starts a new line first.
// On the UI thread the text goes straight into the log; from any other
// thread the call (with its style) is handed to the UI thread.  Connection
// and radar threads normally write into their own log ring instead.
#pragma once

#include <cstdint>

// Log colours (0x00BBGGRR).
namespace logcolour {
inline constexpr uint32_t kNormal = 0x8CA48C;
inline constexpr uint32_t kGreen = 0x04F05C;
inline constexpr uint32_t kRed = 0x1010E6;
inline constexpr uint32_t kBlue = 0xFA9D52;
inline constexpr uint32_t kOrange = 0x14A7F5;
inline constexpr uint32_t kPale = 0xAAC2AA;
inline constexpr uint32_t kYellow = 0x1EF0FB;
}  // namespace logcolour

// What the main log window implements.  Called on the UI thread only (or,
// when no application object exists, on the caller's thread under a lock).
class MainLogSink {
public:
    virtual ~MainLogSink() = default;
    virtual void SetStyle(bool bold, uint32_t colour) = 0;
    // Italic or not for the text that follows; every text written through
    // LogPrint / LogPrintLine sets it after SetStyle.
    virtual void SetItalic(bool italic) {}
    // Appends text in the current style; an empty text appends nothing.
    virtual void Append(const char* text) = 0;
    // Appends on a new line.
    virtual void AppendLine(const char* text) = 0;
};

// Installs (or with nullptr removes) the main log.  UI thread.
void SetMainLogSink(MainLogSink* sink);
bool MainLogExists();

// `effects`: bit 0 bold, bit 1 italic.
void LogSetStyle(int effects, uint32_t colour);
void LogPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));
void LogPrintLine(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Longest text one call formats.
inline constexpr int kLogTextMax = 30719;
