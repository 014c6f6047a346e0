/*
 * Shared display, file and lookup helpers. ShowMessageBox formats its text into a fixed buffer,
 * picks an icon from the title and sends the box to an installed handler, to a Qt message box run
 * on the UI thread, or to stderr when no GUI can show it; the handler is kept behind a mutex and
 * copied out before each call. Message text is decoded as UTF-8 with a Latin-1 fallback and
 * wrapped to even line widths by WrapMessageText. Other helpers strip braces from the colour log,
 * draw rotated path text, record primary-screen metrics in globals, inflate zlib buffers, wrap
 * stdio files and look up ways in the peer table under its lock.
 */
#include "common/display_helpers.h"

#include "common/diagnostics.h"
#include "common/main_log.h"
#include "common/peer_record.h"
#include "common/settings.h"
#include "platform/window_message.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QStringDecoder>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstring>
#include <mutex>
#include <zlib.h>

// ---------------------------------------------------------------- texts

QString DecodeProgramText(const std::string& text) {
    // The stateless decoder treats each call on its own; any invalid or truncated UTF-8 sequence
    // sends the whole text to Latin-1, so a lone byte 0xE9 comes out as é.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString decoded = utf8(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
    if (utf8.hasError())
        return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    return decoded;
}

// ---------------------------------------------------------------- message box

