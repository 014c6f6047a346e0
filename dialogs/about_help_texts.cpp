/*
 * Builds the About text and the help header as lists of styled pieces, kept free of widgets.
 * PrintStyled is the one step that writes them into a ToolWindowLog, setting each piece's style
 * before printing it. HelpFileAddress turns the help file's path into a file URL.
 */
#include "dialogs/about_help_texts.h"

#include "common/main_log.h"
#include "common/version.h"
#include "dialogs/tool_window_log.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <cstdio>

namespace {

std::string VersionText() {
    char text[32];
    // The letter 'b' is always appended; snprintf cuts off anything longer than the 32-byte
    // buffer.
    std::snprintf(text, sizeof text, "Version %d.%d.%d%c", kVersionMajor, kVersionMinor, kVersionBuild, 'b');
    return text;
}

}  // namespace

std::vector<StyledText> AboutBoxText() {
    using namespace logcolour;
    return {
        {false, kNormal, VersionText() + "\r\n\r\nATC client for "},
        {true, kBlue, "ZELMOR"},
        {false, kNormal, " based networks"},
        {false, kNormal,
         "\r\n\r\nWritten by the Quillantero team for the controllers of the ZELMOR networks, with thanks to "
         "the controllers and pilots who worked with its first versions and told us what they missed."},
        {false, kNormal, "\r\n\r\nPress "},
        {true, kNormal, "F1"},
        {false, kNormal, " in the program for its help."},
    };
}

std::vector<StyledText> HelpHeaderText() {
    using namespace logcolour;
    return {
        {false, kNormal, "\t\t\t\t\t\t\t" + VersionText() + "\r\n\t\t\t\t\tATC client for "},
        {true, kBlue, "ZELMOR"},
        {false, kNormal, " protocol using TCP/IP and P2P\r\n"},
    };
}

std::string HelpFileAddress(const char* helpFilePath) {
    // A null or empty path gives an empty address, so the link has nowhere to go.
    if (!helpFilePath || !*helpFilePath)
        return {};
    const QString path = QDir::cleanPath(QFileInfo(QString::fromLocal8Bit(helpFilePath)).absoluteFilePath());
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded).toStdString();
}

void PrintStyled(ToolWindowLog& log, std::span<const StyledText> pieces) {
    for (const StyledText& piece : pieces) {
        // The style is set before each piece, so no piece takes on the style of the one before it.
        log.SetStyle(piece.bold, piece.colour);
        log.Print(piece.text.c_str());
    }
}
