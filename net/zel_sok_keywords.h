// The keyword handlers of a way's received lines (after the first checks of
// ProcessCommandLine).  One handler object serves one line, on the way's own
// thread; the keyword (field 0) is compared case-sensitively and the first
// match is handled, nothing else.
//
// Peer handlers work on a copy of the way's own record and write it back
// whole under g_csPeerTable; the ones that use the record act on peer ways
// only.
// Server handlers are honoured on server ways only: the hub (-1) and the
// node (-2).  On any other way, a way tunnelled through the node included
// (it carries a member's lines), the line is ignored with kNotOnThisWay, so
// a pilot or another controller can never steer the connection, the node
// list or the program.
//
// Results: 0, or a negative code for a rejected line (the parsers' codes,
// and the ones below); the caller ignores them.  A malformed line is never
// answered on the wire.
#pragma once

#include "common/peer_record.h"
#include "common/text_helpers.h"

#include <cstdint>

class CZelSok;

// A server keyword on a pilot's or controller's way.
inline constexpr int kNotOnThisWay = -5441;
// "TUNN_CONNECTED" on a way that is not tunnelled.
inline constexpr int kNotTunnelled = -5440;
// "TUNN_CONNECTME" without a node connection.
inline constexpr int kNoNodeConnection = -5447;
// "P2A_TCP_CLOSED" for a callsign the table already holds.
inline constexpr int kCallsignKnown = -9;
// A cloud block whose announced decompressed length is outside 1..4,096.
inline constexpr int kCloudBlockRefused = -4096;
// Unknown keyword.
inline constexpr int kFloodPacket = -101;
// The pause before the first line to a pilot, and the ones of a node switch
// and a server's port test, milliseconds.
inline constexpr int kPilotGreetingPauseMs = 888;
inline constexpr int kNodeSwitchPauseMs = 1555;
inline constexpr int kPortTestPauseMs = 100;
// Attach time-out after a node connection, seconds.
inline constexpr int kAttachTimeoutSeconds = 90;
// Lifetime of a pilot's cloud cover, seconds.
inline constexpr int kCloudLifetimeSeconds = 300;
// The test stream's decompressed size.
inline constexpr int kTestStreamSize = 52;
// The cloud grid: 64 x 64 cells of one byte.
inline constexpr int kCloudGridSize = 4096;

class ReceivedLineHandler {
public:
    ReceivedLineHandler(CZelSok& way, int count, const char* address);
    int Dispatch();

private:
    using Handler = int (ReceivedLineHandler::*)();
    struct Entry {
        const char* keyword;
        Handler handler;
        bool serverOnly;
    };
    static const Entry kTable[];

    // --- peer lines (zel_sok_keywords.cpp) --------------------------------
    int PilotTcpClosed();
    int PilotOff();
    int PilotOn();
    int PilotPosition();
    int OneCloudLayer();
    int OneCloudLayerZip();
    int Clouds();
    int CloudsZip();
    int AtcOn();
    int AtcOff();
    int AtcKeepAlive();
    int AtcAtis();
    int FlightStripSet();
    int FlightStripClear();
    int FiledFlightPlan();
    int OnAir();
    int PrivateText();
    int TunnelConnected();

    // --- server lines (zel_sok_server_keywords.cpp) ---------------------
    int FirstMsg();
    int Alive();
    int TcpClosed();
    int TcpClosedAccepted();
    int TcpTest();
    int MembersInRange();
    int Shutdown();
    int InUse();
    int SwitchNode();
    int ServerText();
    int Broadcast();
    int Rank();
    int Skills();
    int NoReconnect();
    int ReconnectNow();
    int NodeOff();
    int DrawPoint();
    int PrintAttribute();
    int PrintClear();
    int PrintText();
    int TestStream();
    int TestStreamZip();
    int TunnelConnectMe();

    // --- shared -------------------------------------------------------------
    int CloudAnnouncement(const char* keyword);
    int CloudBlock(const char* keyword, int grid);
    // Switches the connection off through the main dialog's toggle, unless
    // a detach is under way; the radar-on flag is set first so that the
    // toggle turns it off.
    void SwitchConnectionOff();

    bool IsServerWay() const;
    bool IsPeerWay() const;
    const char* Field(int i) const;
    bool Has(int i) const;
    const char* Keyword() const { return Field(0); }
    // The peer's IPv4 address (network order), 0 when unknown.
    uint32_t PeerIpv4() const;
    // The peer's address as plain dotted text ("" when unknown).
    void PeerDotted(char* out, size_t size) const;

    CZelSok& w_;
    int count_;
    const char* address_;
};