namespace {

// The words of a line wrapped greedily at `limit`.
std::vector<QString> WrapWords(const QStringList& words, const std::function<int(const QString&)>& width, int limit) {
    // Greedy wrapping: the first word of a line always stays on it, even when wider than the
    // limit; each later word that would push the line past the limit starts a new line. No words
    // give one empty line.
    std::vector<QString> lines;
    QString line;
    for (const QString& word : words) {
        if (line.isEmpty()) {
            line = word;
            continue;
        }
        const QString longer = line + QLatin1Char(' ') + word;
        if (width(longer) <= limit) {
            line = longer;
        } else {
            lines.push_back(line);
            line = word;
        }
    }
    lines.push_back(line);
    return lines;
}

std::mutex g_messageBoxHandlerMutex;
MessageBoxHandler g_messageBoxHandler;

// Returns a copy so the caller runs the handler without holding the mutex; a handler that calls
// SetMessageBoxHandler therefore cannot deadlock on it.
MessageBoxHandler CurrentMessageBoxHandler() {
    std::lock_guard<std::mutex> lock(g_messageBoxHandlerMutex);
    return g_messageBoxHandler;
}

int ShowPlatformMessageBox(MessageBoxIcon icon, const std::string& title, const std::string& text) {
    // Any icon other than Information or Exclamation shows as Critical.
    QMessageBox::Icon qIcon = QMessageBox::Critical;
    if (icon == MessageBoxIcon::Information)
        qIcon = QMessageBox::Information;
    else if (icon == MessageBoxIcon::Exclamation)
        qIcon = QMessageBox::Warning;
    QMessageBox box(qIcon, DecodeProgramText(title), QString(), QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    // The box is as wide as its widest line, up to a reading width; longer
    // lines wrap evenly between words.
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    // Polishing first gives the label its final font, so the widths measured below match the drawn
    // text.
    if (label)
        label->ensurePolished();
    const QFontMetrics metrics(label ? label->font() : box.font());
    // The box itself never grows past its platform's own limit (the screen's
    // width up to 1024 pixels, else the width less 480, at most 1000), beyond
    // which it would break words anywhere; 160 pixels of it are the icon and
    // the margins.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int screenWidth = screen ? screen->availableGeometry().width() : 1024;
    // A 1920-pixel screen gives boxLimit min(1440, 1000) = 1000 and readingWidth clamp(min(1152,
    // 840), 200, 640) = 640; an 800-pixel screen gives boxLimit 800 and readingWidth 480.
    const int boxLimit = screenWidth <= 1024 ? screenWidth : std::min(screenWidth - 480, 1000);
    const int readingWidth = std::clamp(std::min(screenWidth * 3 / 5, boxLimit - 160), 200, 640);
    const std::vector<QString> lines = WrapMessageText(
        DecodeProgramText(text), [&metrics](const QString& line) { return metrics.horizontalAdvance(line); },
        readingWidth);
    int widest = 0;
    QStringList shown;
    for (const QString& line : lines) {
        widest = std::max(widest, metrics.horizontalAdvance(line));
        shown << line;
    }
    box.setText(shown.join(QLatin1Char('\n')));
    // Widening the label to its widest line, capped at readingWidth, stops the box from wrapping
    // lines that WrapMessageText kept whole.
    if (label)
        label->setMinimumWidth(std::min(widest + 1, readingWidth));
    box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    box.setWindowModality(Qt::ApplicationModal);
    box.show();
    box.raise();
    box.activateWindow();
    // exec blocks until the box closes; the box has only an OK button, so the result is always
    // kMessageBoxOk.
    box.exec();
    return kMessageBoxOk;
}

int WriteMessageBoxToStderr(const std::string& title, const std::string& text) {
    std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
    return kMessageBoxOk;
}

}  // namespace

std::vector<QString> WrapMessageText(const QString& text, const std::function<int(const QString&)>& width,
                                     int maxWidth) {
    QString normalised = text;
    // CR LF and lone CR both become LF, so each paragraph is split on one character.
    normalised.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    normalised.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    std::vector<QString> lines;
    for (const QString& paragraph : normalised.split(QLatin1Char('\n'))) {
        // A paragraph that fits is kept exactly as it is, blank lines and repeated spaces
        // included; a wrapped one loses repeated spaces because empty words are skipped.
        if (width(paragraph) <= maxWidth) {
            lines.push_back(paragraph);
            continue;
        }
        const QStringList words = paragraph.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const size_t count = WrapWords(words, width, maxWidth).size();
        // The narrowest limit that still needs no more lines: the lines
        // come out as even as the words allow.
        int low = 1;
        int high = maxWidth;
        for (const QString& word : words)
            low = std::max(low, std::min(width(word), maxWidth));
        while (low < high) {
            const int middle = low + (high - low) / 2;
            if (WrapWords(words, width, middle).size() <= count)
                high = middle;
            else
                low = middle + 1;
        }
        for (QString& line : WrapWords(words, width, high))
            lines.push_back(std::move(line));
    }
    return lines;
}

MessageBoxIcon MessageBoxIconForTitle(const char* title) {
    // A null title, or one naming no known word, gets the Stop icon.
    if (!title)
        return MessageBoxIcon::Stop;
    // The substrings are matched case-sensitively and in this order, so a title holding both
    // "Information" and "Error" gets Information.
    if (std::strstr(title, "Information"))
        return MessageBoxIcon::Information;
    if (std::strstr(title, "Erreur") || std::strstr(title, "Error"))
        return MessageBoxIcon::Stop;
    if (std::strstr(title, "Attention") || std::strstr(title, "Warning"))
        return MessageBoxIcon::Exclamation;
    return MessageBoxIcon::Stop;
}

void SetMessageBoxHandler(MessageBoxHandler handler) {
    std::lock_guard<std::mutex> lock(g_messageBoxHandlerMutex);
    g_messageBoxHandler = std::move(handler);
}

int ShowMessageBox(const char* title, const char* format, ...) {
    char buffer[kMessageBoxTextMax + 1];
    buffer[0] = 0;
    if (format) {
        va_list args;
        va_start(args, format);
        // Longer text is cut to kMessageBoxTextMax characters; an encoding failure leaves the text
        // empty.
        if (std::vsnprintf(buffer, sizeof buffer, format, args) < 0)
            buffer[0] = 0;
        va_end(args);
    }
    const std::string titleText = title ? title : "";
    const std::string text = buffer;
    const MessageBoxIcon icon = MessageBoxIconForTitle(title);
    const MessageBoxHandler handler = CurrentMessageBoxHandler();

    // Without an application object, the handler, or else stderr, runs directly on the calling
    // thread.
    if (!QCoreApplication::instance())
        return handler ? handler(icon, titleText, text) : WriteMessageBoxToStderr(titleText, text);
    // A console-only application cannot create widgets, so without a handler the text goes to
    // stderr.
    if (!handler && !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return WriteMessageBoxToStderr(titleText, text);

    int result = kMessageBoxOk;
    // The lambda writes `result` by reference; this holds because the call waits for the UI
    // thread. When it cannot run, the text falls back to stderr.
    const bool shown = platform::RunOnUiThreadAndWait([&] {
        result = handler ? handler(icon, titleText, text) : ShowPlatformMessageBox(icon, titleText, text);
    });
    if (!shown)
        return WriteMessageBoxToStderr(titleText, text);
    return result;
}

// ---------------------------------------------------------------- colour log

void StripRichEditBraces(QTextDocument* document) {
    if (!document)
        return;
    // Each pass removes the first '{' from the start of the document, then the first '}' anywhere,
    // keeping the text between them. A '{' with no '}' left is still removed before the loop ends.
    for (;;) {
        QTextCursor open = document->find(QStringLiteral("{"));
        if (open.isNull())
            return;
        open.removeSelectedText();
        QTextCursor close = document->find(QStringLiteral("}"));
        if (close.isNull())
            return;
        close.removeSelectedText();
    }
}

void StripRichEditClosingBraces(QTextDocument* document) {
    if (!document)
        return;
    // Unlike StripRichEditBraces, this removes the whole span from each '{' to its following '}',
    // content included; a '{' with no '}' after it stays and ends the loop.
    for (;;) {
        QTextCursor open = document->find(QStringLiteral("{"));
        if (open.isNull())
            return;
        // The closing brace is looked for after the opening one, so a stray
        // '}' earlier in the log never widens the cut over ordinary text.
        QTextCursor close = document->find(QStringLiteral("}"), open.selectionEnd());
        if (close.isNull())
            return;
        QTextCursor block(document);
        block.setPosition(open.selectionStart());
        block.setPosition(close.selectionEnd(), QTextCursor::KeepAnchor);
        block.removeSelectedText();
    }
}

void ShowConnectedBanner() {
    char site[1024];
    // strnlen caps the copy at 1023 characters, so the site is terminated even when the global
    // fills its array; underscores then become colons, as in "host_6809" becoming "host:6809".
    const size_t length = strnlen(g_szConnectWebSite, sizeof site - 1);
    std::memcpy(site, g_szConnectWebSite, length);
    site[length] = 0;
    for (char* p = site; *p; ++p)
        if (*p == '_')
            *p = ':';
    LogSetStyle(0, logcolour::kNormal);
    LogPrintLine("You are connected to Ruruzez server ");
    // Style 1 sets the site in bold green between normal-style text.
    LogSetStyle(1, logcolour::kGreen);
    LogPrint("%s", site);
    LogSetStyle(0, logcolour::kNormal);
    LogPrint("  using ZELMOR protocol.");
}

// ---------------------------------------------------------------- path text

const char* PathTextFontFace(int fontIndex) {
    static const char* const kFaces[kPathTextFontCount] = {
        "Verdana", "Wingdings", "Webdings", "Quillantero", "Quartz", "Arial Narrow", "Tahoma",
    };
    // An index outside the table gives nullptr, and DrawPathText then draws nothing.
    if (fontIndex < 0 || fontIndex >= kPathTextFontCount)
        return nullptr;
    return kFaces[fontIndex];
}

void DrawPathText(int height, const char* text, platform::Dc* dc, int x, int y, double angleDegrees,
                  uint32_t fillColour, platform::RasterOp rasterOp, int fontIndex, unsigned alignment) {
    if (!dc || height <= 0 || !text || !*text)
        return;
    const char* face = PathTextFontFace(fontIndex);
    if (!face)
        return;
    // Escapement in whole tenths of a degree, modulo a full turn.
    double tenths = std::trunc(angleDegrees * 10.0);
    if (!std::isfinite(tenths))
        tenths = 0;
    int escapement = static_cast<int>(std::fmod(tenths, 3600.0));
    if (escapement < 0)
        escapement += 3600;

    // The saved state is restored at the end, so the font, brush, raster op, alignment and
    // transparency set here do not carry over to later drawing on dc.
    const int saved = dc->SaveState();
    dc->SetBackgroundTransparent(true);
    dc->SetTextAlign(alignment);
    dc->SelectFont(platform::MakeCellFont(face, height, 100, false));
    dc->SetRasterOp(rasterOp);
    dc->SelectSolidBrush(fillColour);
    dc->FillTextPath(x, y, QString::fromLatin1(text), escapement);
    dc->RestoreState(saved);
}

// ---------------------------------------------------------------- screen

uint16_t g_wBitsPerPixel = 0;
// These stay zero until InitScreenMetrics runs, and it sets them back to zero when no screen is
// available.
uint16_t g_wBytesPerPixel = 0;
int g_nScreenWidth = 0;
int g_nScreenHeight = 0;
int g_nMonitorCount = 0;
int g_nVirtualScreenWidth = 0;
int g_nVirtualScreenHeight = 0;
DisplayMode g_dmSavedDisplayMode = {0, 0, 0};
int g_bDisplayModeChanged = 0;

namespace {

QScreen* PrimaryScreen() {
    // Only a GUI application has screens; without one, every caller sees null.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return nullptr;
    return QGuiApplication::primaryScreen();
}

// A 24-bit deep screen keeps its pixels in 32 bits.
int StoredBitsPerPixel(int depth) { return depth == 24 ? 32 : depth; }

}  // namespace

void InitScreenMetrics() {
    QScreen* screen = PrimaryScreen();
    if (!screen) {
        g_wBitsPerPixel = g_wBytesPerPixel = 0;
        g_nScreenWidth = g_nScreenHeight = g_nMonitorCount = 0;
        g_nVirtualScreenWidth = g_nVirtualScreenHeight = 0;
        return;
    }
    // A 24-bit screen counts as 32 bits, giving 4 bytes per pixel; a 16-bit screen gives 2.
    g_wBitsPerPixel = static_cast<uint16_t>(StoredBitsPerPixel(screen->depth()));
    g_wBytesPerPixel = static_cast<uint16_t>(g_wBitsPerPixel / 8);
    g_nScreenWidth = screen->geometry().width();
    g_nScreenHeight = screen->geometry().height();
    g_nMonitorCount = static_cast<int>(QGuiApplication::screens().size());
    // The virtual geometry spans every screen of the virtual desktop, not just the primary one.
    g_nVirtualScreenWidth = screen->virtualGeometry().width();
    g_nVirtualScreenHeight = screen->virtualGeometry().height();
}

int SetDisplayBitsPerPixel(int bits) {
    // The display mode is never changed: the flag is cleared, the current mode saved, and the
    // result is 1 when its depth reaches `bits`. A 24-bit screen counts as 32, so a request for 32
    // gives 1.
    g_bDisplayModeChanged = 0;
    QScreen* screen = PrimaryScreen();
    // With no screen, the result is 0 and the saved mode is left as it was.
    if (!screen)
        return 0;
    DisplayMode current{StoredBitsPerPixel(screen->depth()), screen->geometry().width(),
                        screen->geometry().height()};
    if (current.width == 0) {
        // A zero-width geometry is saved as 1024 by 768.
        current.width = 1024;
        current.height = 768;
    }
    g_dmSavedDisplayMode = current;
    return current.bitsPerPixel >= bits ? 1 : 0;
}

// ---------------------------------------------------------------- decompression

int DecompressBuffer(uint8_t* dst, int srcLen, const uint8_t* src, int expectedLen, int* outLen) {
    if (!dst || !src || srcLen < 1 || expectedLen < 1)
        return -100;
    // `produced` goes in as dst's capacity, so dst must hold expectedLen bytes; output larger than
    // that fails in uncompress and returns -1. outLen is written only after a successful inflate.
    uLongf produced = static_cast<uLongf>(expectedLen);
    const int rc = uncompress(dst, &produced, src, static_cast<uLong>(srcLen));
    if (rc != Z_OK) {
        if (DebugLogOn()) {
            LogSetStyle(0, logcolour::kGreen);
            LogPrintLine("DECOMP2 : Error %d,   %d / %d", rc, static_cast<int>(produced), expectedLen);
        }
        return -1;
    }
    if (outLen)
        *outLen = static_cast<int>(produced);
    // Expecting 1000 bytes and getting 900 returns -2, with *outLen set to 900.
    if (produced == static_cast<uLongf>(expectedLen))
        return 0;
    if (DebugLogOn()) {
        LogSetStyle(0, logcolour::kGreen);
        LogPrintLine("DECOMP1 : Error %d,   %d / %d", 0, static_cast<int>(produced), expectedLen);
    }
    return -2;
}

// ---------------------------------------------------------------- files

FILE* FileOpenRewind(const char* name, const char* mode) {
    if (!name || !mode)
        return nullptr;
    FILE* file = std::fopen(name, mode);
    if (file)
        std::fseek(file, 0, SEEK_SET);
    return file;
}

int FileClose(FILE*& file) {
    // Taking the pointer by reference lets it be cleared, so a second call returns -1 instead of
    // closing the file again.
    if (!file)
        return -1;
    std::fseek(file, 0, SEEK_END);
    const int result = std::fclose(file);
    file = nullptr;
    return result;
}

int FileReadAll(FILE* file, void* buffer, long length) {
    if (!file || !buffer || length < 1)
        return 0;
    // The block is read as one item, so a short read returns 0 even when part of the buffer was
    // filled.
    return std::fread(buffer, static_cast<size_t>(length), 1, file) == 1 ? 1 : 0;
}

long FileLength(FILE* file) {
    if (!file)
        return 0;
    // The caller's position is restored afterwards; a failed ftell gives 0.
    const long position = std::ftell(file);
    if (position < 0)
        return 0;
    long length = 0;
    if (std::fseek(file, 0, SEEK_END) == 0)
        length = std::ftell(file);
    std::fseek(file, position, SEEK_SET);
    return length < 0 ? 0 : length;
}

// ---------------------------------------------------------------- peer table

int FindPeerByAddress(char kind, uint32_t address, uint16_t port) {
    // The lock is held for the whole scan; the lowest matching way is returned, or -1 when none
    // matches.
    std::lock_guard<PeerTableLock> lock(g_csPeerTable);
    for (int way = 0; way < MAX_WAYS; ++way) {
        const PeerRecord& r = g_peerTable[way];
        if (r.kind == kind && r.address == address && r.port == port)
            return way;
    }
    return -1;
}

int FindPeerByCallsign(const char* callsign) {
    // A null or empty callsign, like a callsign that is not found, returns -2.
    if (!callsign || !*callsign)
        return -1;
    const size_t wanted = std::strlen(callsign);
    std::lock_guard<PeerTableLock> lock(g_csPeerTable);
    for (int way = 0; way < MAX_WAYS; ++way) {
        const char* own = g_peerTable[way].callsign;
        // strnlen is bounded by the field's size, so a stored callsign that fills its field
        // without a terminator still compares. The match is exact and case-sensitive.
        const size_t length = strnlen(own, sizeof g_peerTable[way].callsign);
        if (length == wanted && std::memcmp(own, callsign, length) == 0)
            return way;
    }
    return -2;
}
