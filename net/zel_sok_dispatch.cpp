// Received-line handling of a way: the first checks of every line; the
// keywords are acted on further down.
#include "common/diagnostics.h"
#include "common/main_log.h"
#include "common/settings.h"
#include "net/zel_sok.h"

#include <arpa/inet.h>
#include <cstdio>
#include <cstring>

// Returns 0 without reading the line on a peer way (a non-negative number) while the radar is off;
// server ways, being negative, pass this check. Otherwise the line is split into colon fields and
// DispatchKeyword's result is returned.
int CZelSok::ProcessCommandLine() {
    // Peer ways are deaf while the radar is off.
    if (m_nWay >= 0 && !g_bRadarOn)
        return 0;

    char address[64] = "";
    FormatPeerAddress(address, sizeof address);

    const int count = SplitColonFields(&Fields(), m_pszLine);
    // A line that yields no fields is logged in red and refused with -100 before any keyword
    // lookup.
    if (count == 0) {
        LogSetColor(0, logcolour::kRed);
        LogNewLine("Way %d : ABNORMAL PACKET RECEIVED FROM %s : %s", m_nWay, address, m_pszLine);
        return -100;
    }
    if (g_bVerboseLog) {
        // The counter advances only while verbose logging is on, so the bracketed number counts
        // logged lines, not every received line.
        const int number = ++s_nReceivedLines;
        LogSetColor(0, logcolour::kNormal);
        LogNewLine("Way ");
        LogSetColor(0, logcolour::kOrange);
        Log("%d", m_nWay);
        LogSetColor(0, logcolour::kNormal);
        Log(" received %d bytes command line from %s [%d]\n", static_cast<int>(std::strlen(m_pszLine)), address,
            number);
        LogSetColor(0, logcolour::kBlue);
        Log("%s", m_pszLine);
    }
    return DispatchKeyword(count, address);
}

void CZelSok::FormatPeerAddress(char* out, size_t size) const {
    if (!out || size == 0)
        return;
    out[0] = 0;
    if (!PeerAddressKnown())
        return;
    char dotted[INET_ADDRSTRLEN] = "";
    inet_ntop(AF_INET, &PeerAddress().sin_addr, dotted, sizeof dotted);
    // A peer on the loopback address is shown under the configured external address when one is
    // set, and under its own dotted address otherwise.
    if (std::strcmp(dotted, "127.0.0.1") == 0 && g_szExternalAddress[0])
        std::snprintf(out, size, "%s", g_szExternalAddress);
    else
        std::snprintf(out, size, "%s", dotted);
}
