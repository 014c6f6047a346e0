// The keyword handlers of received lines: the table, the dispatcher and the
// lines of pilots' and controllers' clients.  The servers' lines are in
// zel_sok_server_keywords.cpp.
#include "net/zel_sok_keywords.h"

#include "common/diagnostics.h"
#include "common/display_helpers.h"
#include "common/main_log.h"
#include "common/messages.h"
#include "common/settings.h"
#include "net/controller_messages.h"
#include "net/line_rules.h"
#include "net/line_state.h"
#include "net/net_state.h"
#include "net/network_messages.h"
#include "net/peer_messages.h"
#include "net/protocol_fields.h"
#include "net/zel_sok.h"

#include <arpa/inet.h>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <strings.h>
#include <vector>

namespace {

constexpr uint32_t kGrey = logcolour::kNormal;
constexpr uint32_t kRed = logcolour::kRed;
constexpr uint32_t kPale = logcolour::kPale;

// The first table record, from way 0 upward, of a pilot whose callsign
// equals `callsign` ignoring case and whose connection exists and is
// connected; -1 when none.  The caller holds g_csPeerTable.
int FindConnectedPilot(const char* callsign) {
    for (int w = 0; w < MAX_WAYS; ++w) {
        const PeerRecord& r = g_peerTable[w];
        if (r.kind == 'P' && r.connection && r.connection->IsConnected() &&
            strcasecmp(r.callsign, callsign) == 0)
            return w;
    }
    return -1;
}

// True when the table record of `way` still belongs to this connection and
// to a peer that has introduced itself: a record written back after it was
// retired would come back to life.  The caller holds g_csPeerTable.
bool RecordStillOurs(int way, const CZelSok* connection, const char* callsign) {
    const PeerRecord& r = g_peerTable[way];
    return IsRecordInUse(r) && r.connection == connection && std::strcmp(r.callsign, callsign) == 0;
}

}  // namespace

// One handler object is built per line and dropped on return; it holds references to this way's
// fields and line, so it must not outlive the call.
int CZelSok::DispatchKeyword(int count, const char* address) {
    ReceivedLineHandler handler(*this, count, address);
    return handler.Dispatch();
}

