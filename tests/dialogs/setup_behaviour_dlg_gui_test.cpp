// The behaviour setup on screen: the controls from the settings, the font
// size reset on OK, colours and sounds chosen through the (stand-in)
// dialogs, and what OK tells the radars.
#include "dialogs/setup_behaviour_dlg.h"

#include "common/config.h"
#include "common/display_helpers.h"
#include "common/messages.h"
#include "common/settings.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include "dialogs/setup_test_support.h"
#include "support/screenshot_support.h"

#include <string>
#include <vector>

namespace {

class SetupBehaviourTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSettingsToDefaults();
        // Each key here drives one check below. MouseOnAircraft=P selects the plan option, and
        // DataBlock=1 shows the second data-block entry. Radar2UseSectorFileColors=Y picks sector
        // colours for radar 2, and the private-message sound fills its label. Rings and AHT_Length
        // are explained at their checks.
        ini_.Write("[GRAPHICS]\r\nMouseOnAircraft=P\r\nRings=7\r\nAHT_Length=1000\r\nDataBlock=1\r\n"
                   "Radar2UseSectorFileColors=Y\r\n[SOUND]\r\nPrivateMessageReceived=/sounds/private.wav\r\n");
        ASSERT_TRUE(dlg_.Create(nullptr));
        dlg_.LoadSettings();
    }
    void TearDown() override { ResetSettingsToDefaults(); }
    bool Checked(int id) const { return qobject_cast<QAbstractButton*>(dlg_.Control(id))->isChecked(); }
    QString Text(int id) const { return qobject_cast<QLabel*>(dlg_.Control(id))->text(); }
    QLineEdit* FontSize() const { return qobject_cast<QLineEdit*>(dlg_.Control(CSetupBehaviour::kIdFontSize)); }

    testsupport::ScratchIni ini_;
    testsupport::RecordingRadars radars_;
    // The dialog reports to radars_ instead of real radars, so a test can read each call that OK
    // makes.
    CSetupBehaviour dlg_{&radars_};
};

TEST_F(SetupBehaviourTest, ShowsTheSettingsOfTheFile) {
    dlg_.show();
    EXPECT_EQ(dlg_.windowTitle(), QStringLiteral("Behaviour Setup"));
    EXPECT_TRUE(Checked(CSetupBehaviour::kIdMousePlan));
    EXPECT_TRUE(Checked(CSetupBehaviour::kIdRingsFirst));        // Rings 7: "Default"
    EXPECT_TRUE(Checked(CSetupBehaviour::kIdTrailFirst + 5));    // 1000 s: "10 min"
    EXPECT_TRUE(Checked(CSetupBehaviour::kIdAntiCollision));
    EXPECT_TRUE(Checked(CSetupBehaviour::kIdFeather));
    EXPECT_TRUE(Checked(CSetupBehaviour::kIdRadar1Default));
    EXPECT_TRUE(Checked(CSetupBehaviour::kIdRadar2Sector));
    EXPECT_EQ(qobject_cast<QComboBox*>(dlg_.Control(CSetupBehaviour::kIdDataBlock))->currentText(),
              QStringLiteral("Aircraft Data Block Type 2"));
    EXPECT_EQ(FontSize()->text(), QStringLiteral("16"));
    EXPECT_EQ(Text(CSetupBehaviour::kIdPrivateSound), QStringLiteral("/sounds/private.wav"));
    // Loading the settings also sets the trail point count from AHT_Length=1000.
    EXPECT_EQ(g_nTrailPoints, 1198);
    // The picker's custom colours: the three target colours, then black.
    EXPECT_EQ(QColorDialog::customColor(0), QColor(0xD5, 0xD0, 0x0A));
    EXPECT_EQ(QColorDialog::customColor(2), QColor(0x20, 0xD0, 0x0A));
    EXPECT_EQ(QColorDialog::customColor(15), QColor(0, 0, 0));
    testsupport::SaveScreenshot(&dlg_, "behaviour-setup-window");
}

