/*
 * Moves the network setup between the global settings and the text the window's controls hold.
 * FormFromSettings and TargetFromSettings read the globals for showing; ApplyConnectTarget and
 * Save write typed text back into the fixed-size globals, and Save then writes the group to the
 * configuration file through SaveNetworkSettings. The globals keep the site with ';' and the
 * window shows it with ':', so each direction converts.
 */
#include "dialogs/network_setup_logic.h"

#include "common/config.h"
#include "common/settings.h"
#include "common/text_helpers.h"

#include <cctype>
#include <cstdio>
#include <string>

namespace {

constexpr uint16_t kDefaultPort = 55004;
constexpr size_t kSiteChars = 1019;

// Copies at most N-1 bytes and always ends the field with a NUL, so longer text is cut instead of
// running past the setting.
template <size_t N>
void CopyInto(char (&setting)[N], const std::string& text) {
    std::snprintf(setting, N, "%s", text.c_str());
}

// The site as the window shows it: ':' where the settings hold ';'.
std::string ShownSite() {
    std::string site = g_szConnectWebSite;
    for (char& c : site)
        if (c == ';')
            c = ':';
    return site;
}

// Applies the rule and reports it: any non-zero result means a direct hub list, labelled with the
// fixed text; otherwise the label is the stored site joined to the page path.
ConnectTargetView ViewOfRule() {
    ConnectTargetView view;
    view.direct = ApplyConnectTargetRule() != 0;
    view.result = view.direct ? kDirectConnectionText : std::string(g_szConnectWebSite) + g_szConnectPagePath;
    return view;
}

void TakeSite(const std::string& site) {
    CopyInto(g_szConnectWebSite, site.substr(0, kSiteChars));
    ReplaceChar(g_szConnectWebSite, ':', ';');
}

}  // namespace

namespace networksetup {

// Only the leading digits count: "80abc" gives 80, while "70000" passes 65535 on its fifth digit
// and gives 55004.
uint16_t PortFromText(const std::string& text) {
    unsigned long port = 0;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            break;
        port = port * 10 + static_cast<unsigned long>(c - '0');
        if (port > 65535)
            return kDefaultPort;
    }
    return port == 0 ? kDefaultPort : static_cast<uint16_t>(port);
}

NetworkForm FormFromSettings() {
    NetworkForm form;
    form.firstName = g_szFirstName;
    form.lastName = g_szLastName;
    form.login = g_szLogin;
    form.password = g_szPassword;
    form.port = std::to_string(g_wTcpPort);
    form.site = ShownSite();
    form.pagePath = g_szConnectPagePath;
    form.voice = g_szVoiceUrl;
    return form;
}

ConnectTargetView TargetFromSettings() { return ViewOfRule(); }

ConnectTargetView ApplyConnectTarget(const std::string& site, const std::string& pagePath) {
    TakeSite(site);
    ApplyConnectTargetRule();
    if (!g_bDirectHubList) {
        SetNetworkIdFromSite();
        CopyInto(g_szConnectPagePath, pagePath);
    }
    return ViewOfRule();
}

bool Save(const NetworkForm& form, const char* iniPath) {
    CopyInto(g_szFirstName, form.firstName);
    CopyInto(g_szLastName, form.lastName);
    CopyInto(g_szLogin, form.login);
    CopyInto(g_szPassword, form.password);
    g_wTcpPort = PortFromText(form.port);
    TakeSite(form.site);
    CopyInto(g_szConnectPagePath, form.pagePath);
    CopyInto(g_szVoiceUrl, form.voice);
    // The names and the login are cut, ':' and '*' replaced, the site's
    // rule applied and the page path's ':' replaced by the save itself.
    return SaveNetworkSettings(iniPath);
}

}  // namespace networksetup
