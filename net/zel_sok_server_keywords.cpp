// The keyword handlers of the servers' lines (hub, node and ways tunnelled
// through the node; the dispatcher never lets them run on another way).
#include "net/zel_sok_keywords.h"

#include "common/diagnostics.h"
#include "common/display_helpers.h"
#include "common/main_log.h"
#include "common/messages.h"
#include "common/settings.h"
#include "net/line_rules.h"
#include "net/line_state.h"
#include "net/net_state.h"
#include "net/network_messages.h"
#include "net/server_messages.h"
#include "net/way_slots.h"
#include "net/zel_sok.h"
#include "platform/sockets.h"

#include <arpa/inet.h>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

namespace {

constexpr uint32_t kGrey = logcolour::kNormal;
constexpr uint32_t kRed = logcolour::kRed;
constexpr uint32_t kGreen = logcolour::kGreen;
constexpr uint32_t kBlue = logcolour::kBlue;
constexpr uint32_t kOrange = logcolour::kOrange;
constexpr uint32_t kPale = logcolour::kPale;

// A server's optional text field is shown when it is neither empty nor
// starts with a blank.
bool Shown(const std::string& text) { return !text.empty() && text[0] != ' '; }

// The host to connect to: this machine's loopback when the host is our own
// external address (the server runs here).
const char* LocalOr(const char* host) {
    // An empty external address never matches, so the host is used as given until one is known;
    // FirstMsg fills it from the server's first line when it is still empty.
    return g_szExternalAddress[0] && std::strcmp(host, g_szExternalAddress) == 0 ? "127.0.0.1" : host;
}

}  // namespace

// The UI's connect toggle, if registered, drops the connection from the user's side; it is skipped
// while g_bDetaching is set, which the detach state sets as it sends the leaving line itself.
void ReceivedLineHandler::SwitchConnectionOff() {
    g_bRadarOn = 1;
    if (!g_bDetaching && NetUi().connectToggle)
        NetUi().connectToggle();
}

// --- attach ------------------------------------------------------------------------

int ReceivedLineHandler::FirstMsg() {
    // A first line that does not parse is dropped before any state changes; only a good one resets
    // the watchdog and marks the way attached.
    FirstMsgLine line{};
    if (ParseFirstMsg(w_.Fields(), count_, line) != kLineOk)
        return kLineIgnored;

    ResetNodeWatchdog();
    PeerDotted(g_szServerAddress, sizeof g_szServerAddress);
    // The server's view of our address is taken only when none is known yet, and at most 63
    // characters of it.
    if (!g_szExternalAddress[0])
        std::snprintf(g_szExternalAddress, sizeof g_szExternalAddress, "%.63s", line.ownAddress);
    g_bAttached = 1;
    // Clears the attach timeout armed when the way connected (SwitchNode sets it to
    // kAttachTimeoutSeconds).
    w_.m_nAttachTimeout = 0;
    g_bPortClosed = 0;
    if (NetUi().onAttached)
        NetUi().onAttached();

    // Only the version parts present on the line overwrite the stored ones; a missing part keeps
    // its earlier value, so the check below can see old and new parts mixed.
    for (int i = 0; i < 3; ++i)
        if (line.hasVersion[i])
            g_nServerVersion[i] = line.version[i];
    const int version[3] = {g_nServerVersion[0].load(), g_nServerVersion[1].load(), g_nServerVersion[2].load()};

    // An old server gets the upgrade notice, the connect countdowns are reset and the connection
    // is switched off; m_bOldServer also makes Skills and the Print handlers ignore its later
    // lines.
    if (IsOldServerVersion(version)) {
        w_.m_bOldServer = 1;
        w_.LogSetColor(0, kRed);
        w_.LogNewLine("Please upgrade your ");
        w_.LogSetColor(0, kPale);
        w_.Log("KRN or RURUZEZ");
        w_.LogSetColor(0, kRed);
        w_.Log(" server to a recent version.");
        w_.PostLogNotify();
        ResetConnectCycleCountdowns();
        SwitchConnectionOff();
        return 0;
    }

    w_.m_bOldServer = 0;
    // The banner goes straight to the main log: what this way logged before
    // is handed over first, so the order holds.
    w_.PostLogNotify();
    ShowConnectedBanner();
    if (Shown(line.serverName)) {
        w_.LogSetColor(0, kGrey);
        w_.LogNewLine("Your server is : ");
        w_.LogSetColor(1, kBlue);
        w_.Log("%s", line.serverName.c_str());
    }
    if (Shown(line.comments)) {
        w_.LogSetColor(0, kGrey);
        w_.LogNewLine("Server comments : ");
        w_.LogSetColor(0, kBlue);
        w_.Log("%s", line.comments.c_str());
    }
    w_.PostLogNotify();
    return 0;
}

