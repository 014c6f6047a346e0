// The controls palette's rules: which button and which Setup command shows
// or hides which window, the indicator's colours, and the palette's place
// (a saved place off the desktop centres it).
#include "dialogs/controls_palette.h"

#include "controls/menu_templates.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Stands in for the palette's host. Each override only appends one text to calls, so a test can
// compare the exact sequence and number of host calls a palette action made.
class RecordingHost : public PaletteHost {
public:
    void ToggleWindow(ToolWindow window) override { calls.push_back("toggle " + std::to_string(int(window))); }
    void ToggleDescentView(int number) override { calls.push_back("descent " + std::to_string(number)); }
    void ToggleCompactMode() override { calls.push_back("compact"); }
    void CancelMainWindow() override { calls.push_back("cancel"); }
    std::vector<std::string> calls;
};

// Builds the same text RecordingHost records for a ToggleWindow call, with the window's enum value
// as an integer, so expected and recorded entries match character for character.
std::string Toggle(ToolWindow window) { return "toggle " + std::to_string(int(window)); }

TEST(ControlsPaletteTest, EachButtonAndSetupCommandShowsOrHidesItsWindow) {
    struct Case {
        unsigned id;
        std::string expected;
    };
    const Case cases[] = {
        {1065, Toggle(ToolWindow::Pilots)},         {1067, Toggle(ToolWindow::Atc)},
        {1066, Toggle(ToolWindow::FlightStrip)},    {1068, Toggle(ToolWindow::SecondView)},
        {1064, Toggle(ToolWindow::Transmission)},   {1069, Toggle(ToolWindow::Metars)},
        {1071, Toggle(ToolWindow::Clock)},          {kCmdMainSetup, Toggle(ToolWindow::MainSetup)},
        {kCmdBehaviourSetup, Toggle(ToolWindow::SetupBehaviour)},
        {kCmdAtisSetup, Toggle(ToolWindow::AtisWeather)},
        {kCmdGraphicsSetup, Toggle(ToolWindow::SetupGraphics)},
        {kCmdNetworkSetup, Toggle(ToolWindow::NetworkSetup)},
        {kCmdDescentView1, "descent 1"},            {kCmdDescentView2, "descent 2"},
    };
    // Each case gets a fresh host and palette, so the check proves that one command makes exactly
    // one host call, not calls left over from earlier cases.
    for (const Case& c : cases) {
        RecordingHost host;
        ControlsPalette palette(host);
        EXPECT_TRUE(palette.OnCommand(c.id)) << c.id;
        EXPECT_EQ(host.calls, std::vector<std::string>{c.expected}) << c.id;
    }
}

TEST(ControlsPaletteTest, TheSetupButtonOnlyOpensItsMenuAndOtherIdsAreNotThePalettes) {
    RecordingHost host;
    ControlsPalette palette(host);
    // kIdSetup is claimed by OnCommand, yet the empty call list checked below shows it reaches no
    // host method.
    EXPECT_TRUE(palette.OnCommand(ControlsPalette::kIdSetup));
    for (unsigned id : {0u, 1u, 1070u, 1073u, kCmdAbout, kCmdResetZoom})
        EXPECT_FALSE(palette.OnCommand(id)) << id;
    EXPECT_TRUE(host.calls.empty());

    // These two go straight to the host, and are recorded in call order: compact first, then
    // cancel.
    palette.OnRemoteControlClicked();
    palette.OnCancel();
    EXPECT_EQ(host.calls, (std::vector<std::string>{"compact", "cancel"}));
}

TEST(ControlsPaletteTest, EightButtonsInTheirOrderWithTheirTexts) {
    std::vector<std::string> texts;
    for (const PaletteButton& button : ControlsPalette::Buttons())
        texts.push_back(button.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"Pilots", "ATC's", "Strips", "Radar 2", "Msg", "Metars", "Clock",
                                               "Setup"}));
}

// IndicatorColour returns a 0xRRGGBB value: argument 1 gives white and 0 gives black.
TEST(ControlsPaletteTest, TheIndicatorIsWhiteInOnePhaseAndBlackInTheOther) {
    EXPECT_EQ(ControlsPalette::IndicatorColour(1), 0xFFFFFFu);
    EXPECT_EQ(ControlsPalette::IndicatorColour(0), 0x000000u);
}

TEST(ControlsPaletteTest, ASavedPlaceOffTheDesktopCentresThePalette) {
    const QRect screen(0, 0, 1280, 1024);
    struct Case {
        WindowRect saved;
        bool complete;
        QRect desktop;
        std::optional<QPoint> expected;
    };
    // The far desktop edges are exclusive. A left of 1280 on a 1280-wide desktop is off it, while
    // a top-left of (1279, 1023) keeps one pixel on it. A right or bottom of 0 leaves nothing on
    // screen, but (-451, -45)-(1, 1) overlaps one pixel and is kept. An incomplete saved place
    // gives nullopt whatever its coordinates.
    const Case cases[] = {
        {{100, 200, 552, 246}, true, screen, QPoint(100, 200)},
        {{1279, 1023, 1731, 1069}, true, screen, QPoint(1279, 1023)},  // its corner still on it
        {{1280, 200, 1732, 246}, true, screen, std::nullopt},          // left at the screen's width
        {{100, 1024, 552, 1070}, true, screen, std::nullopt},          // top at its height
        {{-452, 200, 0, 246}, true, screen, std::nullopt},             // right at 0
        {{100, -46, 552, 0}, true, screen, std::nullopt},              // bottom at 0
        {{-451, -45, 1, 1}, true, screen, QPoint(-451, -45)},
        {{100, 200, 552, 246}, false, screen, std::nullopt},           // a key reads 10000
        // A second screen left of the first: the desktop starts at -1280.
        {{-1000, 200, -548, 246}, true, QRect(-1280, 0, 2560, 1024), QPoint(-1000, 200)},
    };
    // Streaming left and top into the failure message tells the looped cases apart.
    for (const Case& c : cases)
        EXPECT_EQ(PaletteTopLeft(c.saved, c.complete, c.desktop), c.expected) << c.saved.left << "," << c.saved.top;
}

}  // namespace