// Lookup is by exact, case-sensitive equality, so a short keyword such as "P2A" never catches
// "P2A_ON". NEAREST, BNEAREST and NODES share one handler, as do the two IN_USE keywords. The
// third field marks keywords honoured on server ways only.
const ReceivedLineHandler::Entry ReceivedLineHandler::kTable[] = {
    {"P2A_TCP_CLOSED", &ReceivedLineHandler::PilotTcpClosed, false},
    {"P2A_OFF", &ReceivedLineHandler::PilotOff, false},
    {"P2A_ON", &ReceivedLineHandler::PilotOn, false},
    {"P2A", &ReceivedLineHandler::PilotPosition, false},
    {"P2A_ONE_CLOUDS_LAYER", &ReceivedLineHandler::OneCloudLayer, false},
    {"P2A_ONE_CLOUDS_LAYER_ZIP", &ReceivedLineHandler::OneCloudLayerZip, false},
    {"P2A_CLOUDS", &ReceivedLineHandler::Clouds, false},
    {"P2A_CLOUDS_ZIP", &ReceivedLineHandler::CloudsZip, false},
    {"A2A_ON", &ReceivedLineHandler::AtcOn, false},
    {"A2A_OFF", &ReceivedLineHandler::AtcOff, false},
    {"A2A", &ReceivedLineHandler::AtcKeepAlive, false},
    {"A2X_ATIS", &ReceivedLineHandler::AtcAtis, false},
    {"P2A_FSTRIP_SET", &ReceivedLineHandler::FlightStripSet, false},
    {"P2A_FSTRIP_CLR", &ReceivedLineHandler::FlightStripClear, false},
    {"P2X_FP", &ReceivedLineHandler::FiledFlightPlan, false},
    {"FIRST_MSG", &ReceivedLineHandler::FirstMsg, true},
    {"ALIVE", &ReceivedLineHandler::Alive, true},
    {"TCP_CLOSED", &ReceivedLineHandler::TcpClosed, true},
    {"TCP_CLOSED_ACCEPTED", &ReceivedLineHandler::TcpClosedAccepted, true},
    {"TCP_TEST", &ReceivedLineHandler::TcpTest, true},
    {"NEAREST", &ReceivedLineHandler::MembersInRange, true},
    {"BNEAREST", &ReceivedLineHandler::MembersInRange, true},
    {"NODES", &ReceivedLineHandler::MembersInRange, true},
    {"SHUTDOWN", &ReceivedLineHandler::Shutdown, true},
    {"CALLSIGN_IN_USE", &ReceivedLineHandler::InUse, true},
    {"LOGIN_IN_USE", &ReceivedLineHandler::InUse, true},
    {"SWITCH_NODE", &ReceivedLineHandler::SwitchNode, true},
    {"S2X_TEXT_MSG", &ReceivedLineHandler::ServerText, true},
    {"P2X_ON_AIR", &ReceivedLineHandler::OnAir, false},
    {"PRIV_MSG", &ReceivedLineHandler::PrivateText, false},
    {"GBROADCAST", &ReceivedLineHandler::Broadcast, true},
    {"RANK", &ReceivedLineHandler::Rank, true},
    {"SKILLS", &ReceivedLineHandler::Skills, true},
    {"NO_RECONNECT", &ReceivedLineHandler::NoReconnect, true},
    {"RECONNECT_NOW", &ReceivedLineHandler::ReconnectNow, true},
    {"NODE_OFF", &ReceivedLineHandler::NodeOff, true},
    {"DRAW_POINT", &ReceivedLineHandler::DrawPoint, true},
    {"PRN_ATTRIB", &ReceivedLineHandler::PrintAttribute, true},
    {"PRN_CLS", &ReceivedLineHandler::PrintClear, true},
    {"PRN_PRINT", &ReceivedLineHandler::PrintText, true},
    {"G2S_TEST", &ReceivedLineHandler::TestStream, true},
    {"G2S_TEST_ZIP", &ReceivedLineHandler::TestStreamZip, true},
    {"TUNN_CONNECTED", &ReceivedLineHandler::TunnelConnected, false},
    {"TUNN_CONNECTME", &ReceivedLineHandler::TunnelConnectMe, true},
};

ReceivedLineHandler::ReceivedLineHandler(CZelSok& way, int count, const char* address)
    : w_(way), count_(count), address_(address ? address : "") {}

// The first exact match decides: a server-only keyword on a non-server way returns kNotOnThisWay
// without running its handler. An unknown keyword is logged only in debug mode and returns
// kFloodPacket; nothing is sent back.
int ReceivedLineHandler::Dispatch() {
    const char* keyword = Keyword();
    for (const Entry& e : kTable) {
        if (std::strcmp(keyword, e.keyword) != 0)
            continue;
        if (e.serverOnly && !IsServerWay())
            return kNotOnThisWay;
        return (this->*e.handler)();
    }
    if (DebugLogOn()) {
        w_.LogSetColor(0, kRed);
        w_.LogNewLine("Way %d : FLOOD PACKET RECEIVED FROM %s : %s", w_.m_nWay, address_, w_.m_pszLine);
    }
    return kFloodPacket;
}

// --- helpers -------------------------------------------------------------------

// The hub and the node only: a tunnelled way is a peer way carrying a
// member's lines, so a member cannot order the program about through it.
bool ReceivedLineHandler::IsServerWay() const { return w_.m_nWay < 0; }

bool ReceivedLineHandler::IsPeerWay() const { return IsValidWay(w_.m_nWay); }

const char* ReceivedLineHandler::Field(int i) const { return FieldAt(w_.Fields(), count_, i); }

bool ReceivedLineHandler::Has(int i) const { return HasField(w_.Fields(), count_, i); }

uint32_t ReceivedLineHandler::PeerIpv4() const {
    return w_.PeerAddressKnown() ? w_.PeerAddress().sin_addr.s_addr : 0;
}

