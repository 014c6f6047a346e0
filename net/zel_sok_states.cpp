// The hub and node ways' one-shot jobs, run once per idle pass: connect to
// the hub, detach or keep alive, hand the node list over, publish the ATIS.
#include "common/diagnostics.h"
#include "common/main_log.h"
#include "common/messages.h"
#include "common/settings.h"
#include "net/controller_messages.h"
#include "net/net_state.h"
#include "net/server_messages.h"
#include "net/zel_sok.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr uint32_t kPlain = logcolour::kNormal;
constexpr uint32_t kGreen = logcolour::kGreen;
constexpr uint32_t kRed = logcolour::kRed;

}  // namespace

// Runs the current state's job once. Each job returns the state to kStateIdle, except a failed hub
// connect and a dead connection while detaching, which leave it as it is for the way's end.
void CZelSok::RunConnectionState() {
    switch (m_nState.load()) {
    case kStateConnectHub: {
        // Attach flags and addresses from an earlier connection are cleared before the new hub
        // connect.
        g_bAttached = 0;
        g_szServerAddress[0] = 0;
        g_bNodesListReceived = 0;
        g_szHubAddress[0] = 0;

        LogSetColor(0, kPlain);
        if (DebugLogOn())
            LogNewLine("Hubs IPs list is %s", g_szHubList);
        else
            LogNewLine("Hubs IP list loaded ...");

        // Only the first entry of the list is used: "address[:port]".
        char entry[64];
        // Only the first colon splits address and port: "h:7000,x" gives address "h" and port 7000
        // (strtol stops at the comma); a port that is missing or outside 1..65535 leaves
        // g_wHubPort as it was.
        std::snprintf(entry, sizeof entry, "%.63s", g_szHubList);
        if (char* colon = std::strchr(entry, ':')) {
            *colon = 0;
            const long port = std::strtol(colon + 1, nullptr, 10);
            if (port > 0 && port <= 65535)
                g_wHubPort = static_cast<uint16_t>(port);
        }
        std::snprintf(g_szHubAddress, sizeof g_szHubAddress, "%s", entry);
        const int hubPort = g_wHubPort.load();

        LogSetColor(1, kGreen);
        if (DebugLogOn())
            Log("  Found %s:%d", g_szHubAddress, hubPort);
        else
            Log(" OK.");

        const char* host = g_szHubAddress;
        const char* label = " ";
        bool announced = false;
        // A direct list skips the loopback check; otherwise a hub address containing our external
        // address as a substring is reached through 127.0.0.1.
        if (g_bDirectHubList) {
            label = " (DIRECT) ";
        } else if (g_szExternalAddress[0] && std::strstr(g_szHubAddress, g_szExternalAddress)) {
            // The hub runs on this machine.
            host = "127.0.0.1";
            LogSetColor(0, kPlain);
            if (DebugLogOn())
                Log(" Connect looping at %s:%d ...", host, hubPort);
            else
                Log(" Connecting to Hub ...");
            announced = true;
        }
        if (!announced) {
            LogSetColor(0, kPlain);
            if (DebugLogOn())
                LogNewLine(" Connecting to Hub %s at %s:%d ...", label, host, hubPort);
            else
                LogNewLine(" Connecting to Hub %s...", label);
        }
        // The text shows before the connect blocks.
        if (g_bClosing)
            m_logRing.Empty();
        else
            PostLogNotify();

        char chosenHost[64];
        // The host actually connected to, loopback or not, is what gets recorded as the server
        // address below.
        std::snprintf(chosenHost, sizeof chosenHost, "%s", host);
        if (Connect(chosenHost, static_cast<uint16_t>(hubPort)) == 0) {
            LogSetColor(1, kGreen);
            Log("OK.");
            std::snprintf(g_szServerAddress, sizeof g_szServerAddress, "%s", chosenHost);
            m_nCloseCountdown = 90;
            m_nNodesRequestCountdown = 2;
            m_nState = kStateIdle;
        } else {
            // The state stays until the way has ended; its end arms the
            // reconnect.
            LogSetColor(1, kRed);
            Log(" Failed.");
            PostClose();
        }
        PostLogNotify();
        break;
    }

    case kStateDetachOrKeepAlive:
        // Detaching is announced only when keep-alive is off and the way is attached.
        if (!m_bKeepAlive && g_bAttached) {
            if (NetUi().setConnectButtonText)
                NetUi().setConnectButtonText("DETACHING");
            LogSetColor(0, kPlain);
            LogNewLine("   Detaching this ATC from the network...");
            g_bDetaching = 1;
        }
        if (!IsConnected()) {
            PostClose();
            break;  // the state stays as it is
        }
        // A detach sends the leaving line only if attached, then closes after a countdown of 4;
        // keep-alive sends an A2S line instead.
        if (!m_bKeepAlive) {
            if (g_bAttached)
                SendLine(FormatAtcPresence(false));
            m_nCloseCountdown = 4;
        } else {
            SendLine(FormatA2S());
        }
        m_nState = kStateIdle;
        PostLogNotify();
        break;

    case kStateHandOverNodeList:
        // The list handed over is the one MembersInRange stored on a NODES line.
        g_bAttached = 0;
        m_nState = kStateIdle;
        ConnectMembersInRange(g_szNodesList, g_szNodesKeyword);
        PostLogNotify();
        break;

    case kStatePublishAtis:
        if (!IsConnected()) {
            PostClose();
        } else {
            char line[kCtlLineBufferSize];
            // The ATIS line is sent only when FormatAtisLine returns a positive length; the state
            // goes back to idle whether it was sent or not.
            if (FormatAtisLine(line, sizeof line, g_szAtis) > 0)
                SendLine(line);
        }
        m_nState = kStateIdle;
        break;

    default:
        break;
    }
}