// A keep-alive line does nothing but reset the node watchdog.
int ReceivedLineHandler::Alive() {
    ResetNodeWatchdog();
    return 0;
}

int ReceivedLineHandler::TcpClosed() {
    int port = 0;
    const int parsed = ParseTcpClosed(w_.Fields(), count_, port);
    // Any result other than kLineOk goes back to the dispatcher unchanged, with no flag set.
    if (parsed != kLineOk)
        return parsed;
    // The closed-port flag is set before the way is closed and the radar is asked to close.
    g_bPortClosed = 1;
    w_.LogSetColor(0, kRed);
    w_.LogNewLine("The server has refused your connection because your TCP port %d is closed.", port);
    ResetNodeWatchdog();
    w_.m_nAttachTimeout = 0;
    w_.PostClose();
    PostToMainWindow(msg::WM_CLOSE_RADAR);
    return 0;
}

int ReceivedLineHandler::TcpClosedAccepted() {
    // Any line with at least one field marks the port closed; the field's value is not read.
    if (Has(1))
        g_bPortClosed = 1;
    return 0;
}

int ReceivedLineHandler::TcpTest() {
    // The pause runs on this way's own thread, holding it before the close.
    w_.Sleep(kPortTestPauseMs);
    w_.m_nAttachTimeout = 0;
    w_.PostClose();
    return 0;
}

int ReceivedLineHandler::MembersInRange() {
    if (!Has(1))
        return kLineIgnored;
    // NODES stores the list and keyword for kStateHandOverNodeList, which passes them to
    // ConnectMembersInRange later, and closes this way; any other keyword connects the listed
    // members at once from this way.
    const char* keyword = Keyword();
    const char* list = Field(1);
    if (std::strcmp(keyword, "NODES") == 0) {
        w_.LogSetColor(1, kGreen);
        w_.Log("OK.");
        // A list longer than g_szNodesList is cut short by snprintf.
        std::snprintf(g_szNodesList, sizeof g_szNodesList, "%s", list);
        std::snprintf(g_szNodesKeyword, sizeof g_szNodesKeyword, "%s", keyword);
        g_bNodesListReceived = 1;
        w_.m_nAttachTimeout = 0;
        w_.PostClose();
        return 0;
    }
    w_.ConnectMembersInRange(list, keyword);
    return 0;
}

// --- the servers' orders --------------------------------------------------------

int ReceivedLineHandler::Shutdown() {
    // The notice is logged only in debug mode, but the program ends either way.
    if (DebugLogOn()) {
        w_.LogSetColor(0, kRed);
        w_.LogNewLine("Received Shutdown Command. Leaving...");
    }
    w_.PostLogNotify();
    EndProgram(kShutdownExitCode);
    return 0;
}

int ReceivedLineHandler::InUse() {
    w_.LogSetColor(0, kRed);
    // CALLSIGN_IN_USE gets the callsign text; every other keyword routed here gets the login text.
    if (std::strcmp(Keyword(), "CALLSIGN_IN_USE") == 0)
        w_.LogNewLine("This callsign is already in use, please change it or set OBSERVER mode, and connect again.");
    else
        w_.LogNewLine("This login is already in use, please use another one and connect again.");
    w_.PostLogNotify();
    SwitchConnectionOff();
    return 0;
}