// Unlike FormatPeerAddress, the loopback address is not swapped for the external address here, so
// this gives the raw peer address.
void ReceivedLineHandler::PeerDotted(char* out, size_t size) const {
    if (!out || size == 0)
        return;
    out[0] = 0;
    if (!w_.PeerAddressKnown())
        return;
    char dotted[INET_ADDRSTRLEN] = "";
    inet_ntop(AF_INET, &w_.PeerAddress().sin_addr, dotted, sizeof dotted);
    std::snprintf(out, size, "%s", dotted);
}

// --- pilots ----------------------------------------------------------------------

int ReceivedLineHandler::PilotTcpClosed() {
    PilotTcpClosedLine line{};
    // The parser's result code is passed straight back on any failure, and the table is left
    // untouched.
    const int parsed = ParsePilotTcpClosed(w_.Fields(), count_, line);
    if (parsed != kLineOk)
        return parsed;
    // A callsign already in the table ends the line with kCallsignKnown, before anything is sent
    // to the peer.
    if (FindPeerByCallsign(line.callsign) >= 0)
        return kCallsignKnown;
    // A server way owns no slot in g_peerTable, so it cannot hold a new pilot; the line is logged
    // and dropped with 0.
    if (!IsPeerWay()) {
        w_.LogSetColor(1, kRed);
        w_.LogNewLine("No sockets available to proceed a new Pilot !");
        return 0;
    }

    const std::string presence = FormatA2POn(g_cRank);
    char dotted[INET_ADDRSTRLEN];
    PeerDotted(dotted, sizeof dotted);
    if (DebugLogOn()) {
        // The reverse of FormatPeerAddress: a peer whose address equals the external address is
        // logged as the loopback address.
        const bool local = g_szExternalAddress[0] && std::strcmp(dotted, g_szExternalAddress) == 0;
        w_.LogSetColor(0, kGrey);
        w_.LogNewLine("Pilot in range. Connecting at %s:%d ...", local ? "127.0.0.1" : dotted,
                      static_cast<int>(line.port));
    }

    // Pause of kPilotGreetingPauseMs (888 ms) before the presence line, the first line sent to the
    // pilot; the weather line follows only when local METAR is on and the formatter writes a
    // positive length.
    w_.Sleep(kPilotGreetingPauseMs);
    w_.SendLine(presence);
    if (g_bLocalMetarOn) {
        std::vector<char> weather(kCtlLineBufferSize);
        if (FormatWeatherLine(weather.data(), weather.size(), g_szWeatherStation, OwnMetarCopy().c_str()) > 0)
            w_.SendLine(weather.data());
    }

    char guest[64];
    std::snprintf(guest, sizeof guest, "%sX %d ( %s )", "GUEST PILOT", g_nGuestPilotCounter.fetch_add(1), dotted);
    {
        // The placeholder record is written under the table lock; controllerAnswered is reset so
        // nothing from an earlier occupant of the slot is kept for that flag.
        std::lock_guard<PeerTableLock> lock(g_csPeerTable);
        PeerRecord& rec = g_peerTable[w_.m_nWay];
        CopyField(rec.callsign, guest);
        rec.address = PeerIpv4();
        rec.kind = 'P';
        rec.controllerAnswered = 0;
        rec.port = line.port;
    }
    w_.Wake();
    return 0;
}

int ReceivedLineHandler::PilotOff() {
    PeerRecord& rec = w_.WorkingCopy();
    // Only the working copy is zeroed and rebuilt from the line; kind and address are set before
    // parsing, and the table itself is not written here before PeerLeaves.
    std::memset(&rec, 0, sizeof rec);
    rec.kind = 'P';
    rec.address = PeerIpv4();
    const int parsed = ParsePilotOff(w_.Fields(), count_, rec);
    if (parsed != kLineOk)
        return parsed;
    w_.PeerLeaves();
    return 0;
}