TEST_F(SetupBehaviourTest, AFontSizeOutsideItsRangeShows16AfterOk) {
    // 9 and 26 both lie outside the accepted font sizes. Each is replaced by 16, both in the box
    // and in g_nFontSizeBlock.
    for (const char* typed : {"9", "26"}) {
        dlg_.show();
        FontSize()->setText(QString::fromLatin1(typed));
        // Calls are cleared first, so only those made by this OK are counted.
        radars_.calls.clear();
        qobject_cast<QAbstractButton*>(dlg_.Control(CSetupBehaviour::kIdOk))->click();
        EXPECT_FALSE(dlg_.isVisible());
        EXPECT_EQ(FontSize()->text(), QStringLiteral("16")) << typed;
        EXPECT_EQ(g_nFontSizeBlock, 16) << typed;
        // Both radars reload their sector files, the last thing they hear.
        ASSERT_GE(radars_.calls.size(), 2u);
        EXPECT_EQ(radars_.calls.back(), "1 " + std::to_string(msg::WM_RADAR_LOAD_SECTOR));
    }
}

TEST_F(SetupBehaviourTest, ColoursAndSoundsComeFromTheirDialogs) {
    dlg_.show();
    std::vector<uint32_t> offered;
    std::optional<uint32_t> answer;
    // A colour choice returns an empty optional on cancel. Each request is offered the current
    // colour.
    dlg_.chooseColour = [&](uint32_t initial) {
        offered.push_back(initial);
        return answer;
    };
    QLabel* rings = qobject_cast<QLabel*>(dlg_.Control(CSetupBehaviour::kIdRings));
    QTest::mouseClick(rings, Qt::LeftButton);  // cancelled
    // A cancelled choice leaves the setting as it was.
    EXPECT_EQ(g_rgbRings, 0x0018411Cu);
    answer = 0x000000FFu;  // red
    QTest::mouseClick(rings, Qt::LeftButton);
    EXPECT_EQ(g_rgbRings, 0x000000FFu);
    // The second request still offers the old colour, because the first was cancelled.
    EXPECT_EQ(offered, (std::vector<uint32_t>{0x0018411Cu, 0x0018411Cu}));
    // The stored 0xFF shows as #ff0000 in the label's style sheet, so the lowest byte is red.
    EXPECT_TRUE(rings->styleSheet().contains(QStringLiteral("#ff0000")));
    EXPECT_TRUE(radars_.calls.empty());  // the radars learn of it on OK

    QString chosen;
    // An empty path from the sound chooser counts as a cancel and leaves the label empty.
    dlg_.chooseSoundFile = [&] { return chosen; };
    qobject_cast<QAbstractButton*>(dlg_.Control(CSetupBehaviour::kIdOnAirChange))->click();  // cancelled
    EXPECT_EQ(Text(CSetupBehaviour::kIdOnAirSound), QString());
    chosen = QStringLiteral("/sounds/air.wav");
    qobject_cast<QAbstractButton*>(dlg_.Control(CSetupBehaviour::kIdOnAirChange))->click();
    EXPECT_EQ(Text(CSetupBehaviour::kIdOnAirSound), chosen);
    EXPECT_STREQ(g_szOnAirMessageWav, "/sounds/air.wav");
    // Mute empties both the label and the global path, including the path loaded from the file.
    qobject_cast<QAbstractButton*>(dlg_.Control(CSetupBehaviour::kIdPrivateMute))->click();
    EXPECT_EQ(Text(CSetupBehaviour::kIdPrivateSound), QString());
    EXPECT_STREQ(g_szPrivateMessageWav, "");
    testsupport::SaveScreenshot(&dlg_, "behaviour-setup-colour-and-sounds");

    FontSize()->setFocus();
    QTest::keyClick(FontSize(), Qt::Key_Return);  // Enter is OK
    EXPECT_FALSE(dlg_.isVisible());
    // Keys come back as "SECTION/name=value". The ring colour is written as decimal 255. The muted
    // private sound is written as an empty value, replacing the file's path.
    const std::vector<std::string> keys = ini_.Keys();
    EXPECT_NE(std::find(keys.begin(), keys.end(), "GRAPHICS/rgb_rings=255"), keys.end());
    EXPECT_NE(std::find(keys.begin(), keys.end(), "SOUND/OnAirMessageReceived=/sounds/air.wav"), keys.end());
    EXPECT_NE(std::find(keys.begin(), keys.end(), "SOUND/PrivateMessageReceived="), keys.end());
}

}  // namespace
