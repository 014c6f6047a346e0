// The behaviour setup's rules without a window: the trail points of each
// trail length, the font size rule, what OK tells each radar and in which
// order, the keys it saves, the controls from the file, sounds and colours.
#include "dialogs/behaviour_setup_logic.h"

#include "common/config.h"
#include "common/messages.h"
#include "common/settings.h"

#include <gtest/gtest.h>

#include "dialogs/setup_test_support.h"

#include <string>
#include <vector>

namespace {

using testsupport::RecordingRadars;

// Call and Colours build strings in the form RecordingRadars records, so an ordered list of
// expected calls can be compared in one go.
std::string Call(int radar, uint32_t message) { return std::to_string(radar) + " " + std::to_string(message); }
std::string Colours(int radar, int on) { return std::to_string(radar) + " colours " + std::to_string(on); }

class BehaviourSetupLogicTest : public ::testing::Test {
protected:
    // Settings are globals, so they are reset on both sides of each test.
    void SetUp() override { ResetSettingsToDefaults(); }
    void TearDown() override { ResetSettingsToDefaults(); }
    // The form starts from the current settings, so each test changes only the fields it is about.
    BehaviourForm Form() const {
        BehaviourForm form = behaviour::FormFromSettings();
        return form;
    }
    testsupport::ScratchIni ini_;
    RecordingRadars radars_;
    // Declared after radars_, so the recorder exists before the logic is built with it.
    BehaviourSetupLogic logic_{radars_};
};

TEST_F(BehaviourSetupLogicTest, TrailRadiosGiveTheirTrailPoints) {
    // Trail points are 2 × seconds − 2 for the radio's length: 30 s gives 58, 60 s gives 118, 300
    // s gives 598 and 600 s gives 1198.
    const int points[6] = {58, 118, 178, 238, 598, 1198};
    for (int radio = -1; radio < 6; ++radio) {
        BehaviourForm form = Form();
        form.trail = radio;
        const auto result = logic_.OnOK(form, ini_.Path());
        // Radio −1 (none checked) is treated as radio 0, the 30-second length.
        const int checked = radio < 0 ? 0 : radio;  // none checked: 30 s, and its radio
        EXPECT_EQ(result.trail, checked) << radio;
        EXPECT_EQ(g_nAHTLength, kTrailSeconds[checked]) << radio;
        EXPECT_EQ(g_nTrailPoints, points[checked]) << radio;
    }
}

TEST_F(BehaviourSetupLogicTest, TrailLengthOfTheFileIsClampedAndShownOnItsRadio) {
    const struct {
        const char* length;
        int seconds;
        int points;
        int radio;
    } cases[] = {{"1000", 600, 1198, 5}, {"45", 45, 88, 0}, {"120", 120, 238, 3}, {"1", 30, 58, 0}};
    for (const auto& c : cases) {
        ini_.Write(std::string("[GRAPHICS]\r\nAHT_Length=") + c.length + "\r\n");
        LoadBehaviourSettings(ini_.Path());
        EXPECT_EQ(g_nAHTLength, c.seconds) << c.length;
        EXPECT_EQ(g_nTrailPoints, c.points) << c.length;
        EXPECT_EQ(behaviour::FormFromSettings().trail, c.radio) << c.length;
    }
}

// FontSizeFromText accepts only 10 to 25. Anything else gives 16, including empty text and a
// number too large for an int.
TEST_F(BehaviourSetupLogicTest, FontSizeOutside10To25Is16) {
    const struct {
        const char* text;
        int size;
    } cases[] = {{"9", 16},  {"26", 16}, {"10", 10}, {"25", 25},           {"18", 18},
                 {"", 16},   {"0", 16},  {"016", 16}, {"99999999999999", 16}};
    for (const auto& c : cases)
        EXPECT_EQ(behaviour::FontSizeFromText(c.text), c.size) << '"' << c.text << '"';
    // OnOK applies the same rule, so a typed "9" becomes 16 both in its result and in
    // g_nFontSizeBlock.
    BehaviourForm form = Form();
    form.fontSize = "9";
    EXPECT_EQ(logic_.OnOK(form, ini_.Path()).fontSize, 16);
    EXPECT_EQ(g_nFontSizeBlock, 16);
}

// The order is: a redraw to each radar (only when the font size changed), then each radar's
// sector-colour setting, then the behaviour message, then a sector reload for both.
TEST_F(BehaviourSetupLogicTest, OkTellsEachRadarInOrderAndBothReloadTheirSector) {
    BehaviourForm form = Form();
    form.fontSize = "20";  // changed: a new frame first
    form.radar2SectorColours = true;
    logic_.OnOK(form, ini_.Path());
    const std::vector<std::string> expected = {
        Call(0, msg::WM_RADAR_REDRAW),    Call(1, msg::WM_RADAR_REDRAW),      Colours(0, 0),
        Colours(1, 1),                    Call(0, msg::WM_RADAR_BEHAVIOUR),   Call(1, msg::WM_RADAR_BEHAVIOUR),
        Call(0, msg::WM_RADAR_LOAD_SECTOR), Call(1, msg::WM_RADAR_LOAD_SECTOR),
    };
    EXPECT_EQ(radars_.calls, expected);
    EXPECT_EQ(g_bRadar1UseSectorFileColors, 0);
    EXPECT_EQ(g_bRadar2UseSectorFileColors, 1);

    // The same again: no new font size, yet both reload their sector files.
    radars_.calls.clear();
    // The same form again sends no redraw, since the font size did not change, but still sends
    // everything else.
    logic_.OnOK(form, ini_.Path());
    const std::vector<std::string> again = {
        Colours(0, 0), Colours(1, 1), Call(0, msg::WM_RADAR_BEHAVIOUR), Call(1, msg::WM_RADAR_BEHAVIOUR),
        Call(0, msg::WM_RADAR_LOAD_SECTOR), Call(1, msg::WM_RADAR_LOAD_SECTOR),
    };
    EXPECT_EQ(radars_.calls, again);
}

// With radar 1 absent, every call goes to radar 0. Its sector-colour global stays 0 although the
// form asked for it.
TEST_F(BehaviourSetupLogicTest, ARadarThatDoesNotExistIsToldNothingAndKeepsItsSetting) {
    radars_.exists[1] = false;
    BehaviourForm form = Form();
    form.radar1SectorColours = true;
    form.radar2SectorColours = true;
    logic_.OnOK(form, ini_.Path());
    for (const std::string& call : radars_.calls)
        EXPECT_EQ(call[0], '0') << call;
    EXPECT_EQ(g_bRadar1UseSectorFileColors, 1);
    EXPECT_EQ(g_bRadar2UseSectorFileColors, 0);
}

TEST_F(BehaviourSetupLogicTest, OkSavesEveryKeyInItsOrder) {
    BehaviourForm form = Form();
    form.mouseStrips = true;
    form.squawk = true;
    form.feather = false;
    form.rings = 2;
    form.dataBlock = 1;
    form.fontSize = "12";
    form.trail = 4;
    // A sound chosen before OK is part of what OK saves.
    BehaviourSetupLogic::OnSoundChosen(Sound::PrivateMessage, "/sounds/ring.wav");
    ASSERT_TRUE(logic_.OnOK(form, ini_.Path()).saved);
    // mouseStrips true is written as 'S'. The colours are the defaults in decimal: 0x000AD0D5 is
    // 708821. Trail radio 4 is written as 300 seconds.
    const std::vector<std::string> expected = {
        "GRAPHICS/MouseOnAircraft=S",          "GRAPHICS/DisplaySquawk=Y",
        "GRAPHICS/DrawAHT=N",                  "GRAPHICS/DrawFeather=N",
        "GRAPHICS/Rings=2",                    "GRAPHICS/DataBlock=1",
        "GRAPHICS/FontSizeBlock=12",           "GRAPHICS/rgb_airborne=708821",
        "GRAPHICS/rgb_airborne_IFR=14209543",  "GRAPHICS/rgb_onground=708640",
        "GRAPHICS/rgb_rings=1589532",          "GRAPHICS/Radar1UseSectorFileColors=N",
        "GRAPHICS/Radar2UseSectorFileColors=N", "GRAPHICS/AHT_Length=300",
        "SOUND/PrivateMessageReceived=/sounds/ring.wav", "SOUND/OnAirMessageReceived=",
    };
    EXPECT_EQ(ini_.Keys(), expected);

    // Unticked mouse strips set g_cMouseOnAircraft to 'P', and no ring radio gives 0 rings.
    form.mouseStrips = false;
    form.rings = -1;  // none checked
    logic_.OnOK(form, ini_.Path());
    EXPECT_EQ(g_cMouseOnAircraft, 'P');
    EXPECT_EQ(g_nRings, 0);

    // With the file unwritable, OnOK reports saved as false.
    ini_.MakeUnwritable();
    EXPECT_FALSE(logic_.OnOK(form, g_szIniPath).saved);
}

TEST_F(BehaviourSetupLogicTest, RingsOfTheFileOutsideTheirRadiosShowDefault) {
    // A ring count with no radio of its own is shown on radio 0.
    ini_.Write("[GRAPHICS]\r\nRings=7\r\n");
    LoadBehaviourSettings(ini_.Path());
    EXPECT_EQ(behaviour::FormFromSettings().rings, 0);
}

TEST_F(BehaviourSetupLogicTest, SoundsAreChosenAndMuted) {
    // OnSoundChosen stores the path and returns it. Unmuting returns the current path; muting
    // empties it.
    EXPECT_EQ(BehaviourSetupLogic::OnSoundChosen(Sound::OnAirMessage, "/s/air.wav"), "/s/air.wav");
    EXPECT_STREQ(g_szOnAirMessageWav, "/s/air.wav");
    EXPECT_EQ(BehaviourSetupLogic::OnSoundMute(Sound::OnAirMessage, false), "/s/air.wav");
    EXPECT_EQ(BehaviourSetupLogic::OnSoundMute(Sound::OnAirMessage, true), "");
    EXPECT_STREQ(g_szOnAirMessageWav, "");
    const std::string longPath = "/" + std::string(400, 'p');
    // A 401-character path is cut to 259 characters.
    EXPECT_EQ(BehaviourSetupLogic::OnSoundChosen(Sound::PrivateMessage, longPath).size(), 259u);
}

TEST_F(BehaviourSetupLogicTest, AConfirmedColourTakesEffectAtOnceACancelledOneNot) {
    // nullopt (a cancelled chooser) leaves the colour as it was.
    BehaviourSetupLogic::OnColourChosen(Swatch::Airborne, std::nullopt);
    EXPECT_EQ(g_rgbAirborne, 0x000AD0D5u);
    BehaviourSetupLogic::OnColourChosen(Swatch::Airborne, 0x00112233u);
    EXPECT_EQ(g_rgbAirborne, 0x00112233u);
    EXPECT_EQ(g_rgbAirborneSwapped, 0x00112233u);
    BehaviourSetupLogic::OnColourChosen(Swatch::OnGround, 0x00445566u);
    EXPECT_EQ(g_rgbOnGroundSwapped, 0x00445566u);
    // ColourOf drops the top byte, so 0xFF010203 reads back as 0x00010203.
    BehaviourSetupLogic::OnColourChosen(Swatch::Rings, 0xFF010203u);
    EXPECT_EQ(BehaviourSetupLogic::ColourOf(Swatch::Rings), 0x00010203u);
    // Colour changes touch only the globals; no radar message is sent.
    EXPECT_TRUE(radars_.calls.empty());  // the radars learn of it on OK
}

}  // namespace