int ReceivedLineHandler::PilotOn() {
    PeerRecord& rec = w_.WorkingCopy();
    // The record is rebuilt from scratch, so anything the presence line lacks would be lost; on a
    // peer way KeepWhatAPresenceDoesNotCarry refills it from the stored record inside the same
    // lock hold.
    std::memset(&rec, 0, sizeof rec);
    rec.kind = 'P';
    rec.address = PeerIpv4();
    const int parsed = ParsePilotPresence(w_.Fields(), count_, rec);
    if (parsed != kLineOk)
        return parsed;

    // The type class is filled only when the aircraft type maps to one; otherwise it stays zeroed.
    if (const char* typeClass = TypeClassForAircraft(rec.aircraftType))
        CopyField(rec.typeClass, typeClass);
    // Frequency match is judged against g_nFreqKhz at the moment the line arrives.
    rec.onOurFrequency = IsOnOurFrequency(rec, g_nFreqKhz);
    {
        // One hold of the lock from what is kept to the store, as for a
        // report.
        std::lock_guard<PeerTableLock> lock(g_csPeerTable);
        if (IsPeerWay())
            KeepWhatAPresenceDoesNotCarry(g_peerTable[w_.m_nWay], &w_, rec);
        w_.AddPilotLocked(&rec, 1);
    }

    char subscribe[128];
    // The cloud subscription reply and the UI refresh happen after the lock is released; the
    // refresh runs only when a callback is registered.
    if (FormatSubscribeCloudsLine(subscribe, sizeof subscribe, g_bSubscribeClouds.load()) > 0)
        w_.SendLine(subscribe);
    if (NetUi().fillAtcPilotList)
        NetUi().fillAtcPilotList();
    return 0;
}

int ReceivedLineHandler::PilotPosition() {
    if (!IsPeerWay())
        return 0;
    // A report without fields 1 and 2 is ignored before the lock is taken.
    if (!Has(1) || !Has(2))
        return kLineIgnored;
    // One hold of the lock from the copy to the store: a change another
    // thread makes to the record (a flight strip) is never undone by this
    // report.
    std::lock_guard<PeerTableLock> lock(g_csPeerTable);
    PeerRecord& rec = w_.WorkingCopy();
    // Starting from the stored record keeps every field the report does not carry; on a parse
    // failure the early return leaves the table as it was and the guard releases the lock.
    CopyPeerRecordOut(w_.m_nWay, rec);
    const int parsed = ParsePilotPosition(w_.Fields(), count_, rec);
    if (parsed != kLineOk)
        return parsed;
    w_.AddPilotLocked(&rec, 0);
    return 0;
}

// --- cloud blocks ---------------------------------------------------------------

int ReceivedLineHandler::OneCloudLayer() { return CloudAnnouncement("P2A_ONE_CLOUDS_LAYER"); }
// Zip lines for one layer fill grid 1; those for full cloud cover fill grid 2.
int ReceivedLineHandler::OneCloudLayerZip() { return CloudBlock("P2A_ONE_CLOUDS_LAYER_ZIP", 1); }
int ReceivedLineHandler::Clouds() { return CloudAnnouncement("P2A_CLOUDS"); }
int ReceivedLineHandler::CloudsZip() { return CloudBlock("P2A_CLOUDS_ZIP", 2); }

int ReceivedLineHandler::CloudAnnouncement(const char* keyword) {
    if (!IsPeerWay())
        return 0;
    CloudBlockLine line{};
    const int parsed = ParseCloudBlock(w_.Fields(), count_, line);
    if (parsed != kLineOk)
        return parsed;
    // Placement is stored and the idle time reset only when the assembler accepts the
    // announcement; any other assembler result is returned unchanged.
    const int started = w_.Assembler().BeginBlock(keyword, line.compressedLength, line.checksum,
                                                  line.decompressedLength);
    if (started != LineAssembler::kBlockStarted)
        return started;
    std::lock_guard<PeerTableLock> lock(g_csPeerTable);
    PeerRecord& rec = g_peerTable[w_.m_nWay];
    std::memcpy(rec.cloudPlacement, line.placement, sizeof rec.cloudPlacement);
    rec.idleSeconds = 0;
    return 0;
}

