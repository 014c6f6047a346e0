// The messaging window's commands without a window: the parser on a table of
// typed lines, the recipients and their Ctrl stepping, the recall of the last
// line, and what goes to the network.
#include "dialogs/transmission_logic.h"

#include "common/main_log.h"
#include "common/settings.h"

#include <gtest/gtest.h>

#include "dialogs/dialog_test_support.h"

#include <string>
#include <vector>

namespace {

// Everything the commands did, in order.
class Recorder : public TransmissionNetwork, public TransmissionView {
public:
    // The answer of SendToPeer for callsigns that are not listed here.
    std::vector<std::string> connected{"AFR123", "QAL101"};
    // Callsigns that are known but have no connection up: SendToPeer answers NotConnected for
    // these and records nothing, so the matching case sees only the log line the logic prints.
    std::vector<std::string> unconnected{"BAW9"};
    // Every network and view call in the order it came, each as one text line that starts with its
    // kind (pilots, peer, longhaul, node, log, metars), so a whole command is compared against one
    // vector.
    std::vector<std::string> calls;

    void SendToPilots(const char* line) override { calls.push_back(std::string("pilots ") + line); }
    // Looks in connected first, then in unconnected. A callsign in neither gets NoSuchPeer, which
    // in the table below sends the logic down the long-haul path (the DLH4 case). Only a Sent
    // answer leaves a trace in calls.
    PeerSend SendToPeer(const char* callsign, const char* line) override {
        for (const std::string& c : connected)
            if (c == callsign) {
                calls.push_back("peer " + c + " " + line);
                return PeerSend::Sent;
            }
        for (const std::string& c : unconnected)
            if (c == callsign)
                return PeerSend::NotConnected;
        return PeerSend::NoSuchPeer;
    }
    void SendLongHaul(const char* target, const char* text) override {
        calls.push_back(std::string("longhaul ") + target + " " + text);
    }
    // Always reports success, so the logic never sees a refused node send here.
    bool SendToNode(const char* line) override {
        calls.push_back(std::string("node ") + line);
        return true;
    }
    // Only keeps the style. It takes effect at the next LogPrintLine, so each recorded log line
    // carries the style that was in force when it was printed.
    void LogSetStyle(bool bold, uint32_t colour) override {
        bold_ = bold;
        colour_ = colour;
    }
    void LogPrintLine(const char* text) override {
        char style[32];
        // The prefix is "bold " when bold is set, then the colour as six upper-case hex digits and
        // a blank; bold with 0x04F05C gives "bold 04F05C ". Even a full 32-bit colour needs only 5
        // + 8 + 1 characters plus the terminator, well inside the 32 bytes.
        std::snprintf(style, sizeof style, "%s%06X ", bold_ ? "bold " : "", colour_);
        calls.push_back(std::string("log ") + style + text);
    }
    void FocusInput() override {}
    void RequestMetars(const char* codes) override { calls.push_back(std::string("metars ") + codes); }

private:
    // The style is plain with colour 0 until the logic sets one.
    bool bold_ = false;
    uint32_t colour_ = 0;
};

class TransmissionLogicTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Runs before every test, so every case starts from the same own position.
        testsupport::UseTestPosition();
    }
    Recorder net_;
    // The recorder serves as both network and view, so sends and log lines land in one ordered
    // list. net_ is declared before logic_, so it is built first and the references handed in
    // already point at a constructed object.
    TransmissionLogic logic_{net_, net_};
};

struct CommandCase {
    const char* name;
    std::vector<std::string> listBefore;  // after "ON AIR"
    // An index into the full list, where 0 is "ON AIR" and 1 is the first entry of listBefore.
    int selectedBefore;
    // The state of the guard checkbox when the line is sent.
    bool guard;
    const char* typed;
    // The recorder's lines expected from OnOK alone, in order.
    std::vector<std::string> calls;
    std::vector<std::string> listAfter;   // after "ON AIR"
    // The expected index, again counting "ON AIR" as 0.
    int selectedAfter;
};

