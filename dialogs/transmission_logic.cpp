/*
 * Turns each line entered in the messaging window into a command or a message, and keeps the
 * recipient list whose entry 0 is "ON AIR". OnOK cuts the line to length, remembers it, then
 * passes it to DotCommand, KickOutCommand or Say. Say either goes on the air or calls
 * SendPrivateMessage, which in turn adds the callsign to the list. m_nRecipient is changed only
 * through OnRecipientSelchange, which keeps it inside the list. All output goes through the
 * TransmissionNetwork and TransmissionView interfaces; WayTransmissionNetwork sends over the peer
 * table's ways, under g_csPeerTable, and over the node way.
 */
#include "dialogs/transmission_logic.h"

#include "common/display_helpers.h"
#include "common/main_log.h"
#include "common/peer_record.h"
#include "common/settings.h"
#include "common/text_helpers.h"
#include "controls/xtend_edit.h"
#include "net/controller_messages.h"
#include "net/net_state.h"
#include "net/network_messages.h"
#include "net/protocol_fields.h"
#include "net/zel_sok.h"

#include <mutex>
#include <strings.h>

namespace {

// Works on a copy, so the caller's string is left unchanged; MakeUpperCase edits the copy's
// buffer.
std::string UpperCased(std::string text) {
    MakeUpperCase(text.data());
    return text;
}

// Free text in its protocol form: ':' ';', CR '%', LF '&'.
std::string Escaped(std::string text) {
    EscapeProtocolText(text.data());
    return text;
}

// Case-insensitive, so a typed "ed" matches a listed "ED".
bool SameText(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

}  // namespace

TransmissionLogic::TransmissionLogic(TransmissionNetwork& network, TransmissionView& view)
    : m_network(network), m_view(view) {
    // Reset gives the list its "ON AIR" entry before any method indexes it.
    Reset();
}

void TransmissionLogic::Reset() {
    // Entry 0 stays "ON AIR": RemoveRecipient refuses index 0 and AddRecipient only appends.
    m_recipients.assign(1, kOnAir);
    m_nRecipient = 0;
    m_lastLine.clear();
}

// ---------------------------------------------------------------- commands

void TransmissionLogic::OnOK(const std::string& input) {
    // Input longer than kInputMax (1023) characters is cut to that length, not rejected.
    const std::string line = input.substr(0, kInputMax);
    if (line.empty())
        return;
    // Stored before dispatch, so Up and Down recall command lines too.
    m_lastLine = line;
    if (line[0] == '.') {
        DotCommand(line);
        return;
    }
    // A "!" line that is not a well-formed kick-out falls through and is said as ordinary text;
    // for example "!hi" has no second '!'.
    if (line[0] == '!' && KickOutCommand(line))
        return;
    Say(line);
}

void TransmissionLogic::DotCommand(const std::string& input) {
    // Example: ".ED hello" gives rest "ED hello", the separator at 2, and the message "hello" to
    // ED.
    const std::string rest = input.substr(1);
    if (rest.empty()) {
        // The selected recipient leaves ("ON AIR" stays).
        if (m_nRecipient > 0)
            RemoveRecipient(m_nRecipient);
        OnRecipientSelchange(0);
        return;
    }
    // Example: ".wx eddf egll" asks for METARs with "EDDF EGLL".
    if (rest.size() >= 3 && SameText(rest.substr(0, 3), "WX ")) {
        m_view.RequestMetars(UpperCased(rest.substr(3)).c_str());
        return;
    }
    // The first space, colon or dot ends the callsign, and only that one character is dropped from
    // the message.
    const size_t separator = rest.find_first_of(" :.");
    if (separator == std::string::npos) {
        // Index 0 ("ON AIR") and -1 (not listed) remove nothing, but the selection still returns
        // to on the air.
        const int index = FindRecipient(rest);
        if (index > 0)
            RemoveRecipient(index);
        OnRecipientSelchange(0);
        return;
    }
    const std::string callsign = rest.substr(0, separator);
    SendPrivateMessage(callsign, rest.substr(separator + 1));
    // If SendPrivateMessage returns early (empty message, or a line that cannot be formatted),
    // this call still lists the callsign; otherwise the callsign is already there and nothing
    // changes.
    AddRecipient(callsign);
}

bool TransmissionLogic::KickOutCommand(const std::string& input) {
    const size_t second = input.find('!', 1);
    // "!!x" (empty target) and a line with no second '!' are not commands.
    if (second == std::string::npos || second == 1)
        return false;
    const std::string target = input.substr(1, second - 1);
    // Example: "!ED SMITH!x" is not a command and is said as text.
    if (target.find(' ') != std::string::npos)
        return false;
    char line[kCtlLineBufferSize];
    if (FormatKickOutLine(line, sizeof line, Escaped(target).c_str(), Escaped(input.substr(second + 1)).c_str()) >= 0)
        m_network.SendToNode(line);
    // Returns true even when formatting fails or the node is down, so the line is used up without
    // being said.
    return true;
}

void TransmissionLogic::Say(const std::string& text) {
    // The bounds check keeps a stale index from reading past the list; any other index goes on the
    // air.
    if (m_nRecipient > 0 && m_nRecipient < static_cast<int>(m_recipients.size())) {
        SendPrivateMessage(m_recipients[static_cast<size_t>(m_nRecipient)], text);
        return;
    }
    char frequency[16];
    // The same guard flag passes 1 or 0 to the formatter and chooses a red rather than a green
    // echo.
    FormatOnAirFrequency(frequency, sizeof frequency, m_bGuardChecked ? 1 : 0, g_dFreqMhz);
    m_view.LogSetStyle(false, m_bGuardChecked ? logcolour::kRed : logcolour::kGreen);
    m_view.LogPrintLine(StringPrintf("%s Mhz : %s", frequency, text.c_str()).c_str());
    SendOnAir(frequency, text);
    m_view.FocusInput();
}

// ---------------------------------------------------------------- sending

void TransmissionLogic::SendOnAir(const char* frequency, const std::string& message) {
    // Empty input sends nothing; a failed format drops the line silently.
    if (!frequency || !*frequency || message.empty())
        return;
    char line[kCtlLineBufferSize];
    if (FormatOnAirLine(line, sizeof line, frequency, Escaped(message).c_str()) >= 0)
        m_network.SendToPilots(line);
}

void TransmissionLogic::SendPrivateMessage(const std::string& callsign, const std::string& message) {
    if (callsign.empty() || message.empty())
        return;
    // The log echo shows the message unescaped, while the wire and the long-haul path get the
    // escaped text.
    const std::string recipient = UpperCased(callsign);
    const std::string text = Escaped(message);
    char line[kCtlLineBufferSize];
    if (FormatPrivateMessageLine(line, sizeof line, text.c_str()) < 0)
        return;
    // NoSuchPeer falls back to the node path, which writes no echo here.
    switch (m_network.SendToPeer(recipient.c_str(), line)) {
    case TransmissionNetwork::PeerSend::Sent:
        m_view.LogSetStyle(true, logcolour::kGreen);
        m_view.LogPrintLine(StringPrintf("*%s_%s -> %s : %s", g_szPositionIcao, g_szPositionSuffix,
                                         recipient.c_str(), message.c_str())
                                .c_str());
        break;
    case TransmissionNetwork::PeerSend::NotConnected:
        m_view.LogSetStyle(true, logcolour::kRed);
        m_view.LogPrintLine(
            StringPrintf("Message to %s not sent: its connection is not up.", recipient.c_str()).c_str());
        break;
    case TransmissionNetwork::PeerSend::NoSuchPeer:
        m_network.SendLongHaul(recipient.c_str(), text.c_str());
        break;
    }
    // The recipient is added in all three outcomes, including when its way is not up.
    AddRecipient(recipient);
    m_view.FocusInput();
}

// ---------------------------------------------------------------- recipients

int TransmissionLogic::FindRecipient(const std::string& callsign) const {
    // First match wins; it is the only match, because AddRecipient rejects case-insensitive
    // duplicates.
    for (size_t i = 0; i < m_recipients.size(); ++i)
        if (SameText(m_recipients[i], callsign))
            return static_cast<int>(i);
    return -1;
}

void TransmissionLogic::AddRecipient(const std::string& callsign) {
    if (callsign.empty() || SameText(callsign, "SERVER") || FindRecipient(callsign) >= 0)
        return;
    m_recipients.push_back(UpperCased(callsign));
}

void TransmissionLogic::RemoveRecipient(int index) {
    // Does not adjust m_nRecipient; DotCommand reselects 0 right after each removal.
    if (index > 0 && index < static_cast<int>(m_recipients.size()))
        m_recipients.erase(m_recipients.begin() + index);
}

void TransmissionLogic::OnRecipientSelchange(int index) {
    // Any out-of-range index, including -1, selects 0.
    m_nRecipient = index >= 0 && index < static_cast<int>(m_recipients.size()) ? index : 0;
}

std::optional<std::string> TransmissionLogic::OnArrowKey(int keyCode, bool ctrlHeld) {
    if (keyCode != kKeyCodeUp && keyCode != kKeyCodeDown)
        return std::nullopt;
    // Returns the last line even when it is empty: a value, not nullopt.
    if (!ctrlHeld)
        return m_lastLine;
    const int count = static_cast<int>(m_recipients.size());
    if (count < 2)
        return std::nullopt;
    const int last = count - 1;
    // Example with 3 entries: Up from 0 selects 2, and Down from 2 selects 0.
    if (keyCode == kKeyCodeUp)
        OnRecipientSelchange(m_nRecipient == 0 ? last : m_nRecipient - 1);
    else
        OnRecipientSelchange(m_nRecipient == last ? 0 : m_nRecipient + 1);
    return std::nullopt;
}

// ---------------------------------------------------------------- the program's network

void WayTransmissionNetwork::SendToPilots(const char* line) { SendToLiveWays(line, "P", true); }

TransmissionNetwork::PeerSend WayTransmissionNetwork::SendToPeer(const char* callsign, const char* line) {
    // Looking up the entry and using its connection both happen under one hold of g_csPeerTable.
    std::lock_guard<PeerTableLock> lock(g_csPeerTable);
    const int index = FindPeerByCallsign(callsign);
    // Any index that IsValidWay rejects is reported as an unknown peer.
    if (!IsValidWay(index))
        return PeerSend::NoSuchPeer;
    CZelSok* way = g_peerTable[index].connection;
    if (!way || !way->IsConnected())
        return PeerSend::NotConnected;
    way->SendLine(line);
    way->Wake();
    return PeerSend::Sent;
}

void WayTransmissionNetwork::SendLongHaul(const char* target, const char* text) { SendPrivMsgLongHaul(target, text); }

bool WayTransmissionNetwork::SendToNode(const char* line) {
    // The node pointer is loaded once; the same local copy is tested and used.
    CZelSok* node = g_prurUzez.load();
    if (!node || !node->IsConnected())
        return false;
    node->SendLine(line);
    node->Wake();
    return true;
}
