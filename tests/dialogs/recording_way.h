// A way whose thread is not started, standing in for a connection in the
// window tests: its socket is replaced by a recorder of the lines it sends,
// and received lines can be handed to its dispatcher.
#pragma once

#include "common/peer_record.h"
#include "net/zel_sok.h"

#include <string>
#include <vector>

namespace testsupport {

class RecordingWay : public CZelSok {
public:
    RecordingWay(int way, bool connected) : CZelSok(IsValidWay(way) ? &g_peerTable[way] : nullptr, way) {
        SetSleeper([](int) {});
        m_bConnected.store(connected ? 1 : 0);
    }
    // The lines sent so far, without their CR (the send ring flushed first).
    std::vector<std::string> Sent() {
        SendBufferedData();
        return lines_;
    }
    // One line received on this way, handed to the dispatcher.
    int Run(const std::string& line) {
        m_pszLine = line.c_str();
        const int result = ProcessCommandLine();
        m_pszLine = "";
        return result;
    }
    void SetConnected(bool connected) { m_bConnected.store(connected ? 1 : 0); }

protected:
    ssize_t SendPiece(const char* data, size_t size) override {
        pending_.append(data, size);
        for (size_t cr; (cr = pending_.find('\r')) != std::string::npos; pending_.erase(0, cr + 1))
            lines_.push_back(pending_.substr(0, cr));
        return static_cast<ssize_t>(size);
    }

private:
    std::string pending_;
    std::vector<std::string> lines_;
};

}  // namespace testsupport