int ReceivedLineHandler::SwitchNode() {
    SwitchNodeLine line{};
    const int parsed = ParseSwitchNode(w_.Fields(), count_, line);
    // Only an abnormal packet is logged, with the way, the sender and the raw line; other parse
    // failures are returned silently.
    if (parsed == kLineAbnormal) {
        w_.LogSetColor(0, kRed);
        w_.LogNewLine("Way %d : ABNORMAL PACKET RECEIVED FROM %s : %s", w_.m_nWay, address_, w_.m_pszLine);
        return parsed;
    }
    if (parsed != kLineOk)
        return parsed;

    w_.LogSetColor(0, kGrey);
    w_.LogNewLine("Switching to server %s ", line.name);
    // The leaving line goes out on the old connection before it closes
    // (closing empties the send ring).
    w_.SendLine(FormatAtcPresence(false));
    w_.SendBufferedData();
    w_.Sleep(kNodeSwitchPauseMs);
    w_.CloseDelayed();

    // The same way object connects to the new server, through loopback when its address is our
    // own; on failure the way is closed and the handler still returns 0.
    if (w_.ConnectWay(LocalOr(line.address), line.port) != 0) {
        w_.LogSetColor(1, kRed);
        w_.Log("Failed.");
        w_.PostClose();
        return 0;
    }
    w_.LogSetColor(1, kGreen);
    w_.Log("OK.");
    // The joining line goes out on the new connection, and the attach timeout is armed again until
    // the new server's first line clears it in FirstMsg.
    w_.SendLine(FormatAtcPresence(true));
    w_.SetState(kStateIdle);
    w_.m_nAttachTimeout = kAttachTimeoutSeconds;
    return 0;
}

// Ends like an old server in FirstMsg: countdowns reset, then the connection switched off.
int ReceivedLineHandler::NoReconnect() {
    w_.PostLogNotify();
    ResetConnectCycleCountdowns();
    SwitchConnectionOff();
    return 0;
}

int ReceivedLineHandler::ReconnectNow() {
    SwitchConnectionOff();
    // The reconnect countdown is armed after the switch-off, starting at 8.
    g_nReconnectCountdown = 8;
    return 0;
}

// The line is accepted and nothing is done.
int ReceivedLineHandler::NodeOff() { return 0; }

// --- texts ---------------------------------------------------------------------------

int ReceivedLineHandler::ServerText() {
    std::string text;
    const int parsed = ParseServerTextMsg(w_.Fields(), count_, text);
    if (parsed != kLineOk)
        return parsed;
    ShowServerTextMessage(text.c_str());
    return 0;
}

int ReceivedLineHandler::Broadcast() {
    BroadcastLine line{};
    const int parsed = ParseGlobalBroadcast(w_.Fields(), count_, line);
    if (parsed != kLineOk)
        return parsed;
    ShowBroadcastMessage(line.sender, line.text.c_str());
    return 0;
}

// --- rank and licences -------------------------------------------------------------

int ReceivedLineHandler::Rank() {
    if (!Has(1))
        return kLineIgnored;
    // The rank is stored from field 1 even if the full line fails to parse; the cast keeps the low
    // byte, so 300 becomes 44.
    g_cRank = static_cast<uint8_t>(ReadInt(Field(1)));
    RankLine line{};
    // A line that does not parse, or has observer 0, ends here with only the rank changed.
    if (ParseRank(w_.Fields(), count_, line) != kLineOk || line.observer == 0)
        return 0;
    // The observer number is appended to the position suffix, then the UI shows the new callsign
    // and title.
    AppendNumberToSuffix(g_szPositionSuffix, sizeof g_szPositionSuffix, line.suffixNumber);
    g_bObserverMode = 1;
    if (NetUi().updateMainSetupCallsign)
        NetUi().updateMainSetupCallsign();
    if (NetUi().refreshTitle)
        NetUi().refreshTitle();
    return 0;
}

