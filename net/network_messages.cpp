/*
 * Turns received texts into output for the messaging window, and sends two kinds of outgoing line.
 * Each display function collects its steps in an Output: style, text, window show, recipient,
 * sound and METAR. Deliver then moves those steps into one closure that replays them against the
 * sink installed through SetMessagingSink. The closure runs at once on the UI thread, is posted
 * there from any other thread, or runs under g_directMutex when no Qt application exists. The
 * senders queue formatted lines on connections, holding the peer-table lock wherever table records
 * are read.
 */
#include "net/network_messages.h"

#include "common/main_log.h"
#include "common/peer_record.h"
#include "common/settings.h"
#include "common/text_helpers.h"
#include "net/controller_messages.h"
#include "net/net_state.h"
#include "net/protocol_fields.h"
#include "net/zel_sok.h"
#include "platform/window_message.h"

#include <QCoreApplication>
#include <atomic>
#include <climits>
#include <cctype>
#include <cmath>
#include <cstring>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace {

// Atomic because display functions on connection threads and SetMessagingSink on the UI thread
// both touch it; it is read when the closure runs, not when the output is built.
std::atomic<MessagingSink*> g_sink{nullptr};
// Only the no-application path uses this lock; it keeps two threads' step lists from interleaving
// in the sink.
std::mutex g_directMutex;

// One step of a message's output.
struct Step {
    // bold and colour matter only for Style; for the other kinds, text carries the printed text,
    // the callsign, the sound path or the METAR.
    enum Kind { Style, Print, PrintLine, Show, Recipient, Sound, Metar } kind;
    bool bold = false;
    uint32_t colour = 0;
    std::string text;
};

class Output {
public:
    Output& Style(bool bold, uint32_t colour) {
        steps_.push_back({Step::Style, bold, colour, {}});
        return *this;
    }
    Output& Print(std::string text) { return Add(Step::Print, std::move(text)); }
    Output& PrintLine(std::string text) { return Add(Step::PrintLine, std::move(text)); }
    Output& Show() { return Add(Step::Show, {}); }
    Output& Recipient(std::string callsign) { return Add(Step::Recipient, std::move(callsign)); }
    Output& Sound(std::string path) { return Add(Step::Sound, std::move(path)); }
    Output& Metar(std::string text) { return Add(Step::Metar, std::move(text)); }

    // Hands the whole output to the messaging window.
    void Deliver() && {
        // The steps are moved into the closure, so it owns them once posted and the Output can go
        // away; a sink that is null when the closure runs drops the whole message.
        auto write = [steps = std::move(steps_)] {
            MessagingSink* sink = g_sink.load();
            if (!sink)
                return;
            for (const Step& s : steps) {
                switch (s.kind) {
                case Step::Style: sink->LogSetStyle(s.bold, s.colour); break;
                case Step::Print: sink->LogPrint(s.text.c_str()); break;
                case Step::PrintLine: sink->LogPrintLine(s.text.c_str()); break;
                case Step::Show: sink->ShowWindow(); break;
                case Step::Recipient: sink->AddRecipient(s.text.c_str()); break;
                case Step::Sound: sink->PlaySoundFile(s.text.c_str()); break;
                case Step::Metar: sink->UpdateMetarDisplays(s.text.c_str()); break;
                }
            }
        };
        if (!QCoreApplication::instance()) {
            std::lock_guard<std::mutex> lock(g_directMutex);
            write();
        } else if (platform::IsUiThread()) {
            write();
        } else {
            platform::RunOnUiThread(std::move(write));
        }
    }

private:
    Output& Add(Step::Kind kind, std::string text) {
        steps_.push_back({kind, false, 0, std::move(text)});
        return *this;
    }
    std::vector<Step> steps_;
};

// Null and empty texts both count as missing.
bool Filled(const char* text) { return text && text[0]; }

}  // namespace

void SetMessagingSink(MessagingSink* sink) { g_sink.store(sink); }

// Example: "121.500" reads as 121.5 MHz and becomes 121500, the guard frequency.
int OnAirFrequencyKhz(const char* frequency) { return MhzToKhz(ReadDouble(frequency)); }

void ShowBroadcastMessage(const char* sender, const char* text) {
    if (!Filled(sender) || !Filled(text))
        return;
    Output out;
    out.Style(true, logcolour::kOrange).PrintLine("[BROADCAST] ");
    out.Style(false, logcolour::kOrange).Print(StringPrintf("%s : %s", sender, text));
    out.Show();
    if (g_szPrivateMessageWav[0])
        out.Sound(g_szPrivateMessageWav);
    std::move(out).Deliver();
}

