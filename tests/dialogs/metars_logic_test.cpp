// The METARs window's rules: what each request asks for, where the controls
// go as the window grows and folds its input row, and the fold that gives
// the window back exactly its height.
#include "dialogs/metars_logic.h"

#include "common/program_state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// What a request did, in order.
class RecordingOutlet : public MetarsOutlet {
public:
    // This is each outlet call as a string, in the order the logic made them.
    std::vector<std::string> calls;
    void ClearList() override { calls.push_back("clear"); }
    void NewRequest() override { calls.push_back("new"); }
    // It always reports success so that the logic goes on as after a started fetch.
    bool StartTyped(const std::string& list) override {
        calls.push_back("typed " + list);
        return true;
    }
    void StartSector() override { calls.push_back("sector"); }
};

// Each case starts from a fresh outlet and logic. A request always clears and retires before it
// asks for airports, while an empty OK makes no call at all.
TEST(MetarsLogic, EachRequestEmptiesTheListRetiresTheLastAndAsksForItsAirports) {
    using Calls = std::vector<std::string>;
    struct Case {
        const char* name;
        void (*act)(MetarsLogic&);
        Calls calls;
        MetarsLogic::Mode mode;
        const char* typed;
    } cases[] = {
        {"a typed list, upper-cased", [](MetarsLogic& l) { l.OnOK("lfpg egll"); },
         {"clear", "new", "typed LFPG EGLL"}, MetarsLogic::kTypedList, "LFPG EGLL"},
        {"an empty input does nothing", [](MetarsLogic& l) { l.OnOK(""); }, {}, MetarsLogic::kTypedList, ""},
        {"All in SCT asks the radar", [](MetarsLogic& l) { l.OnAllInSct(); }, {"clear", "new", "sector"},
         MetarsLogic::kAllInSector, ""},
        {"showing with no list yet fetches nothing", [](MetarsLogic& l) { l.StartRequest(); }, {"clear", "new"},
         MetarsLogic::kTypedList, ""},
        {"the messaging window's codes", [](MetarsLogic& l) { l.RequestMetarsFor("kjfk,ksfo"); },
         {"clear", "new", "typed KJFK,KSFO"}, MetarsLogic::kTypedList, "KJFK,KSFO"},
        {"a typed list after All in SCT", [](MetarsLogic& l) {
             l.OnAllInSct();
             l.OnOK("eddf");
         },
         {"clear", "new", "sector", "clear", "new", "typed EDDF"}, MetarsLogic::kTypedList, "EDDF"},
        {"the list is kept for the next showing", [](MetarsLogic& l) {
             l.SetTypedList("rjtt");
             l.StartRequest();
             l.StartRequest();
         },
         {"clear", "new", "typed RJTT", "clear", "new", "typed RJTT"}, MetarsLogic::kTypedList, "RJTT"},
    };
    for (const Case& c : cases) {
        RecordingOutlet outlet;
        MetarsLogic logic(outlet);
        c.act(logic);
        EXPECT_EQ(outlet.calls, c.calls) << c.name;
        EXPECT_EQ(logic.GetMode(), c.mode) << c.name;
        EXPECT_EQ(logic.TypedList(), c.typed) << c.name;
    }
}

// 1100 letters are cut to kInputMax and upper-cased. While g_bClosing is set, All in SCT still
// clears and retires but never calls StartSector.
TEST(MetarsLogic, ATypedListIsCutToTheInputBoxAndTheRadarIsNotAskedWhileClosing) {
    RecordingOutlet outlet;
    MetarsLogic logic(outlet);
    logic.OnOK(std::string(1100, 'a'));
    EXPECT_EQ(logic.TypedList(), std::string(MetarsLogic::kInputMax, 'A'));

    outlet.calls.clear();
    g_bClosing = 1;
    logic.OnAllInSct();
    // The flag is reset before the check so that other tests never run with it set.
    g_bClosing = 0;
    EXPECT_EQ(outlet.calls, (std::vector<std::string>{"clear", "new"}));
}

// ---------------------------------------------------------------- layout

const MetarsLayout kFirst{QRect(6, 6, 330, 22), QRect(340, 6, 60, 22), QRect(464, 6, 90, 22),
                          QRect(6, 34, 548, 180)};
// kFirst is the layout as made at this size. Other sizes are derived from the difference to it.
const QSize kFirstSize(560, 220);

// Width growth goes to the input, which moves both buttons, and to the list's width, while height
// growth goes to the list. At 230 × 110 the input shrinks by 330 to 0 and the buttons move left by
// 330.
TEST(MetarsLayout, TheGrowthWidensTheInputAndGoesToTheListAndAFoldedRowLeavesItsPlaceToTheList) {
    struct Case {
        const char* name;
        QSize size;
        bool rowShown;
        MetarsLayout expected;
    } cases[] = {
        {"as made", kFirstSize, true, kFirst},
        {"wider and taller", QSize(660, 300), true,
         {QRect(6, 6, 430, 22), QRect(440, 6, 60, 22), QRect(564, 6, 90, 22), QRect(6, 34, 648, 260)}},
        {"at its smallest", QSize(230, 110), true,
         {QRect(6, 6, 0, 22), QRect(10, 6, 60, 22), QRect(134, 6, 90, 22), QRect(6, 34, 218, 70)}},
        // Folded, the window is 28 pixels lower and the list keeps its
        // bottom edge.
        {"folded", QSize(560, 192), false,
         {QRect(6, 6, 330, 22), QRect(340, 6, 60, 22), QRect(464, 6, 90, 22), QRect(6, 6, 548, 180)}},
        {"folded and wider", QSize(600, 272), false,
         {QRect(6, 6, 370, 22), QRect(380, 6, 60, 22), QRect(504, 6, 90, 22), QRect(6, 6, 588, 260)}},
    };
    // The row height is the list's top minus the input's top: 34 − 6 = 28.
    EXPECT_EQ(MetarsLayout::RowHeight(kFirst), 28);
    for (const Case& c : cases) {
        const MetarsLayout got = MetarsLayout::For(kFirst, kFirstSize, c.size, c.rowShown);
        EXPECT_EQ(got.input, c.expected.input) << c.name;
        EXPECT_EQ(got.get, c.expected.get) << c.name;
        EXPECT_EQ(got.allInSct, c.expected.allInSct) << c.name;
        EXPECT_EQ(got.list, c.expected.list) << c.name;
    }
}

TEST(InputRowFold, UnfoldingGivesBackExactlyTheHeightTheWindowHadWhateverTheFoldedSizeBecame) {
    // The fold removes 28 pixels and remembers the height it started from.
    InputRowFold fold(28);
    EXPECT_EQ(fold.UnfoldedHeight(220), 220);
    EXPECT_EQ(fold.Unfold(220), 220);  // not folded: nothing to give back
    for (int round = 0; round < 3; ++round) {
        // A first fold of 110 gives 82. A second fold is ignored, so the remembered 110 is kept.
        EXPECT_EQ(fold.Fold(110), 82) << round;
        EXPECT_TRUE(fold.Folded());
        EXPECT_EQ(fold.Fold(82), 82) << "a second fold changes nothing";
        EXPECT_EQ(fold.UnfoldedHeight(82), 110);
        // The platform kept the folded window higher than asked: the height
        // it comes back to is still the one it had.
        EXPECT_EQ(fold.Unfold(round == 1 ? 110 : 82), 110) << round;
        EXPECT_FALSE(fold.Folded());
    }
}

}  // namespace