int ReceivedLineHandler::Skills() {
    if (w_.m_bOldServer)
        return 0;
    SkillsLine line;
    const int parsed = ParseSkills(w_.Fields(), count_, line);
    if (parsed != kLineOk)
        return parsed;
    w_.LogSetColor(1, kGrey);
    w_.LogNewLine("Your Licenses & skills :");
    // Only known skills are printed; an unknown one leaves just the separator. The local METAR
    // flag follows the last skill: each other skill clears it and turns local METAR off, so A,
    // LOCAL_METAR, B ends with it off.
    for (const std::string& skill : line.skills) {
        if (IsKnownSkill(skill.c_str())) {
            w_.LogSetColor(1, kOrange);
            w_.Log("%s", skill.c_str());
        }
        w_.LogSetColor(0, kGreen);
        w_.Log(" - ");
        if (skill == "LOCAL_METAR") {
            g_bSkillLocalMetar = 1;
        } else {
            g_bSkillLocalMetar = 0;
            g_bLocalMetarOn = 0;
        }
        if (NetUi().resetLocalMetarState)
            NetUi().resetLocalMetarState();
    }
    w_.PostLogNotify();
    return 0;
}

// --- the radar -------------------------------------------------------------------------

int ReceivedLineHandler::DrawPoint() {
    DrawPointLine line{};
    // The parse result is not checked: only the coordinates present update the stored point, so a
    // partial line moves one of them.
    ParseDrawPoint(w_.Fields(), count_, line);
    if (line.hasLatitude)
        g_dDrawPointLat = line.latitude;
    if (line.hasLongitude)
        g_dDrawPointLon = line.longitude;
    // The radar reads the point from g_dDrawPointLat / g_dDrawPointLon.
    const platform::ThreadId radar = g_idMainRadarThread.load();
    // No message is posted before the radar thread exists (id 0) or while closing.
    if (radar != 0 && !g_bClosing)
        platform::PostThreadMessage(radar, msg::WM_RADAR_FORWARD_BEHAVIOUR);
    return 0;
}

// --- the server's own log output ----------------------------------------------------

int ReceivedLineHandler::PrintAttribute() {
    if (w_.m_bOldServer)
        return 0;
    PrintAttributeLine line{};
    const int parsed = ParsePrintAttribute(w_.Fields(), count_, line);
    if (parsed != kLineOk)
        return parsed;
    // The bold flag becomes LogSetColor's first argument, the 0 or 1 the handlers above pass.
    w_.LogSetColor(static_cast<uint32_t>(line.bold), line.colour);
    w_.PostLogNotify();
    return 0;
}

int ReceivedLineHandler::PrintClear() {
    if (w_.m_bOldServer)
        return 0;
    w_.LogMark();
    w_.PostLogNotify();
    return 0;
}

int ReceivedLineHandler::PrintText() {
    if (w_.m_bOldServer)
        return 0;
    std::string text;
    const int parsed = ParsePrintText(w_.Fields(), count_, text);
    if (parsed != kLineOk)
        return parsed;
    // Taken as text, never as a format.
    w_.LogLine("%s\r\n", text.c_str());
    return 0;
}

// --- the test stream -------------------------------------------------------------------

int ReceivedLineHandler::TestStream() {
    TestStreamLine line{};
    const int parsed = ParseTestStream(w_.Fields(), count_, line);
    if (parsed != kLineOk)
        return parsed;
    // Only a block is started here; the compressed bytes come later and TestStreamZip finishes
    // them. Any start result other than kBlockStarted goes back to the dispatcher with nothing
    // logged.
    const int started = w_.Assembler().BeginBlock("G2S_TEST", line.compressedLength, line.checksum, kTestStreamSize);
    if (started != LineAssembler::kBlockStarted)
        return started;
    w_.LogSetColor(0, kGrey);
    w_.LogNewLine("Receiving compressed stream of %d bytes", static_cast<int>(line.compressedLength));
    return 0;
}

int ReceivedLineHandler::TestStreamZip() {
    LineAssembler& assembler = w_.Assembler();
    const uint8_t* data = assembler.BlockData();
    // The block is decompressed only when data arrived and the pending keyword is G2S_TEST_ZIP; it
    // is freed in every case.
    if (data && std::strcmp(assembler.PendingKeyword(), "G2S_TEST_ZIP") == 0) {
        // Zero-filled, one byte beyond kTestStreamSize, so it can be logged with %s.
        uint8_t text[kTestStreamSize + 1] = {};
        int produced = 0;
        const int result =
            DecompressBuffer(text, static_cast<int>(assembler.BlockSize()), data, kTestStreamSize, &produced);
        // A shorter text than the buffer holds is a good stream too.
        if (result == 0 || result == -2) {
            w_.LogSetColor(1, kGreen);
            w_.LogNewLine("Decompressed %s : Unzipped %d", reinterpret_cast<const char*>(text), produced);
        }
    }
    assembler.FreeBlock();
    return 0;
}

