/*
 * Builds the rows of the controllers and pilots lists from the peer table and carries out the
 * hand-off. Run resolves the selected pilot and controller to their peer-table slots, writes the
 * log as it goes, sends the hand-off line on the pilot's connection and clears his on-frequency
 * flag. The peer table is locked three separate times: to find the pilot, to find the controller,
 * and to send. The log is written between these locks, never while one is held. onPilotHandedOff
 * is called only after a line has actually been sent.
 */
#include "dialogs/atc_logic.h"

#include "common/main_log.h"
#include "dialogs/log_writer.h"
#include "dialogs/peer_rows.h"
#include "net/controller_messages.h"
#include "net/line_sender.h"
#include "net/zel_sok.h"

#include <cstdio>
#include <cstring>
#include <mutex>

const char* AtcRankName(int rank) {
    static const char* const kNames[] = {"OBS", "S1", "S2", "S3", "C1", "C2", "C3", "I1", "I2", "I3", "SUP", "ADM"};
    // Any rank outside 0..11, such as -1 or 12, gives a single blank, so the rank column is never
    // empty.
    return rank >= 0 && rank < 12 ? kNames[rank] : " ";
}

bool IsListedController(const PeerRecord& r) { return IsRecordInUse(r) && r.kind == 'A' && !r.controllerClosed; }

bool IsListedAtcPilot(const PeerRecord& r) { return IsRecordInUse(r) && r.kind == 'P' && r.onOurFrequency; }

std::string ControllerRowText(const PeerRecord& r) {
    char text[1024];
    // The 1024-byte buffer cuts off an over-long row rather than overflowing. Tabs separate the
    // columns, and the three version numbers print as, for example, 1.2.3.
    std::snprintf(text, sizeof text, "%s\t%s Mhz\t%s\t%d.%d.%d\t%s\t%s", RowCallsign(r).c_str(),
                  FieldText(r.controllerFreqText).c_str(), AtcRankName(r.rank), r.clientVersion[0],
                  r.clientVersion[1], r.clientVersion[2], FullName(r, 34).c_str(),
                  OneLineText(FieldText(r.controllerAtis)).c_str());
    return text;
}

std::vector<TabListRows::Row> ControllerRows() { return ListRowsOf(IsListedController, ControllerRowText); }

std::vector<TabListRows::Row> AtcPilotRows() { return ListRowsOf(IsListedAtcPilot, RowCallsign); }

std::string SelectedController(const TabListRows& controllers) {
    int row = controllers.SelectedRow();
    // Stepping back from row 0 gives -1, which is the same index as having no selection.
    if (row >= 0 && controllers.Text(row).starts_with('-'))
        --row;
    return controllers.Key(row);
}

HandOff::Result HandOff::Run(const std::string& pilot, const TabListRows& controllers) {
    // These buffers are sized like the record's callsign field. Both start empty, so an empty
    // controller buffer later means no controller was found.
    char pilotCallsign[sizeof PeerRecord::callsign] = "";
    int pilotWay = -1;
    {
        // The slot index and a copy of the callsign are taken together under the lock. The copy is
        // what the later send checks the slot against.
        std::lock_guard<PeerTableLock> lock(g_csPeerTable);
        pilotWay = FindPeerOfRow('P', pilot.c_str());
        if (pilotWay >= 0)
            CopyField(pilotCallsign, g_peerTable[pilotWay].callsign);
    }
    if (pilotWay < 0)
        return Result::NoPilot;
    // The pilot part of the log line is printed before the controller is resolved. With no
    // controller selected, the log shows only "Pilot <callsign>".
    m_log.Print("");
    m_log.SetStyle(false, logcolour::kNormal);
    m_log.Print("Pilot  ");
    m_log.SetStyle(true, logcolour::kGreen);
    m_log.Print(pilotCallsign);

    char controller[sizeof PeerRecord::callsign] = "";
    {
        std::lock_guard<PeerTableLock> lock(g_csPeerTable);
        // The controllers list is read while the lock is held. An empty key finds no slot, which
        // leaves controller empty and returns NoController.
        const int way = FindPeerOfRow('A', SelectedController(controllers).c_str());
        if (way >= 0)
            CopyField(controller, g_peerTable[way].callsign);
    }
    if (!controller[0])
        return Result::NoController;

    char line[kCtlLineBufferSize];
    // The result stays NotConnected unless the slot still holds the same pilot with a live
    // connection.
    Result result = Result::NotConnected;
    if (FormatHandoffLine(line, sizeof line, controller) > 0) {
        // The pilot's way is used only while the lock is held: it cannot be
        // retired meanwhile.
        std::lock_guard<PeerTableLock> lock(g_csPeerTable);
        PeerRecord& r = g_peerTable[pilotWay];
        CZelSok* way = r.connection;
        // The slot was found under an earlier lock. Its kind and callsign are checked again so
        // that a slot now holding another peer is sent nothing.
        if (r.kind == 'P' && std::strcmp(r.callsign, pilotCallsign) == 0 && way && way->IsConnected()) {
            result = way->SendLine(line) == kSendLineOk ? Result::Sent : Result::NotSent;
            if (result == Result::Sent) {
                way->Wake();
                r.onOurFrequency = 0;
            }
        }
    } else {
        result = Result::NotSent;
    }

    if (result != Result::Sent) {
        // The finished line reads, for example, " could not be handed off to ATC X: his connection
        // is down."
        char failed[160];
        std::snprintf(failed, sizeof failed, " could not be handed off to ATC %s: %s", controller,
                      result == Result::NotConnected ? "his connection is down." : "the line could not be sent.");
        m_log.SetStyle(false, logcolour::kRed);
        m_log.Print(failed);
        return result;
    }
    m_log.SetStyle(false, logcolour::kNormal);
    m_log.Print(" has been notified to switch to ATC   ");
    m_log.SetStyle(true, logcolour::kGreen);
    // The buffer holds the callsign, a full stop and the terminating NUL.
    char done[sizeof controller + 2];
    std::snprintf(done, sizeof done, "%s.", controller);
    m_log.Print(done);
    if (onPilotHandedOff)
        onPilotHandedOff(pilotCallsign);
    return result;
}
