// The network setup's rules without widgets: what its controls show, the
// connect-target rule's view (a direct hub list or a web site and its
// page), and the saving of what the controls hold.  UI thread.
#pragma once

#include <cstdint>
#include <string>

// What the controls hold: the identity, the listening port, the site (as
// typed, ':' as ':'), its page path and the voice address.
struct NetworkForm {
    std::string firstName;
    std::string lastName;
    std::string login;
    std::string password;
    std::string port;
    std::string site;
    std::string pagePath;
    std::string voice;
};

// What the connect-target rule shows.
struct ConnectTargetView {
    bool direct = false;  // a direct hub list: the page path and its explanation are hidden
    std::string result;   // 1040
};

inline constexpr char kDirectConnectionText[] = "Direct connection (Not via Website)";

namespace networksetup {

// The port typed: a decimal number; empty, 0, not a number or above 65,535
// gives 55004 (as the loader reads the file), never a port wrapped to 16
// bits.
uint16_t PortFromText(const std::string& text);

// The controls from the settings (the site with its ';' shown as ':').
NetworkForm FormFromSettings();
// The result label and the page path's visibility from the settings.
ConnectTargetView TargetFromSettings();

// ApplyConnectTarget: the site typed becomes g_szConnectWebSite (':' stored
// as ';') and the rule is applied; for a web site g_szNetworkId and
// g_szConnectPagePath follow too.
ConnectTargetView ApplyConnectTarget(const std::string& site, const std::string& pagePath);

// SaveSettings: the controls into the settings in their stored form, then
// the group into the file; false when the file could not be written.
bool Save(const NetworkForm& form, const char* iniPath);

}  // namespace networksetup
