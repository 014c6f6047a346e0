/*
 * Holds the ATIS, manual METAR and cloud rules without any widgets. It converts the ATIS between
 * its typed and protocol forms, writes the shared globals, saves settings to the configuration
 * file and sends lines through an AtisWeatherOutlet. WayAtisWeatherOutlet is the network
 * implementation: it forwards lines to every live way and asks the node way to publish the ATIS.
 * SendFormatted formats each outgoing line into a protocol-sized buffer and drops it if formatting
 * fails.
 */
#include "dialogs/atis_weather_logic.h"

#include "common/config.h"
#include "common/display_helpers.h"
#include "common/settings.h"
#include "common/text_helpers.h"
#include "net/controller_messages.h"
#include "net/line_state.h"
#include "net/metar_fetch.h"
#include "net/net_state.h"
#include "net/network_messages.h"
#include "net/protocol_fields.h"
#include "net/zel_sok.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// A line of the window's, or nothing when it cannot be formatted.
template <typename Format>
void SendFormatted(AtisWeatherOutlet& outlet, const char* kinds, Format format) {
    // A negative return from the formatter means the line could not be built, and nothing is sent.
    std::vector<char> line(kCtlLineBufferSize);
    if (format(line.data(), line.size()) >= 0)
        outlet.SendToLiveWays(line.data(), kinds);
}

}  // namespace

// ---------------------------------------------------------------- ATIS

std::string AtisWeatherLogic::AtisToProtocol(const std::string& typed) {
    std::string out;
    // For example, "RWY:27\nWIND" becomes "RWY;27%&WIND".
    for (char c : typed) {
        if (c == '\n')
            out += "%&";  // a line break is CR LF on the wire
        else if (c == '\r')
            out += '%';
        else
            out += c == ':' ? ';' : c;
    }
    // The cut counts protocol characters, so each line break uses two of the 511.
    if (out.size() > static_cast<size_t>(kAtisMax))
        out.resize(kAtisMax);
    return out;
}

std::string AtisWeatherLogic::AtisToDisplay(const char* protocol) {
    std::string out;
    // A null pointer gives an empty display text.
    for (const char* p = protocol ? protocol : ""; *p; ++p) {
        // "%&" (CR LF), '%' alone and '&' alone are each one line break.
        if (*p == '%') {
            out += '\n';
            // For example, "A%&B" and "A%B" both display as "A\nB".
            if (p[1] == '&')
                ++p;
        } else if (*p == '&') {
            out += '\n';
        } else {
            out += *p;
        }
    }
    return out;
}

std::string AtisWeatherLogic::OnFirstShow(const char* iniPath) {
    LoadAtisSetting(iniPath);
    // The subscription is turned off in memory only; nothing is saved or sent here.
    g_bSubscribeClouds = 0;
    return AtisToDisplay(g_szAtis);
}

bool AtisWeatherLogic::SetThisAtis(const std::string& typed, const char* iniPath) {
    // snprintf cuts the protocol text to the size of g_szAtis.
    std::snprintf(g_szAtis, sizeof g_szAtis, "%s", AtisToProtocol(typed).c_str());
    const bool saved = SaveAtisSetting(iniPath);
    SendFormatted(m_outlet, "PA", [](char* out, size_t size) { return FormatAtisLine(out, size, g_szAtis); });
    // g_szAtis is already set when the node is asked to publish, so the node sends the new text.
    m_outlet.PublishAtisOnNode();
    return saved;
}

// ---------------------------------------------------------------- manual METAR

bool AtisWeatherLogic::SetLocalMetar(bool on) {
    // Switching on without the licence returns false and leaves g_bLocalMetarOn unchanged.
    if (on && !g_bSkillLocalMetar.load())
        return false;
    g_bLocalMetarOn = on ? 1 : 0;
    // Only switching off sends anything; switching on waits for "Set this METAR".
    if (!on)
        SendFormatted(m_outlet, "P", [](char* out, size_t size) { return FormatWeatherRevertLine(out, size); });
    return on;
}

bool AtisWeatherLogic::SetThisMetar(const std::string& typed) {
    if (!g_bSkillLocalMetar.load())
        return false;
    // A report is one line.
    std::string report = typed;
    std::replace_if(report.begin(), report.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    // A report that is blank after the line breaks are replaced changes nothing.
    if (IsBlankText(report.c_str()))
        return false;
    g_bLocalMetarOn = 1;
    SetManualOwnMetar(report);
    SendFormatted(m_outlet, "P", [](char* out, size_t size) {
        return FormatWeatherLine(out, size, g_szWeatherStation, g_szOwnMetar);
    });
    return true;
}

bool AtisWeatherLogic::TakeRealMetar(int code, const std::string& report) {
    // A station without a report is told apart from other failures, because only that case resets
    // the own METAR.
    if (code == kMetarNoReport) {
        // The station has none now: the own METAR says so; the box keeps
        // what it holds.
        SetNoOwnMetar();
        return false;
    }
    if (code != kMetarOk)
        return false;
    SetManualOwnMetar(report);
    return true;
}

// ---------------------------------------------------------------- clouds

bool AtisWeatherLogic::SetCloudSubscription(bool on, const char* iniPath) {
    g_bSubscribeClouds = on ? 1 : 0;
    const bool saved = SaveCloudsSetting(iniPath, g_bSubscribeClouds.load());
    SendFormatted(m_outlet, "P", [on](char* out, size_t size) { return FormatSubscribeCloudsLine(out, size, on); });
    return saved;
}

int AtisWeatherLogic::ClampCloudBand(const std::string& text) {
    // ReadInt's value is clamped, so "800" gives 1000 and "" gives 1000.
    return std::clamp(ReadInt(text.c_str()), kCloudBandMin, kCloudBandMax);
}

// ---------------------------------------------------------------- network

void WayAtisWeatherOutlet::SendToLiveWays(const char* line, const char* kinds) {
    ::SendToLiveWays(line, kinds, false);
}

void WayAtisWeatherOutlet::PublishAtisOnNode() {
    CZelSok* node = g_prurUzez.load();
    // With no node, or a node that is down, no job is set.
    if (!node || !node->IsConnected())
        return;
    // The state is set before the wake so that the woken node finds the publish job.
    node->SetState(kStatePublishAtis);
    node->Wake();
}