TEST_F(TransmissionLogicTest, CommandsOfTheInputLine) {
    // The start of a recorded log line in the plain and the bold style with the same colour;
    // on-air echoes use the first, private echoes the second.
    const std::string green = "log 04F05C ";
    const std::string boldGreen = "log bold 04F05C ";
    // Rules the table pins: a leading '.' starts a recipient command, and the callsign ends at the
    // first blank, ':' or '.'. With a message it is sent as PRIV_MSG and the callsign joins the
    // list, but the selection stays where it was; '.' alone or '.' with a callsign removes a
    // recipient and goes back to ON AIR. "!callsign!reason" kicks out through the node; any other
    // line goes on the air, on 121.500 when the guard is checked. A ':' in the sent text travels
    // as ';' while the echo keeps ':'.
    const CommandCase cases[] = {
        {"dot alone on the air changes nothing", {"AFR123"}, 0, false, ".", {}, {"AFR123"}, 0},
        {"dot alone removes the selected recipient", {"AFR123", "BAW9"}, 1, false, ".", {}, {"BAW9"}, 0},
        {"dot and a callsign removes it", {"AFR123", "BAW9"}, 2, false, ".afr123", {}, {"BAW9"}, 0},
        {"dot and an absent callsign only goes back on the air", {"AFR123"}, 1, false, ".XYZ", {}, {"AFR123"}, 0},
        {"WX in lower case asks for both stations, upper-cased", {}, 0, false, ".wx lfpg egll",
         {"metars LFPG EGLL"}, {}, 0},
        {"dot callsign space message", {}, 0, false, ".AFR123 Hello there",
         {"peer AFR123 PRIV_MSG:QQTA_APP:Hello there", boldGreen + "*QQTA_APP -> AFR123 : Hello there"},
         {"AFR123"}, 0},
        {"colon as the separator", {}, 0, false, ".AFR123:Hi",
         {"peer AFR123 PRIV_MSG:QQTA_APP:Hi", boldGreen + "*QQTA_APP -> AFR123 : Hi"}, {"AFR123"}, 0},
        {"dot as the separator", {}, 0, false, ".AFR123.Hi",
         {"peer AFR123 PRIV_MSG:QQTA_APP:Hi", boldGreen + "*QQTA_APP -> AFR123 : Hi"}, {"AFR123"}, 0},
        {"a typed callsign is upper-cased before the look-up", {}, 0, false, ".afr123 Hi",
         {"peer AFR123 PRIV_MSG:QQTA_APP:Hi", boldGreen + "*QQTA_APP -> AFR123 : Hi"}, {"AFR123"}, 0},
        {"a separator with no message sends nothing but keeps the callsign", {}, 0, false, ".AFR123 ", {},
         {"AFR123"}, 0},
        {"a ':' of the message travels as ';'", {}, 0, false, ".AFR123 climb: FL120",
         {"peer AFR123 PRIV_MSG:QQTA_APP:climb; FL120", boldGreen + "*QQTA_APP -> AFR123 : climb: FL120"},
         {"AFR123"}, 0},
        {"a known callsign without a connection gets a red line", {}, 0, false, ".BAW9 Hi",
         {"log bold 1010E6 Message to BAW9 not sent: its connection is not up."}, {"BAW9"}, 0},
        {"an unknown callsign goes through the node", {}, 0, false, ".dlh4 Guten: Tag",
         {"longhaul DLH4 Guten; Tag"}, {"DLH4"}, 0},
        {"kick-out with a reason of several words", {}, 0, false, "!AFR123!bad words: go",
         {"node KICK_OUT:QQTA_APP:AFR123:bad words; go"}, {}, 0},
        {"an exclamation mark with a space is said on the air", {}, 0, false, "!AFR123 reason",
         {green + "122.800 Mhz : !AFR123 reason", "pilots A2X_ON_AIR:QQTA_APP:122.800:!AFR123 reason"}, {}, 0},
        {"an exclamation mark without a second one is said on the air", {}, 0, false, "!AFR123",
         {green + "122.800 Mhz : !AFR123", "pilots A2X_ON_AIR:QQTA_APP:122.800:!AFR123"}, {}, 0},
        {"on the air on the own frequency", {}, 0, false, "Wind 270: 10 kt",
         {green + "122.800 Mhz : Wind 270: 10 kt", "pilots A2X_ON_AIR:QQTA_APP:122.800:Wind 270; 10 kt"}, {}, 0},
        {"on the guard frequency, echoed in red", {}, 0, true, "Mayday relay",
         {"log 1010E6 121.500 Mhz : Mayday relay", "pilots A2X_ON_AIR:QQTA_APP:121.500:Mayday relay"}, {}, 0},
        {"to the selected recipient", {"QAL101"}, 1, false, "Contact tower",
         {"peer QAL101 PRIV_MSG:QQTA_APP:Contact tower", boldGreen + "*QQTA_APP -> QAL101 : Contact tower"},
         {"QAL101"}, 1},
    };
    for (const CommandCase& c : cases) {
        // Names the failing case in the gtest output.
        SCOPED_TRACE(c.name);
        // All cases share one logic object, so each one starts with Reset before its own
        // recipients are added.
        logic_.Reset();
        for (const std::string& r : c.listBefore)
            logic_.AddRecipient(r);
        // The selection is set only after the recipients exist, since the index points into the
        // full list.
        logic_.OnRecipientSelchange(c.selectedBefore);
        logic_.SetGuardChecked(c.guard);
        // Cleared after the set-up, so only the calls made by OnOK are compared.
        net_.calls.clear();
        logic_.OnOK(c.typed);
        EXPECT_EQ(net_.calls, c.calls);
        // Compares the list without its first entry, which the next line checks on its own as "ON
        // AIR".
        std::vector<std::string> after(logic_.Recipients().begin() + 1, logic_.Recipients().end());
        EXPECT_EQ(logic_.Recipients().front(), "ON AIR");
        EXPECT_EQ(after, c.listAfter);
        EXPECT_EQ(logic_.RecipientIndex(), c.selectedAfter);
        // In every case the guard checkbox is shown exactly when index 0, ON AIR, is selected.
        EXPECT_EQ(logic_.GuardVisible(), c.selectedAfter == 0);
        // Every typed line becomes the recalled line, even a removal command that sends nothing.
        EXPECT_EQ(logic_.LastLine(), c.typed);
    }
}

