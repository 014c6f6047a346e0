// Connecting to the members the servers list as near ("NEAREST": reached
// directly, "BNEAREST": reached through the node), and attaching the node
// way to the first listed node that answers ("NODES").
//
// The server way that got the list only claims a slot per member and sets
// up its record; each new way connects, sends its first lines and names its
// guest on its own thread, so a long list never holds the server way up.
#include "common/diagnostics.h"
#include "common/display_helpers.h"
#include "common/main_log.h"
#include "common/messages.h"
#include "common/peer_record.h"
#include "common/settings.h"
#include "net/line_state.h"
#include "net/net_state.h"
#include "net/peer_messages.h"
#include "net/protocol_fields.h"
#include "net/server_messages.h"
#include "net/way_slots.h"
#include "net/zel_sok.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

namespace {

constexpr uint32_t kGrey = logcolour::kNormal;
constexpr uint32_t kGreen = logcolour::kGreen;
constexpr uint32_t kRed = logcolour::kRed;

// Pause before each of the first lines on a new member way, milliseconds.
constexpr int kFirstLinePauseMs = 888;

// What a new member way does on its own thread.
struct MemberConnectPlan {
    char kind = 0;             // 'P' or 'A'
    bool throughNode = false;  // "BNEAREST"
    std::string target;        // where to connect
    uint16_t targetPort = 0;
    std::string dotted;        // the member's own address and port
    uint16_t memberPort = 0;
    std::string presence;      // "A2P_ON" or "A2A_ON"
};

// "127.0.0.1" when `host` is the address the server sees us at.
std::string LocalIfExternal(const char* host) {
    if (g_szExternalAddress[0] && std::strcmp(host, g_szExternalAddress) == 0)
        return "127.0.0.1";
    return host;
}

// The guest name of a member whose presence has not come yet, cut to the
// callsign field.
void NameGuest(PeerRecord& record, const MemberConnectPlan& plan) {
    char name[96];
    if (plan.kind == 'P') {
        const int number = g_nGuestPilotCounter.fetch_add(1);
        if (plan.throughNode)
            std::snprintf(name, sizeof name, "BLIND %s %d ( %s )", "GUEST PILOT", number, plan.dotted.c_str());
        else
            std::snprintf(name, sizeof name, "%s %d ( %s )", "GUEST PILOT", number, plan.dotted.c_str());
    } else {
        const int number = g_nGuestAtcCounter.fetch_add(1);
        if (plan.throughNode)
            std::snprintf(name, sizeof name, "GUEST BLIND ATC %d", number);
        else
            std::snprintf(name, sizeof name, "GUEST ATC %d", number);
    }
    CopyField(record.callsign, name);
}

// The nodes of a "NODES" list, in order, until one answers.  Each listed
// pair is one attempt: when the hub's address and port stand in for a node
// listed elsewhere, the next attempt is the next pair.
void AttachToFirstNode(CZelSok& way, const MemberList& nodes) {
    for (int i = 0; i < nodes.count; ++i) {
        // A shut-down does not wait for the rest of a long list.
        if (g_bClosing)
            return;
        const ListedAddress& node = nodes.entries[i];
        char address[64];
        uint16_t port = 0;
        if (std::strcmp(node.dotted, g_szHubAddress) == 0) {
            std::snprintf(address, sizeof address, "%s", node.dotted);
            port = node.port;
        } else {
            std::snprintf(address, sizeof address, "%s", g_szHubAddress[0] ? g_szHubAddress : node.dotted);
            port = g_wHubPort.load();
        }

        way.LogSetColor(0, kGrey);
        way.LogNewLine("   Attaching this ATC to ZELMOR network : ");
        if (!address[0] || port == 0) {
            way.LogSetColor(0, kRed);
            way.Log("Node IP or Node port expected / %s:%d.", address, static_cast<int>(port));
            continue;
        }

        const std::string target = LocalIfExternal(address);
        way.LogSetColor(0, kGrey);
        if (DebugLogOn())
            way.Log("Connecting to node at %s:%d ...", target.c_str(), static_cast<int>(port));
        else
            way.Log("Connecting to node ...");
        way.PostLogNotify();  // shown before the connect waits

        if (way.Connect(target.c_str(), port) != 0) {
            way.LogSetColor(1, kRed);
            way.Log("Failed.");
            way.PostLogNotify();
            continue;
        }
        way.LogSetColor(1, kGreen);
        way.Log("OK.");
        way.SendLine(FormatAtcPresence(true));
        way.SetState(kStateIdle);
        way.m_nAttachTimeout = 90;
        way.PostLogNotify();
        return;
    }
}

}  // namespace