void ShowOnAirMessage(const char* sender, const char* frequency, const char* text) {
    if (!Filled(sender) || !Filled(frequency) || !Filled(text))
        return;
    const int khz = OnAirFrequencyKhz(frequency);
    Output out;
    // The guard test comes first, so a message on 121.5 MHz takes the red guard form even when the
    // own frequency is also 121.5.
    if (khz == kGuardFrequencyKhz) {
        out.Style(true, logcolour::kRed).PrintLine("[ON GUARD] ");
        out.Style(false, logcolour::kRed).Print(StringPrintf("%s : %s", sender, text));
    } else if (khz == g_nFreqKhz) {
        out.Style(true, logcolour::kBlue).PrintLine(StringPrintf("%s ", sender));
        out.Style(false, logcolour::kNormal).Print(StringPrintf("on %s Mhz : %s", frequency, text));
    } else {
        return;
    }
    std::move(out).Deliver();
}

void ShowPrivateMessage(const char* sender, const char* text, int way) {
    if (!Filled(sender) || !Filled(text))
        return;
    Output out;
    out.Style(true, logcolour::kBlue)
        .PrintLine(StringPrintf(way >= 0 ? "[*PRIVATE] %s : %s" : "[PRIVATE] %s : %s", sender, text));
    out.Recipient(sender);
    std::move(out).Deliver();
}

void ShowServerTextMessage(const char* text) {
    // An empty text is not rejected here: it still starts a bold orange line and shows the window.
    if (!text)
        return;
    Output out;
    out.Style(true, logcolour::kOrange).PrintLine(text);
    out.Show();
    std::move(out).Deliver();
}

void UpdateMetarDisplays(const char* text) {
    if (!Filled(text))
        return;
    Output out;
    out.Metar(text);
    std::move(out).Deliver();
}

bool SendPrivMsgLongHaul(const char* target, const char* text) {
    if (!Filled(target) || !Filled(text))
        return false;
    // A target or text that is too long is refused as a whole, never cut.
    if (std::strlen(target) > static_cast<size_t>(kLongHaulTargetMaxLength) ||
        std::strlen(text) > static_cast<size_t>(kLongHaulTextMaxLength))
        return false;
    CZelSok* node = g_prurUzez.load();
    if (!node || !node->IsConnected())
        return false;
    // Room for the longest line (a 15-character target and a 1,023-character
    // text): a full text is never cut.
    std::vector<char> line(kCtlLineBufferSize);
    if (FormatPrivMsgLongHaulLine(line.data(), line.size(), target, text) < 0)
        return false;
    if (node->SendLine(line.data()) != kSendLineOk)
        return false;
    // The wake comes only after the line is queued, so the woken node thread can send it without
    // waiting for its next pass.
    node->Wake();
    // The upper-case copy is for the echo only; the queued line carries the target as given.
    std::string upper = target;
    MakeUpperCase(upper.data());
    Output out;
    out.Style(true, logcolour::kGreen)
        .PrintLine(StringPrintf("%s_%s -> %s : %s", g_szPositionIcao, g_szPositionSuffix, upper.c_str(), text));
    std::move(out).Deliver();
    return true;
}

int SendToLiveWays(const char* line, const char* kinds, bool wake) {
    if (!line || !kinds)
        return 0;
    int sent = 0;
    // Ways are retired and freed on this thread: under the lock no
    // connection of the table goes away while it is used.
    std::lock_guard<PeerTableLock> lock(g_csPeerTable);
    // record.kind must be non-zero because std::strchr also matches the terminating NUL, so a kind
    // of 0 would match every kinds string.
    for (PeerRecord& record : g_peerTable) {
        CZelSok* way = record.connection;
        if (!IsRecordInUse(record) || !record.kind || !std::strchr(kinds, record.kind) || !way ||
            !way->IsConnected())
            continue;
        // A way whose SendLine fails is skipped and not counted; the other ways still get the
        // line.
        if (way->SendLine(line) != kSendLineOk)
            continue;
        if (wake)
            way->Wake();
        ++sent;
    }
    return sent;
}

bool SendFlightStrip(int way) {
    if (!IsValidWay(way))
        return false;
    // The buffer is allocated before the lock is taken, which keeps the locked part shorter.
    std::vector<char> line(10240);
    // The connection is used under the table lock: the slot cannot be
    // retired meanwhile.
    std::lock_guard<PeerTableLock> lock(g_csPeerTable);
    const PeerRecord& record = g_peerTable[way];
    if (!IsRecordInUse(record))
        return false;
    if (FormatFlightStripLine(line.data(), line.size(), record) < 0)
        return false;
    CZelSok* connection = record.connection;
    // The kind and connection are checked after formatting, still under the lock; only pilot
    // records receive strip lines.
    if (record.kind != 'P' || !connection || !connection->IsConnected())
        return false;
    return connection->SendLine(line.data()) == kSendLineOk;
}