int ReceivedLineHandler::CloudBlock(const char* keyword, int grid) {
    if (!IsPeerWay())
        return 0;
    LineAssembler& assembler = w_.Assembler();
    const uint8_t* data = assembler.BlockData();
    int result = 0;
    bool stored = false;
    // The compressed data must be present and the pending keyword must equal this line's keyword;
    // otherwise the error is logged in debug mode only and the line is ignored.
    if (!data || std::strcmp(assembler.PendingKeyword(), keyword) != 0) {
        if (DebugLogOn()) {
            w_.LogSetColor(0, kRed);
            if (grid == 1)
                w_.LogNewLine("Error code CLD2 ( %s )", keyword);
            else
                w_.LogNewLine("Error code CLD20 ( %s )", keyword);
        }
        result = kLineIgnored;
    } else {
        // The grid holds 64 x 64 cells: a longer announcement is refused
        // before anything is written.
        const long long length = assembler.ExpectedDecompressedLength();
        // The announced decompressed length must lie in 1..4,096, the size of the stack buffer: an
        // announcement of 5,000 bytes gives kCloudBlockRefused before any decompression or copy.
        if (length < 1 || length > kCloudGridSize) {
            result = kCloudBlockRefused;
        } else {
            uint8_t cells[kCloudGridSize];
            int produced = 0;
            result = DecompressBuffer(cells, static_cast<int>(assembler.BlockSize()), data,
                                      static_cast<int>(length), &produced);
            // Only a zero result from decompression stores the cells; grid 1 also marks a layer as
            // received, grid 2 restarts the cover's 300-second lifetime.
            if (result == 0) {
                std::lock_guard<PeerTableLock> lock(g_csPeerTable);
                PeerRecord& rec = g_peerTable[w_.m_nWay];
                if (grid == 1) {
                    std::memcpy(rec.cloudGrid1, cells, static_cast<size_t>(length));
                    rec.cloudLayerReceived = 1;
                } else {
                    std::memcpy(rec.cloudGrid2, cells, static_cast<size_t>(length));
                    rec.cloudLifetime = kCloudLifetimeSeconds;
                }
                stored = true;
            }
        }
    }
    // The block is freed on every path, refused or stored, and the idle time is reset even when
    // nothing was stored.
    assembler.FreeBlock();
    {
        std::lock_guard<PeerTableLock> lock(g_csPeerTable);
        g_peerTable[w_.m_nWay].idleSeconds = 0;
    }
    const platform::ThreadId radar = g_idMainRadarThread.load();
    // The radar thread is told only after a successful store, only when its id is known and the
    // program is not closing; the message carries the way number.
    if (stored && radar != 0 && !g_bClosing)
        platform::PostThreadMessage(radar, grid == 1 ? msg::WM_RADAR_CLOUDS_LAYER : msg::WM_RADAR_CLOUDS,
                                    static_cast<uintptr_t>(w_.m_nWay));
    return result;
}

// --- controllers -----------------------------------------------------------------

int ReceivedLineHandler::AtcOn() {
    PeerRecord& rec = w_.WorkingCopy();
    std::memset(&rec, 0, sizeof rec);
    // The network id is preset from the connect site, at most 127 characters, before the parser
    // fills the rest of the record.
    CopyFieldMax(rec.networkId, g_szConnectWebSite, 127);
    rec.kind = 'A';
    rec.address = PeerIpv4();
    const int parsed = ParseControllerPresence(w_.Fields(), count_, rec);
    if (parsed != kLineOk)
        return parsed;
    w_.AddAtcLocked(&rec);
    return 0;
}