// --- tunnels ------------------------------------------------------------------------------

int ReceivedLineHandler::TunnelConnectMe() {
    TunnelConnectMeLine line{};
    const int parsed = ParseTunnelConnectMe(w_.Fields(), count_, line);
    if (parsed != kLineOk)
        return parsed;

    // A callsign already served by a way is not connected twice; only the old way's number is
    // logged, in debug mode.
    const int served = FindWayByCallsign(line.callsign);
    if (served >= 0) {
        if (DebugLogOn()) {
            w_.LogSetColor(0, kRed);
            w_.LogNewLine("\tWay %d, OLDTUN = %d.\r\n", w_.m_nWay, served);
        }
        return 0;
    }
    CopyField(w_.m_szTunnelTarget, line.callsign);

    // The new way is reached through the node: without a node connection
    // there is nothing to connect to, and no way is taken.
    char host[CSoketK::kHostNameSize] = "";
    uint16_t port = 0;
    {
        // The node object is retired by the UI thread under this lock.
        std::lock_guard<PeerTableLock> lock(g_csPeerTable);
        // Host and port are copied out under the lock, so nothing of the node is used after it is
        // released.
        CZelSok* node = g_prurUzez.load();
        if (!node || !node->IsConnected() || CSoketK::GetServerHostPort(node, host, sizeof host, &port) != 0)
            return kNoNodeConnection;
    }
    char target[CSoketK::kHostNameSize];
    std::snprintf(target, sizeof target, "%s", LocalOr(host));
    uint32_t targetAddress = 0;
    // A host that does not resolve leaves address 0 in the peer record; the start job still
    // connects to it by name.
    if (platform::ResolveIpv4(target, &targetAddress) != 0)
        targetAddress = 0;

    // What the start job needs is copied into locals, captured by value, because the job runs
    // later on the new way's thread.
    const std::string ack = FormatTunnelConnectMeAck(line.numbers);
    const bool debug = DebugLogOn();
    const std::string targetHost = target;

    // The new way connects on its own thread, first thing: only the owning
    // thread uses a connection's socket.  It stops at a failure: the way
    // closes and its record is cleared.
    const int way = GetFreeLinkSlotIndex(kSlotOutgoing, [&](int newWay, CZelSok& zelsok) {
        char guest[32];
        std::snprintf(guest, sizeof guest, "GUEST BLIND %d", g_nGuestAtcCounter.fetch_add(1));
        PeerRecord& rec = g_peerTable[newWay];
        rec.address = targetAddress;
        CopyField(rec.callsign, guest);
        rec.kind = 'A';
        rec.controllerAnswered = 0;
        zelsok.SetTunnelled(true);
        zelsok.SetStartJob([targetHost, port, ack, debug](CZelSok& self) {
            if (self.ConnectWay(targetHost.c_str(), port) != 0) {
                if (debug) {
                    self.LogSetColor(1, kRed);
                    self.Log("Failed !");
                }
                self.PostClose();
                platform::PostThreadMessage(self.Id(), msg::WM_CLEAR_PEER_RECORD);
                self.PostLogNotify();
                return;
            }
            if (debug) {
                self.LogSetColor(1, kGreen);
                self.Log("OK.");
            }
            self.SendLine(ack);
            self.PostLogNotify();
        });
    });
    // -1 means no free slot; other negative values are returned to the dispatcher.
    if (way == -1) {
        w_.LogSetColor(1, kRed);
        w_.LogNewLine("No sockets available to connect a new ATC ! ");
        return 0;
    }
    if (way < 0)
        return way;  // the way could not be made (logged by the slot search)
    if (debug) {
        w_.LogSetColor(0, kGrey);
        w_.LogNewLine("Member in range, connecting ...");
    }
    // The way is woken under the lock and only while its record still holds a connection.
    std::lock_guard<PeerTableLock> lock(g_csPeerTable);
    if (CZelSok* zelsok = g_peerTable[way].connection)
        zelsok->Wake();
    return 0;
}
