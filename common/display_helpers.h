// Helpers shared by every part of the program: the message box, the two
// brace clean-ups of the colour log, the "connected" banner, text drawn as
// a filled outline, screen metrics, one-shot decompression of protocol
// blocks, small file wrappers and the two look-ups of the peer table.
#pragma once

#include "platform/dc.h"

#include <QString>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

class QTextDocument;

// ---------------------------------------------------------------- message box

enum class MessageBoxIcon { Information, Stop, Exclamation };

// The answer of a box with one OK button.
inline constexpr int kMessageBoxOk = 1;
// Longest text a box shows (longer texts are cut).
inline constexpr int kMessageBoxTextMax = 10239;

// The icon a title asks for (case-sensitive, first match wins): one holding
// "Information" shows the information icon; else "Erreur" or "Error" the
// stop icon; else "Attention" or "Warning" the exclamation icon; else (and
// for a null title) the stop icon.
MessageBoxIcon MessageBoxIconForTitle(const char* title);

// Shows a topmost, application-modal box with an OK button and the title's
// icon, and returns its answer (kMessageBoxOk).  Any thread may call it: the
// box is shown on the UI thread and the caller waits until it is answered,
// so never call it while holding g_csPeerTable or a view lock.  Without a
// widget application (unit tests, tools) the title and text go to stderr
// and the answer is kMessageBoxOk.  Texts are UTF-8, or Latin-1 where they
// are not valid UTF-8.
int ShowMessageBox(const char* title, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Tests replace the box: while a handler is installed, ShowMessageBox calls
// it where it would have shown the box (on the UI thread when an
// application object exists, else on the caller's thread) and returns its
// answer.  An empty handler restores the real box.
using MessageBoxHandler =
    std::function<int(MessageBoxIcon icon, const std::string& title, const std::string& text)>;
void SetMessageBoxHandler(MessageBoxHandler handler);

// Texts of the program and of its peers as windows show them: UTF-8, or
// Latin-1 where they are not valid UTF-8.
QString DecodeProgramText(const std::string& text);

// The lines a box shows for `text` (its line ends "\r\n", "\r" or "\n"):
// each line of the text whole when it is at most maxWidth wide (as `width`
// measures it), else wrapped between words into as few lines as at
// maxWidth, made as even as they can be (so no word is left alone on a
// last line when the line before it could share).  A word wider than
// maxWidth is a line of its own.
std::vector<QString> WrapMessageText(const QString& text, const std::function<int(const QString&)>& width,
                                     int maxWidth);

// ---------------------------------------------------------------- colour log

// Removes every '{' and '}' of the log text; the text between them stays.
// Each pass deletes the first '{' and then the first '}' of the whole text,
// until one of them is missing.  Formatting of the rest is kept.  The
// caller puts its caret back at the start.
void StripRichEditBraces(QTextDocument* document);

// Removes every brace block, '{' through the next '}', with its content,
// until no '{' with a '}' after it is left.  The caller puts its caret back
// at the start.
void StripRichEditClosingBraces(QTextDocument* document);

// Writes "You are connected to Ruruzez server <web site>  using ZELMOR
// protocol." on a new line of the main log, the web site in bold green.
void ShowConnectedBanner();

// ---------------------------------------------------------------- path text

// Fonts of DrawPathText by index: 0 "Verdana", 1 "Wingdings", 2 "Webdings",
// 3 "Quillantero" (the program's own), 4 "Quartz", 5 "Arial Narrow",
// 6 "Tahoma"; each drawn in its installed substitute (see
// platform::SubstituteFontFamily).
inline constexpr int kPathTextFontCount = 7;
const char* PathTextFontFace(int fontIndex);  // null outside 0..6

// Fills the outline of a text of the given cell height with a solid brush
// of fillColour under the raster operation: the text is placed at (x, y)
// by the alignment flags (platform::kTextAlign*) and turned about that
// point by the angle, counter-clockwise (the angle counts modulo 360
// degrees in whole tenths: 370 draws at 10).  The Dc's own state is left as
// it was.  Draws nothing for a null Dc, a height below 1, a null or empty
// text, or a font index outside 0..6.
void DrawPathText(int height, const char* text, platform::Dc* dc, int x, int y, double angleDegrees,
                  uint32_t fillColour, platform::RasterOp rasterOp, int fontIndex, unsigned alignment);

// ---------------------------------------------------------------- screen

extern uint16_t g_wBitsPerPixel;   // of a pixel as stored (a 24-bit deep screen stores 32)
extern uint16_t g_wBytesPerPixel;  // g_wBitsPerPixel / 8
extern int g_nScreenWidth;         // primary screen, pixels
extern int g_nScreenHeight;
extern int g_nMonitorCount;
extern int g_nVirtualScreenWidth;  // the whole desktop, pixels
extern int g_nVirtualScreenHeight;

// The display mode as read before any change.
struct DisplayMode {
    int bitsPerPixel;
    int width;
    int height;
};
extern DisplayMode g_dmSavedDisplayMode;
extern int g_bDisplayModeChanged;  // the program changed the mode (never here)

// Fills the screen metrics from the primary screen; all zeros without a
// GUI application.  UI thread, once at start.
void InitScreenMetrics();

// The display mode is not switched on this platform: reads the current mode
// into g_dmSavedDisplayMode, sets g_bDisplayModeChanged := 0 and returns 1
// when the screen already has at least `bits` bits per pixel, else 0 (also
// without a GUI application).  Never 2 (restart needed).
int SetDisplayBitsPerPixel(int bits);

// ---------------------------------------------------------------- decompression

// Inflates a zlib stream of srcLen bytes into dst, which holds expectedLen
// bytes.  0: exactly expectedLen bytes came out; -2: fewer (the count is
// stored through outLen when given); -1: a zlib error (including more data
// than expectedLen); -100: a null buffer or a length below 1.  Errors are
// written to the main log at debug level.
int DecompressBuffer(uint8_t* dst, int srcLen, const uint8_t* src, int expectedLen, int* outLen);

// ---------------------------------------------------------------- files

// fopen with the mode, positioned at the start; null on failure or for a
// null name or mode.
FILE* FileOpenRewind(const char* name, const char* mode);
// Seeks to the end, closes, sets file to null and returns fclose's result;
// -1 for a null file.
int FileClose(FILE*& file);
// 1 when exactly `length` bytes (one block) were read into buffer, else 0
// (also for a null file or buffer, or a length below 1).
int FileReadAll(FILE* file, void* buffer, long length);
// Length of the file in bytes, the position left where it was; 0 for a
// null file or when the length cannot be told.
long FileLength(FILE* file);

// ---------------------------------------------------------------- peer table

// First way whose record has this kind byte, IPv4 address (network order)
// and port; -1 when none.  Takes g_csPeerTable.
int FindPeerByAddress(char kind, uint32_t address, uint16_t port);
// First way whose callsign equals the text exactly (case-sensitive); -2
// when none, -1 for a null or empty callsign.  Takes g_csPeerTable.
int FindPeerByCallsign(const char* callsign);