int ReceivedLineHandler::AtcOff() {
    if (!IsPeerWay())
        return 0;
    const int parsed = ParseControllerOff(w_.Fields(), count_);
    if (parsed != kLineOk)
        return parsed;
    // The way's own stored record supplies the network id and callsign matched below.
    PeerRecord& copy = w_.WorkingCopy();
    CopyPeerRecordOut(w_.m_nWay, copy);
    // A way whose controller never introduced itself names nobody: an
    // empty callsign would match every free record.
    if (!copy.callsign[0])
        return 0;

    // Callsigns and thread ids are collected under the lock so that logging, UI refresh,
    // PeerLeaves and thread messages all run after it is released.
    struct Ended {
        char callsign[16];
        platform::ThreadId thread;
    };
    std::vector<Ended> ended;
    {
        std::lock_guard<PeerTableLock> lock(g_csPeerTable);
        // Every record with the same network id and callsign is marked closed, not only this
        // way's, and each match gets its own log line, PeerLeaves call and clear message; a record
        // without a connection sends no message.
        for (int w = 0; w < MAX_WAYS; ++w) {
            PeerRecord& r = g_peerTable[w];
            if (std::strcmp(r.networkId, copy.networkId) != 0 || std::strcmp(r.callsign, copy.callsign) != 0)
                continue;
            r.controllerClosed = 1;
            Ended e{};
            CopyField(e.callsign, r.callsign);
            e.thread = r.connection ? r.connection->Id() : 0;
            ended.push_back(e);
        }
    }
    for (const Ended& e : ended) {
        w_.LogSetColor(0, kGrey);
        w_.LogNewLine("ATC ");
        w_.LogSetColor(1, kGrey);
        w_.Log("%s", e.callsign);
        w_.LogSetColor(0, kGrey);
        w_.Log(" has closed his position.");
        if (NetUi().fillAtcList)
            NetUi().fillAtcList();
        w_.PeerLeaves();
        if (e.thread != 0)
            platform::PostThreadMessage(e.thread, msg::WM_CLEAR_PEER_RECORD);
    }
    return 0;
}

int ReceivedLineHandler::AtcKeepAlive() {
    // A keep-alive needs field 1 and only resets the idle time of this way's record.
    if (!IsPeerWay() || !Has(1))
        return 0;
    std::lock_guard<PeerTableLock> lock(g_csPeerTable);
    g_peerTable[w_.m_nWay].idleSeconds = 0;
    return 0;
}

int ReceivedLineHandler::AtcAtis() {
    if (!IsPeerWay())
        return 0;
    // An ATIS line without field 2 is ignored before the lock is taken.
    if (!Has(2))
        return kLineIgnored;
    char callsign[16] = "";
    bool stored = false;
    {
        std::lock_guard<PeerTableLock> lock(g_csPeerTable);
        PeerRecord& copy = w_.WorkingCopy();
        CopyPeerRecordOut(w_.m_nWay, copy);
        // Parsing happens on a copy under the lock; on failure the early return leaves the table
        // untouched.
        const int parsed = ParseAtisLine(w_.Fields(), count_, copy);
        if (parsed != kCtlParseOk)
            return parsed;
        // The copy is written back only if the slot still belongs to this connection under the
        // same callsign; otherwise the line is dropped with 0 and no log or refresh follows.
        if (RecordStillOurs(w_.m_nWay, &w_, copy.callsign)) {
            g_peerTable[w_.m_nWay] = copy;
            CopyField(callsign, copy.callsign);
            stored = true;
        }
    }
    if (!stored)
        return 0;
    // The log line appears only when field 3 is present; the callsign was copied under the lock so
    // it is read safely here.
    if (Has(3)) {
        w_.LogSetColor(0, kGrey);
        w_.LogNewLine("ATC ");
        w_.LogSetColor(1, kGrey);
        w_.Log("%s", callsign);
        w_.LogSetColor(0, kGrey);
        w_.Log(" has set a new ATIS.");
    }
    if (NetUi().fillAtcList)
        NetUi().fillAtcList();
    return 0;
}

// --- flight strips and flight plans ---------------------------------------------

int ReceivedLineHandler::FlightStripSet() {
    FlightStripSetMessage message{};
    const int parsed = ParseFlightStripSetLine(w_.Fields(), count_, message);
    if (parsed != kCtlParseOk)
        return parsed;
    {
        std::lock_guard<PeerTableLock> lock(g_csPeerTable);
        // Any connected pilot in the table can be targeted, from any way; an unknown or
        // disconnected callsign is ignored with 0.
        const int target = FindConnectedPilot(message.pilotCallsign);
        if (target < 0)
            return 0;
        FlightStrip& strip = g_peerTable[target].flightStrip;
        // The whole strip is replaced by the received one, then marked assigned.
        strip = message.strip;
        strip.assigned = 1;
    }
    if (NetUi().fillStripList)
        NetUi().fillStripList();
    return 0;
}