TEST_F(TransmissionLogicTest, AnEmptyLineDoesNothingAndKeepsTheLastLine) {
    logic_.OnOK("first");
    net_.calls.clear();
    // An empty line neither sends anything nor replaces "first" as the recalled line.
    logic_.OnOK("");
    EXPECT_TRUE(net_.calls.empty());
    EXPECT_EQ(logic_.LastLine(), "first");
}

TEST_F(TransmissionLogicTest, ALineLongerThanTheInputIsCutTo1023Characters) {
    // 1500 characters go in and 1023 are kept.
    logic_.OnOK(std::string(1500, 'x'));
    EXPECT_EQ(logic_.LastLine().size(), 1023u);
}

TEST_F(TransmissionLogicTest, RecipientsJoinOnceUpperCasedAndNeverServer) {
    // Seven adds give two entries after ON AIR. The three spellings of AFR123 join once in upper
    // case, while the empty name and SERVER in either case are refused.
    for (const char* c : {"afr123", "AFR123", "Afr123", "", "server", "SERVER", "qal101"})
        logic_.AddRecipient(c);
    EXPECT_EQ(logic_.Recipients(), (std::vector<std::string>{"ON AIR", "AFR123", "QAL101"}));
}

TEST_F(TransmissionLogicTest, UpAndDownWithoutCtrlRecallTheLastLine) {
    // The comments below name 38 as Up and 40 as Down. Without Ctrl, both return the recalled
    // line, which is the empty string before anything has been sent.
    EXPECT_EQ(logic_.OnArrowKey(38, false), std::optional<std::string>(""));
    logic_.OnOK("Hello");
    EXPECT_EQ(logic_.OnArrowKey(38, false), std::optional<std::string>("Hello"));
    // Down gives the same line as Up, since only one line is kept.
    EXPECT_EQ(logic_.OnArrowKey(40, false), std::optional<std::string>("Hello"));
}

TEST_F(TransmissionLogicTest, CtrlUpAndDownStepThroughTheRecipientsAndWrap) {
    // Only "ON AIR": nothing moves.
    EXPECT_EQ(logic_.OnArrowKey(38, true), std::nullopt);
    EXPECT_EQ(logic_.RecipientIndex(), 0);
    // Down with Ctrl also stays at 0 while the list holds only ON AIR.
    logic_.OnArrowKey(40, true);
    EXPECT_EQ(logic_.RecipientIndex(), 0);

    // The list is now ON AIR, AFR123, QAL101, with indices 0 to 2. Each step sets its starting
    // index first, so no step depends on the one before.
    logic_.AddRecipient("AFR123");
    logic_.AddRecipient("QAL101");
    const struct {
        int key;
        int from;
        int to;
    } steps[] = {
        {38, 0, 2},  // Up on "ON AIR" wraps to the last recipient
        {38, 2, 1},
        {40, 1, 2},
        {40, 2, 0},  // Down on the last recipient wraps to "ON AIR"
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.from);
        logic_.OnRecipientSelchange(s.from);
        // With Ctrl the key returns no text. It only moves the selection.
        EXPECT_EQ(logic_.OnArrowKey(s.key, true), std::nullopt);
        EXPECT_EQ(logic_.RecipientIndex(), s.to);
        // Guard visibility follows the selection after a Ctrl step too, not only after OnOK.
        EXPECT_EQ(logic_.GuardVisible(), s.to == 0);
    }
}

}  // namespace
