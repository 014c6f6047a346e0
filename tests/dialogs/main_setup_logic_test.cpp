// The main setup's rules without a window: the kHz text, the MHz range and
// the frequency entry, the transition altitude, the weather station, the
// texts of its controls, the observer mode, the controls of a connected
// position, and the callsign of a sector file that names no facility.
#include "dialogs/main_setup_logic.h"

#include "common/program_state.h"
#include "common/settings.h"
#include "radar/own_position.h"

#include <gtest/gtest.h>

#include "dialogs/dialog_test_support.h"
#include "dialogs/setup_test_support.h"

#include <cstring>
#include <string>

namespace {

// Each test starts from the test position that SetUp installs, so values such as the 122800 kHz
// frequency and the "APP" suffix come from it. TearDown puts the connection flag and the settings
// back so that one test's globals never reach the next.
class MainSetupLogicTest : public ::testing::Test {
protected:
    void SetUp() override { testsupport::UseTestPosition(); }
    void TearDown() override {
        g_bRadarOn = 0;
        ResetSettingsToDefaults();
    }
    MainSetupLogic logic_;
};

// The text is read as the digits after the decimal point, padded on the right to three places and
// cut to three. So "8" gives 800, "05" gives 50 and "1234" gives 123, and an empty text gives 0.
TEST_F(MainSetupLogicTest, KilohertzTextIsTheDecimalFractionRounded) {
    const struct {
        const char* text;
        int khz;
    } cases[] = {
        {"8", 800}, {"05", 50}, {"125", 125}, {"", 0},    {"0", 0},    {"005", 5},   {"999", 999},
        {"1", 100}, {"12", 120}, {"010", 10}, {"015", 15}, {"003", 3}, {"1234", 123},  // cut to 3
    };
    for (const auto& c : cases)
        EXPECT_EQ(mainsetup::KhzFromText(c.text), c.khz) << '"' << c.text << '"';
}

// Each case reads the controls as a whole, with a valid transition altitude and the last flag set.
// Both the integer kHz and the double MHz derived from it are then checked.
TEST_F(MainSetupLogicTest, FrequencyReadFromTheControlsKeepsEveryKilohertz) {
    // 128.010 x 1000 is 128009.99... in double precision: a truncation
    // would put the position one kHz low.
    const struct {
        const char* mhz;
        const char* khz;
        int freqKhz;
    } cases[] = {{"128", "010", 128010}, {"128", "003", 128003}, {"128", "015", 128015},
                 {"118", "1", 118100},   {"121", "8", 121800},   {"136", "975", 136975}};
    for (const auto& c : cases) {
        logic_.ReadControls({c.mhz, c.khz, "6000", true});
        EXPECT_EQ(g_nFreqKhz, c.freqKhz) << c.mhz << "." << c.khz;
        EXPECT_NEAR(g_dFreqMhz, c.freqKhz / 1000.0, 1e-9);
    }
}

// Only a three-character MHz part is judged. Outside 108 to 136 it asks for the box to be emptied,
// and inside it moves the focus on. A shorter text such as "12" or "" gives None while the user is
// still typing.
TEST_F(MainSetupLogicTest, MegahertzOutsideTheAirBandIsRejectedWhenTypedInFull) {
    const struct {
        const char* mhz;
        FrequencyAction action;
    } cases[] = {
        {"107", FrequencyAction::EmptyMhz}, {"137", FrequencyAction::EmptyMhz},  {"999", FrequencyAction::EmptyMhz},
        {"108", FrequencyAction::FocusNext}, {"136", FrequencyAction::FocusNext}, {"12", FrequencyAction::None},
        {"", FrequencyAction::None},
    };
    for (const auto& c : cases) {
        // The sentinel 122 shows whether the call stored the MHz part. Only the FocusNext cases
        // may overwrite it.
        g_wFreqHi = 122;
        EXPECT_EQ(logic_.OnMhzChanged({c.mhz, "800", "6000", true}), c.action) << c.mhz;
        // Only a whole, valid MHz part is taken.
        EXPECT_EQ(g_wFreqHi, c.action == FrequencyAction::FocusNext ? std::stoi(c.mhz) : 122) << c.mhz;
    }
    // The kHz box works the same way: two digits wait, and the third commits the frequency, so 121
    // and 375 give 121375.
    EXPECT_EQ(logic_.OnKhzChanged({"121", "37", "6000", true}), FrequencyAction::None);
    EXPECT_EQ(logic_.OnKhzChanged({"121", "375", "6000", true}), FrequencyAction::FocusNext);
    EXPECT_EQ(g_nFreqKhz, 121375);
}

// OnMhzFocus arms a single check. The next kill-focus spends it whatever the text, so an invalid
// value is emptied, and the focus kept, only once per entry into the box.
TEST_F(MainSetupLogicTest, LeavingAnInvalidMegahertzBoxEmptiesItOnlyAfterItHadTheFocus) {
    EXPECT_EQ(logic_.OnMhzKillFocus("137"), FrequencyAction::None);  // never entered
    logic_.OnMhzFocus();
    EXPECT_EQ(logic_.OnMhzKillFocus("137"), FrequencyAction::EmptyMhzAndStay);
    EXPECT_EQ(logic_.OnMhzKillFocus(""), FrequencyAction::None);  // the arming is spent
    logic_.OnMhzFocus();
    EXPECT_EQ(logic_.OnMhzKillFocus(""), FrequencyAction::EmptyMhzAndStay);
    logic_.OnMhzFocus();
    EXPECT_EQ(logic_.OnMhzKillFocus("118"), FrequencyAction::None);
}

// The label and the two frequency parts follow each keystroke, while g_nFreqKhz keeps the value
// from SetUp. Empty parts format as "0.000 Mhz".
TEST_F(MainSetupLogicTest, FrequencyLabelFollowsTheTypingWithoutTheDerivedFrequency) {
    EXPECT_EQ(logic_.UpdateFrequencyLabel("119", "05"), "119.050 Mhz");
    EXPECT_EQ(g_wFreqHi, 119);
    EXPECT_EQ(g_wFreqLo, 50);
    EXPECT_EQ(g_nFreqKhz, 122800);  // until the controls are read
    EXPECT_EQ(logic_.UpdateFrequencyLabel("", ""), "0.000 Mhz");
}

// Any entry below 3000 feet, including an empty or zero text, falls back to 18000. Otherwise the
// typed value is kept as it stands.
TEST_F(MainSetupLogicTest, TransitionAltitudeBelow3000FeetIsTheDefault) {
    const struct {
        const char* text;
        int feet;
    } cases[] = {{"2500", 18000}, {"2999", 18000}, {"3000", 3000}, {"6000", 6000}, {"", 18000}, {"0", 18000}};
    for (const auto& c : cases) {
        logic_.ReadControls({"122", "800", c.text, true});
        EXPECT_EQ(g_nTransitionAltitude, c.feet) << c.text;
    }
}

// Three letters leave the stored station untouched. A non-letter clears it but leaves the fetch
// counter alone, and four letters are upper-cased, stored, and move the counter to 179.
TEST_F(MainSetupLogicTest, WeatherStationOfFourLettersIsTakenAndFetchedSoon) {
    g_nOwnMetarCounter = 12;
    EXPECT_EQ(logic_.OnStationChanged("LFP"), StationEdit::Incomplete);
    EXPECT_FALSE(logic_.StationValid());
    EXPECT_STREQ(g_szWeatherStation, "DAOO");

    EXPECT_EQ(logic_.OnStationChanged("LF1G"), StationEdit::Invalid);
    EXPECT_FALSE(logic_.StationValid());
    EXPECT_STREQ(g_szWeatherStation, "");
    EXPECT_EQ(g_nOwnMetarCounter, 12);

    EXPECT_EQ(logic_.OnStationChanged("lfpg"), StationEdit::Valid);
    EXPECT_TRUE(logic_.StationValid());
    EXPECT_STREQ(g_szWeatherStation, "LFPG");
    EXPECT_EQ(g_nOwnMetarCounter, 179);  // the timer fetches past 180: within two seconds

    // The sector file's default airport: at most 4 characters, valid.
    logic_.ResetStation();
    // A longer airport name is cut to its first four characters, and the four that remain are then
    // judged as a typed station would be.
    EXPECT_EQ(logic_.SetWeatherStation("SAEZX"), "SAEZ");
    EXPECT_STREQ(g_szWeatherStation, "SAEZ");
    EXPECT_TRUE(logic_.StationValid());
}

// Fill writes the colon of the position name back into the global as an underscore before building
// the callsign from it and the fixture's suffix. kHz is zero-padded to three digits, coordinates
// are shown with six decimals, and the variation and scale are shown with a sign and three
// decimals.
TEST_F(MainSetupLogicTest, ControlsShowThePositionInTheirFormats) {
    std::snprintf(g_szPositionIcao, sizeof g_szPositionIcao, "%s", "LF:PG");
    std::snprintf(g_szSectorShortName, sizeof g_szSectorShortName, "%s", "LFPG.SCT");
    g_wFreqHi = 118;
    g_wFreqLo = 5;
    g_wRangeNm = 60;
    g_dCenterLat = 49.0097;
    g_dCenterLon = -2.5478;
    g_dMagVar = 1.5;
    g_dScale = 1.0;
    g_nTransitionAltitude = 5000;
    g_bShowToolTips = 0;
    const MainSetupTexts t = logic_.Fill();
    EXPECT_STREQ(g_szPositionIcao, "LF_PG");
    EXPECT_EQ(t.callsign, "LF_PG_APP");
    EXPECT_EQ(t.mhz, "118");
    EXPECT_EQ(t.khz, "005");
    EXPECT_EQ(t.frequency, "118.005 Mhz");
    EXPECT_EQ(t.range, "60");
    EXPECT_EQ(t.latitude, "Latitude: 49.009700");
    EXPECT_EQ(t.longitude, "Longitude: -2.547800");
    EXPECT_EQ(t.magVar, "Magnetic Var: +1.500");
    EXPECT_EQ(t.scale, "Scale: +1.000");
    EXPECT_EQ(t.transition, "5000");
    EXPECT_EQ(t.sectorName, "LFPG.SCT");
    EXPECT_FALSE(t.tooltips);
}

// Observer mode replaces the suffix with OBS. Leaving it restores the saved suffix, here APP, and
// the prefix stays the one the fixture set.
TEST_F(MainSetupLogicTest, ObserverModeTakesTheSuffixAndGivesItBack) {
    std::snprintf(g_szPositionSuffixSaved, sizeof g_szPositionSuffixSaved, "%s", "APP");
    logic_.OnObserverClicked(true);
    EXPECT_EQ(g_bObserverMode, 1);
    EXPECT_EQ(logic_.UpdateCallsign(), "QQTA_OBS");
    logic_.OnObserverClicked(false);
    EXPECT_EQ(g_bObserverMode, 0);
    EXPECT_EQ(logic_.UpdateCallsign(), "QQTA_APP");
}

// The position controls depend only on g_bRadarOn, which TearDown resets to 0.
TEST_F(MainSetupLogicTest, PositionControlsAreDisabledWhileConnected) {
    EXPECT_TRUE(MainSetupLogic::PositionControlsEnabled());
    g_bRadarOn = 1;
    EXPECT_FALSE(MainSetupLogic::PositionControlsEnabled());
}

TEST_F(MainSetupLogicTest, ASectorWithoutFacilityTakesTheControllersCallsign) {
    // The [INFO] callsign "ARG": no suffix, so no range, so no connection.
    const PositionCallsign arg = ResolveOwnCallsign("/sectors/sabe.sct", SplitPositionCallsign("ARG"));
    SetOwnPosition(arg);
    EXPECT_STREQ(g_szPositionSuffix, "???");
    EXPECT_EQ(g_wRangeNm, 0);
    ASSERT_TRUE(MainSetupLogic::CallsignEditable());

    // Each typed callsign here is rejected: an unknown suffix, an empty prefix or a lower-case
    // suffix. The current name itself gives Kept, and the position name stays ARG after every one
    // of them.
    const struct {
        const char* typed;
        CallsignEntry entry;
    } refused[] = {{"SAEZ_XYZ", CallsignEntry::Invalid}, {"_APP", CallsignEntry::Invalid},
                   {"SAEZ_app", CallsignEntry::Invalid}, {"ARG", CallsignEntry::Kept}};
    for (const auto& c : refused) {
        EXPECT_EQ(logic_.ApplyCallsign(c.typed), c.entry) << c.typed;
        EXPECT_STREQ(g_szPositionIcao, "ARG") << c.typed;
    }

    // An accepted callsign sets the name, the suffix and the saved suffix. It also sets the
    // facility's range and ceiling, with the range in metres derived as 60 × 1852 = 111120.
    // Applying it again changes nothing.
    EXPECT_EQ(logic_.ApplyCallsign("SAEZ_APP"), CallsignEntry::Applied);
    EXPECT_STREQ(g_szPositionIcao, "SAEZ");
    EXPECT_STREQ(g_szPositionSuffix, "APP");
    EXPECT_STREQ(g_szPositionSuffixSaved, "APP");
    EXPECT_EQ(g_wRangeNm, 60);
    EXPECT_EQ(g_nCeilingFt, 35000);
    EXPECT_EQ(g_nRangeMetres, 60 * 1852);
    EXPECT_EQ(logic_.ApplyCallsign("SAEZ_APP"), CallsignEntry::Kept);

    // A reload of the same file keeps it; another file gives its own.
    EXPECT_STREQ(ResolveOwnCallsign("/sectors/sabe.sct", SplitPositionCallsign("ARG")).name, "SAEZ");
    EXPECT_TRUE(MainSetupLogic::CallsignEditable());
    // Resolving another file drops the remembered choice. Coming back to the first file afterwards
    // gives ARG again, not SAEZ.
    EXPECT_STREQ(ResolveOwnCallsign("/sectors/other.sct", SplitPositionCallsign("ARG")).name, "ARG");
    EXPECT_STREQ(ResolveOwnCallsign("/sectors/sabe.sct", SplitPositionCallsign("ARG")).name, "ARG");

    // A file that names its facility gives no say.
    EXPECT_STREQ(ResolveOwnCallsign("/sectors/lfpg.sct", SplitPositionCallsign("LFPG_TWR")).suffix, "TWR");
    EXPECT_FALSE(MainSetupLogic::CallsignEditable());
    EXPECT_EQ(logic_.ApplyCallsign("LFPG_APP"), CallsignEntry::Kept);

    // Nor does a connected position.
    ResolveOwnCallsign("/sectors/sabe.sct", SplitPositionCallsign("ARG"));
    g_bRadarOn = 1;
    EXPECT_FALSE(MainSetupLogic::CallsignEditable());
    EXPECT_EQ(logic_.ApplyCallsign("SAEZ_TWR"), CallsignEntry::Kept);
}

// The saved keys come back as "SECTION/Key=value" in the file's order: GENERAL, then SECTOR, then
// WEATHER. The sector keys are empty because no sector was loaded, and the weather keys hold the
// defaults.
TEST_F(MainSetupLogicTest, SavedKeysInTheirOrder) {
    testsupport::ScratchIni ini;
    g_wFreqHi = 121;
    g_wFreqLo = 375;
    g_nTransitionAltitude = 6000;
    std::snprintf(g_szPositionIcao, sizeof g_szPositionIcao, "%s", "A:B");
    ASSERT_TRUE(MainSetupLogic::SaveSettings(ini.Path()));
    // Saving also rewrites the colon of the position name as an underscore in the global itself.
    EXPECT_STREQ(g_szPositionIcao, "A_B");
    const std::vector<std::string> expected = {
        "GENERAL/FreqHi=121",      "GENERAL/FreqLo=375",   "GENERAL/TransitionAltitude=6000",
        "GENERAL/ShowToolTips=Y",  "SECTOR/ShortName=",    "SECTOR/Path=",
        "WEATHER/ftp_server=tgftp.nws.noaa.gov", "WEATHER/path=/data/observations/metar/stations",
        "WEATHER/offset=17",
    };
    EXPECT_EQ(ini.Keys(), expected);
}

}  // namespace
