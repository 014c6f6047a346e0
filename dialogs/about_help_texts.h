// What the About box and the help window write, without their widgets: the
// version lines, the credits and the help link's address.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

class ToolWindowLog;

// A piece of text in its style (colour 0x00BBGGRR).
struct StyledText {
    bool bold;
    uint32_t colour;
    std::string text;  // "\r\n" ends a line
};

// "Version 2.2.9b", an empty line, "ATC client for ZELMOR based networks"
// (the network family in bold blue), then the credits.
std::vector<StyledText> AboutBoxText();

// The help window's header above the help text: the version and "ATC client
// for ZELMOR protocol using TCP/IP and P2P", set off to the middle by tabs.
std::vector<StyledText> HelpHeaderText();

// The address both windows link to: the help file itself, for the desktop's
// own viewer (to read it whole or print it); empty without a file name.
std::string HelpFileAddress(const char* helpFilePath);

// Writes the pieces at the end of the log, each in its style.
void PrintStyled(ToolWindowLog& log, std::span<const StyledText> pieces);