void CZelSok::ConnectMembersInRange(const char* list, const char* keyword) {
    if (!list || !keyword)
        return;
    MemberList members;
    if (ParseMemberList(list, members) != kLineOk)
        return;

    if (members.kind == 'N') {
        if (std::strcmp(keyword, "NODES") == 0)
            AttachToFirstNode(*this, members);
        return;
    }

    const bool direct = std::strcmp(keyword, "NEAREST") == 0;
    const bool throughNode = std::strcmp(keyword, "BNEAREST") == 0;
    if (!direct && !throughNode)
        return;
    const char kind = members.kind;
    const std::string presence = kind == 'P' ? FormatA2POn(g_cRank) : FormatA2AOn(g_cRank);

    for (int i = 0; i < members.count; ++i) {
        const ListedAddress& member = members.entries[i];
        MemberConnectPlan plan;
        plan.kind = kind;
        plan.throughNode = throughNode;
        plan.dotted = member.dotted;
        plan.memberPort = member.port;
        plan.presence = presence;

        int way = -1;
        {
            // The check and the claim under one lock: two lists handled at
            // once (hub and node) never open two ways to one member.
            std::lock_guard<PeerTableLock> lock(g_csPeerTable);
            if (FindPeerByAddress(kind, member.address, member.port) >= 0)
                continue;
            if (throughNode) {
                // Without a node there is nobody to carry the ways: the
                // whole list is given up before any slot is taken.
                const CZelSok* node = g_prurUzez.load();
                char host[kHostNameSize] = "";
                uint16_t nodePort = 0;
                if (!node || GetServerHostPort(node, host, sizeof host, &nodePort) != 0)
                    return;
                plan.target = LocalIfExternal(host);
                plan.targetPort = nodePort;
            } else {
                plan.target = LocalIfExternal(member.dotted);
                plan.targetPort = member.port;
            }

            way = GetFreeLinkSlotIndex(kSlotOutgoing, [&](int w, CZelSok& zelsok) {
                PeerRecord& record = g_peerTable[w];
                record.address = member.address;
                record.kind = kind;
                record.controllerAnswered = 0;
                record.port = member.port;
                zelsok.SetStartJob([plan](CZelSok& self) {
                    // Steps on the new way's own thread, in this order:
                    // connect, the tunnel request (through the node), the
                    // presence line, the wake-up, the guest name.
                    const bool pilot = plan.kind == 'P';
                    if (DebugLogOn()) {
                        self.LogSetColor(0, kGrey);
                        if (plan.throughNode)
                            self.LogNewLine(pilot ? "A Pilot is in range, connecting at %s:%d ..."
                                                  : "An ATC is in range, connecting at %s:%d ...",
                                            plan.dotted.c_str(), static_cast<int>(plan.memberPort));
                        else
                            self.LogNewLine(pilot ? "Pilot in range, connecting at %s:%d ..."
                                                  : "ATC in range, connecting at %s:%d ...",
                                            plan.dotted.c_str(), static_cast<int>(plan.memberPort));
                    }
                    if (self.Connect(plan.target.c_str(), plan.targetPort) != 0) {
                        if (DebugLogOn()) {
                            self.LogSetColor(1, kRed);
                            self.Log("Failed !");
                        }
                        // The record is cleared after the guest name below:
                        // both messages are handled once this job is done.
                        self.PostClose();
                        platform::PostThreadMessage(self.Id(), msg::WM_CLEAR_PEER_RECORD);
                    } else {
                        if (plan.throughNode) {
                            self.Sleep(kFirstLinePauseMs);
                            self.SendLine(FormatTunnelConnect(plan.dotted.c_str(), plan.memberPort));
                        }
                        self.Sleep(kFirstLinePauseMs);
                        self.SendLine(plan.presence);
                    }
                    self.Wake();
                    {
                        std::lock_guard<PeerTableLock> guard(g_csPeerTable);
                        NameGuest(*self.Record(), plan);
                    }
                    self.SetTunnelled(plan.throughNode);
                    self.PostLogNotify();
                });
            });
        }
        if (way < 0) {
            LogSetColor(1, kRed);
            LogNewLine(kind == 'P' ? "No sockets available to connect a new Pilot !"
                                   : "No sockets available to connect a new ATC ! ");
            PostLogNotify();
        }
    }
}
