// Arbitrary bytes through a way's received-line handling: the line
// assembler, the first checks and every keyword handler, on the way the
// first byte chooses (the hub, the node, or a peer way, tunnelled or not;
// debug and verbose logging on or off).  The rest of the input is what the
// way receives.
//
//   cmake --preset fuzz && cmake --build --preset fuzz
//   ./build/fuzz/fuzz/received_lines_fuzz fuzz/corpus/received_lines_fuzz -dict=fuzz/received_lines_fuzz.dict
//
// Nothing leaves the process: the way's socket is replaced by a sink, its
// connects fail, its pauses return at once, and every other slot of the
// peer table is taken, so no handler can open a new way (the new-way hook
// stops the run if one ever does).

#include "common/diagnostics.h"
#include "common/peer_record.h"
#include "common/settings.h"
#include "fuzz/fuzz_support.h"
#include "net/line_state.h"
#include "net/net_state.h"
#include "net/way_slots.h"
#include "net/zel_sok.h"

#include <arpa/inet.h>
#include <cstdint>
#include <cstdio>

namespace {

class FuzzWay : public CZelSok {
public:
    explicit FuzzWay(int way) : CZelSok(IsValidWay(way) ? &g_peerTable[way] : nullptr, way) {
        SetSleeper([](int) {});
        m_bConnected.store(1);
        m_peerAddress.sin_family = AF_INET;
        inet_pton(AF_INET, "192.0.2.7", &m_peerAddress.sin_addr);
        m_bPeerAddressKnown = 1;
        if (IsValidWay(way))
            g_peerTable[way].connection = this;
    }
    ~FuzzWay() override {
        if (IsValidWay(m_nWay) && g_peerTable[m_nWay].connection == this)
            g_peerTable[m_nWay].connection = nullptr;
    }

protected:
    ssize_t SendPiece(const char*, size_t size) override { return static_cast<ssize_t>(size); }
    int ConnectWay(const char*, uint16_t) override { return -3; }
};

void ResetState() {
    ResetSettingsToDefaults();
    ClearPeerTable();
    g_bRadarOn = 1;
    g_bAttached = g_bNodesListReceived = g_bDetaching = g_bClosing = g_bPortClosed = 0;
    g_wNodeCreateCountdown = g_nReconnectCountdown = g_wRestartCountdown = 0;
    g_szServerAddress[0] = g_szNodesList[0] = g_szNodesKeyword[0] = 0;
    for (auto& v : g_nServerVersion)
        v = 0;
    g_prurUzez = nullptr;
    g_pzelHub = nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    NetUi() = NetUiHooks{};
    NetUi().exitProgram = [](int) {};  // "SHUTDOWN" must not end the run
    SetNewWayHook([](CZelSok&) { __builtin_trap(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    ResetState();
    const uint8_t choice = data[0];
    g_nDebugLevel = (choice & 0x80) ? 2048 : 0;
    g_bVerboseLog = (choice & 0x40) ? 1 : 0;
    const int pick = choice & 0x0F;
    const int way = pick == 0 ? kWayHub : pick == 1 ? kWayNode : (pick * 37) % MAX_WAYS;
    for (int w = 0; w < MAX_WAYS; ++w)
        if (w != way)
            std::snprintf(g_peerTable[w].callsign, sizeof g_peerTable[w].callsign, "TAKEN%d", w);

    FuzzWay zelsok(way);
    zelsok.SetTunnelled((choice & 0x20) != 0);
    zelsok.Assembler().Feed(data + 1, size - 1);
    DiscardLog discard;
    zelsok.LogRing().FlushTo(discard);
    return 0;
}
