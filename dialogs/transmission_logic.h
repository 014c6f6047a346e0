// The rules of the messaging window, without widgets: the command parser of
// the input line, the recipient list, the recall of the last line, and the
// private and on-air messages it sends.
//
// Commands (Enter in the input line, OnOK):
//   "."                    the selected recipient leaves the list ("ON AIR"
//                          stays); "ON AIR" is selected
//   ".CALL"                CALL leaves the list; "ON AIR" is selected
//   ".WX codes"            the METARs of the codes are asked for (any case)
//   ".CALL msg"            a private message to CALL (also ".CALL:msg" and
//                          ".CALL.msg"); CALL joins the list
//   "!CALL!reason"         the node is asked to kick CALL out
//   anything else          to the selected recipient: on the air ("ON AIR",
//                          own frequency or the guard frequency 121.500) or
//                          as a private message
// Up and Down recall the last line; with Ctrl they step through the
// recipients, wrapping round.
//
// Free text goes onto the wire in its protocol form (':' as ';', CR as '%',
// LF as '&'), so a ':' typed in a message cannot cut the line's fields.
// UI thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What the commands need of the network.
class TransmissionNetwork {
public:
    virtual ~TransmissionNetwork() = default;
    // Sends the line on every way of a pilot whose connection is up, and
    // wakes each of those ways.
    virtual void SendToPilots(const char* line) = 0;
    enum class PeerSend { Sent, NotConnected, NoSuchPeer };
    // Sends the line on the way of the peer with exactly this callsign and
    // wakes it; NotConnected: the peer is known but its way is not up.
    virtual PeerSend SendToPeer(const char* callsign, const char* line) = 0;
    // A private message through the node, for a callsign without a way
    // (SendPrivMsgLongHaul: it echoes what it sent).
    virtual void SendLongHaul(const char* target, const char* text) = 0;
    // Sends the line on the node way when it is up; false when not.
    virtual bool SendToNode(const char* line) = 0;
};

// What the commands need of their window.
class TransmissionView {
public:
    virtual ~TransmissionView() = default;
    virtual void LogSetStyle(bool bold, uint32_t colour) = 0;
    virtual void LogPrintLine(const char* text) = 0;
    virtual void FocusInput() = 0;
    // Shows the METARs window and asks it for the reports of the codes.
    virtual void RequestMetars(const char* codes) = 0;
};

class TransmissionLogic {
public:
    static constexpr int kInputMax = 1023;           // characters of the input line
    static constexpr const char* kOnAir = "ON AIR";  // recipient 0

    TransmissionLogic(TransmissionNetwork& network, TransmissionView& view);

    // The list back to "ON AIR" alone, selected; the last line forgotten.
    void Reset();

    // Enter: the text the input line held (the caller empties the line).
    void OnOK(const std::string& input);

    // Up or Down (key codes 38, 40): without Ctrl the text the input line
    // takes (the last line); with Ctrl the next or previous recipient is
    // selected (at least two in the list) and nothing is returned.
    std::optional<std::string> OnArrowKey(int keyCode, bool ctrlHeld);

    // "<frequency> Mhz" traffic to every pilot; nothing for an empty text.
    void SendOnAir(const char* frequency, const std::string& message);
    // A private message: the callsign is upper-cased, then looked up; its own
    // way when it has one that is up (echoed in bold green), a red line when
    // its way is not up, else through the node.  The callsign joins the list
    // and the input line gets the focus.  Nothing for an empty callsign or
    // message.
    void SendPrivateMessage(const std::string& callsign, const std::string& message);
    // Adds the callsign, upper-cased, at the end of the list unless it is
    // empty, already there (any case) or "SERVER".
    void AddRecipient(const std::string& callsign);
    // The user chose entry `index`.
    void OnRecipientSelchange(int index);
    void SetGuardChecked(bool checked) { m_bGuardChecked = checked; }

    const std::vector<std::string>& Recipients() const { return m_recipients; }
    // The selected entry, which is also the recipient (0: on the air).
    int RecipientIndex() const { return m_nRecipient; }
    // The guard check box is offered only on the air.
    bool GuardVisible() const { return m_nRecipient == 0; }
    bool GuardChecked() const { return m_bGuardChecked; }
    const std::string& LastLine() const { return m_lastLine; }

private:
    void DotCommand(const std::string& input);
    bool KickOutCommand(const std::string& input);
    void Say(const std::string& text);
    void RemoveRecipient(int index);
    int FindRecipient(const std::string& callsign) const;

    TransmissionNetwork& m_network;
    TransmissionView& m_view;
    std::vector<std::string> m_recipients;
    int m_nRecipient = 0;
    bool m_bGuardChecked = false;
    std::string m_lastLine;
};

// The network side for the program: the ways of g_peerTable (under
// g_csPeerTable) and the node way.
class WayTransmissionNetwork : public TransmissionNetwork {
public:
    void SendToPilots(const char* line) override;
    PeerSend SendToPeer(const char* callsign, const char* line) override;
    void SendLongHaul(const char* target, const char* text) override;
    bool SendToNode(const char* line) override;
};