int ReceivedLineHandler::FlightStripClear() {
    FlightStripClearMessage message{};
    const int parsed = ParseFlightStripClearLine(w_.Fields(), count_, message);
    if (parsed != kCtlParseOk)
        return parsed;
    char callsign[16];
    {
        std::lock_guard<PeerTableLock> lock(g_csPeerTable);
        const int target = FindConnectedPilot(message.pilotCallsign);
        if (target < 0)
            return 0;
        // Only the assigned flag is cleared; the strip's contents stay in the record. The callsign
        // is copied under the lock for the log line that follows.
        g_peerTable[target].flightStrip.assigned = 0;
        CopyField(callsign, g_peerTable[target].callsign);
    }
    w_.LogSetColor(0, kGrey);
    w_.LogNewLine("No more flight strips assigned to pilot ");
    w_.LogSetColor(1, kPale);
    w_.Log("%s", callsign);
    if (NetUi().fillStripList)
        NetUi().fillStripList();
    return 0;
}

int ReceivedLineHandler::FiledFlightPlan() {
    if (!IsPeerWay())
        return 0;
    // A flight plan without field 3 is refused with kFlightPlanNoField3 before the lock is taken.
    if (!Has(3))
        return kFlightPlanNoField3;
    bool stored = false;
    {
        std::lock_guard<PeerTableLock> lock(g_csPeerTable);
        PeerRecord& copy = w_.WorkingCopy();
        CopyPeerRecordOut(w_.m_nWay, copy);
        const int parsed = ParseFlightPlanLine(w_.Fields(), count_, copy);
        if (parsed != kCtlParseOk)
            return parsed;
        copy.address = PeerIpv4();
        // The estimated arrival is stored as two bytes, hours then minutes, narrowed to uint8_t.
        const ArrivalTime arrival = EstimateArrival(copy.flightPlan);
        copy.estimatedArrival[0] = static_cast<uint8_t>(arrival.hours);
        copy.estimatedArrival[1] = static_cast<uint8_t>(arrival.minutes);
        // As with ATIS, the copy is stored only while the slot still belongs to this connection
        // and callsign; otherwise no UI refresh follows.
        if (RecordStillOurs(w_.m_nWay, &w_, copy.callsign)) {
            g_peerTable[w_.m_nWay] = copy;
            stored = true;
        }
    }
    if (!stored)
        return 0;
    if (NetUi().fillStripList)
        NetUi().fillStripList();
    if (NetUi().updatePilotRow)
        NetUi().updatePilotRow(w_.m_nWay);
    return 0;
}

// --- text ---------------------------------------------------------------------------

int ReceivedLineHandler::OnAir() {
    OnAirMessage message{};
    // Shown from any way, with no way check; only a failed parse stops it.
    const int parsed = ParseOnAirLine(w_.Fields(), count_, message);
    if (parsed != kCtlParseOk)
        return parsed;
    ShowOnAirMessage(message.sender, message.frequency, message.text);
    return 0;
}

int ReceivedLineHandler::PrivateText() {
    PrivateMessage message{};
    const int parsed = ParsePrivateMessageLine(w_.Fields(), count_, message);
    if (parsed != kCtlParseOk)
        return parsed;
    // The way number goes with the message, so the display knows which way it came from.
    ShowPrivateMessage(message.sender, message.text, w_.m_nWay);
    return 0;
}

// --- tunnels -------------------------------------------------------------------------

int ReceivedLineHandler::TunnelConnected() {
    // Accepted with 0 when the way is marked tunnelled or has a non-zero tunnel id; otherwise
    // kNotTunnelled.
    return (w_.IsTunnelled() || w_.TunnelId() != 0) ? 0 : kNotTunnelled;
}
