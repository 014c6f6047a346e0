// The graphics setup's rules without a window: the boxes in the switches'
// order, the 'Y'-only rule, every key written on a click, and the choice
// between a new frame and a new parse of the layers.
#include "dialogs/graphics_setup_logic.h"

#include "common/config.h"
#include "common/display_switches.h"
#include "common/messages.h"

#include <gtest/gtest.h>

#include "dialogs/setup_test_support.h"

#include <string>
#include <vector>

namespace {

using testsupport::RecordingRadars;

// Each test gets a fresh scratch ini and radar recorder; since members are initialised in
// declaration order, radars_ must stay declared above logic_, which is built from it.
class GraphicsSetupLogicTest : public ::testing::Test {
protected:
    // States() is static, so the switch values outlive a fixture; putting every one back to 1
    // keeps one test's loads and clicks from reaching the next.
    void TearDown() override {
        for (const DisplaySwitchKey& k : DisplaySwitchKeys())
            *k.value = 1;
    }
    // Returns the key's position in DisplaySwitchKeys(), or keys.size() when the key is absent,
    // which the ASSERT_LT in the box test turns into a failure naming the key.
    size_t IndexOf(const char* key) const {
        const auto keys = DisplaySwitchKeys();
        for (size_t i = 0; i < keys.size(); ++i)
            if (std::string(keys[i].key) == key)
                return i;
        return keys.size();
    }
    testsupport::ScratchIni ini_;
    RecordingRadars radars_;
    GraphicsSetupLogic logic_{radars_};
};

TEST_F(GraphicsSetupLogicTest, EveryBoxStandsForTheSwitchOfItsKey) {
    const struct {
        const char* key;
        int id;
        const char* caption;
    } cases[] = {
        {"DisplayVOR", 5000, "VOR"},          {"DisplayVORfreq", 5011, "VOR Freq"},
        {"DisplayLAB", 5028, "Labels"},       {"DisplayARHname", 5020, "ARTCC High Name"},
        {"DisplayGEO2", 5026, "GEO2 (New in QX)"}, {"FilterGEO", 5023, "Filter GEO artefacts"},
        {"DisplaySID", 5009, "SID"},          {"DisplayRGN", 5027, "Regions"},
    };
    // Boxes and switches pair up by index, so the counts must match before the eight sampled keys
    // are checked for their box id and caption.
    ASSERT_EQ(LayerChecks().size(), DisplaySwitchKeys().size());
    for (const auto& c : cases) {
        const size_t i = IndexOf(c.key);
        ASSERT_LT(i, LayerChecks().size()) << c.key;
        EXPECT_EQ(LayerChecks()[i].id, c.id) << c.key;
        EXPECT_STREQ(LayerChecks()[i].caption, c.caption) << c.key;
    }
}

// As the test expects: lower-case y, N and an empty value leave a layer off, Yes turns it on, and
// a key the file lacks stays on.
TEST_F(GraphicsSetupLogicTest, OnlyAnUpperCaseYSwitchesALayerOn) {
    ini_.Write("[GRAPHICS]\r\nDisplayVOR=y\r\nDisplayNDB=N\r\nDisplayFIX=Yes\r\nDisplayAPT=\r\n");
    logic_.Load(ini_.Path());
    const std::vector<bool> states = GraphicsSetupLogic::States();
    EXPECT_FALSE(states[IndexOf("DisplayVOR")]);
    EXPECT_FALSE(states[IndexOf("DisplayNDB")]);
    EXPECT_TRUE(states[IndexOf("DisplayFIX")]);
    EXPECT_FALSE(states[IndexOf("DisplayAPT")]);
    EXPECT_TRUE(states[IndexOf("DisplayRGN")]);  // missing: shown
}

// FilterGEO is clicked twice to show that turning it both on and off reloads; each click must
// reach radar 0 and then radar 1 with the same message.
TEST_F(GraphicsSetupLogicTest, TheGeoFilterReloadsTheLayersAnyOtherBoxRedraws) {
    logic_.Load(ini_.Path());
    std::vector<bool> checked = GraphicsSetupLogic::States();
    const struct {
        const char* key;
        uint32_t message;
    } clicks[] = {
        {"DisplayVOR", msg::WM_RADAR_REDRAW},       {"FilterGEO", msg::WM_RADAR_RELOAD_LAYERS},
        {"DisplayGEO", msg::WM_RADAR_REDRAW},       {"FilterGEO", msg::WM_RADAR_RELOAD_LAYERS},
        {"DisplayRGN", msg::WM_RADAR_REDRAW},
    };
    for (const auto& c : clicks) {
        radars_.calls.clear();
        // The toggles build up in checked, and States() must equal it after every click, so a
        // click stores the whole vector and not just the box that changed.
        checked[IndexOf(c.key)] = !checked[IndexOf(c.key)];
        const auto result = logic_.OnLayerCheckClicked(checked, ini_.Path());
        EXPECT_EQ(result.message, c.message) << c.key;
        // ReloadFlag follows the last click only: true after FilterGEO, false again after the
        // DisplayGEO click that follows.
        EXPECT_EQ(logic_.ReloadFlag(), c.message == msg::WM_RADAR_RELOAD_LAYERS) << c.key;
        const std::vector<std::string> expected = {"0 " + std::to_string(c.message),
                                                   "1 " + std::to_string(c.message)};
        EXPECT_EQ(radars_.calls, expected) << c.key;
        EXPECT_EQ(GraphicsSetupLogic::States(), checked) << c.key;
    }
    // With radar 0 gone, only radar 1 gets the message; checked has not changed since the last
    // click, and such a click still asks for a redraw.
    radars_.exists[0] = false;
    radars_.calls.clear();
    logic_.OnLayerCheckClicked(checked, ini_.Path());
    EXPECT_EQ(radars_.calls, std::vector<std::string>{"1 " + std::to_string(msg::WM_RADAR_REDRAW)});
}

TEST_F(GraphicsSetupLogicTest, AClickWritesAll29KeysInTheirOrder) {
    ini_.Write("[GRAPHICS]\r\nDisplayNDB=N\r\n");
    logic_.Load(ini_.Path());
    std::vector<bool> checked = GraphicsSetupLogic::States();
    // DisplaySTAR is cleared here and DisplayNDB was N in the file, so those two are written as N
    // and the other 27 as Y.
    checked[IndexOf("DisplaySTAR")] = false;
    ASSERT_TRUE(logic_.OnLayerCheckClicked(checked, ini_.Path()).saved);
    std::vector<std::string> expected;
    for (const DisplaySwitchKey& k : DisplaySwitchKeys())
        expected.push_back(std::string("GRAPHICS/") + k.key + "=" +
                           (std::string(k.key) == "DisplaySTAR" || std::string(k.key) == "DisplayNDB" ? "N" : "Y"));
    // DisplayNDB stays where the file had it; the others follow in order.
    std::vector<std::string> keys = ini_.Keys();
    ASSERT_EQ(keys.size(), 29u);
    EXPECT_EQ(keys[0], "GRAPHICS/DisplayNDB=N");
    expected.erase(expected.begin() + static_cast<long>(IndexOf("DisplayNDB")));
    keys.erase(keys.begin());
    EXPECT_EQ(keys, expected);

    ini_.MakeUnwritable();
    // Once the file cannot be written, the click reports saved as false.
    EXPECT_FALSE(logic_.OnLayerCheckClicked(checked, g_szIniPath).saved);
}

}  // namespace
