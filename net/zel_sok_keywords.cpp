// The keyword handlers of received lines.
#include "common/diagnostics.h"
#include "common/main_log.h"
#include "net/zel_sok.h"

int CZelSok::DispatchKeyword(int count, const char* address) {
    if (DebugLogOn()) {
        LogSetColor(0, logcolour::kRed);
        LogNewLine("Way %d : FLOOD PACKET RECEIVED FROM %s : %s", m_nWay, address, m_pszLine);
    }
    return -101;
}
