// The graphics setup on screen: the switches read when the window is made,
// a checked box told from an unchecked one by its tick, a click saved at
// once and told to the radars, and "Fine Tunings ..." showing and hiding the
// sector-element window.
#include "dialogs/setup_graphics_dlg.h"

#include "common/config.h"
#include "common/config_writes.h"
#include "common/main_log.h"
#include "common/display_helpers.h"
#include "common/display_switches.h"
#include "common/messages.h"
#include "dialogs/dialog_style.h"
#include "dialogs/fine_tunings_dlg.h"
#include "dialogs/tool_window_switch.h"
#include "platform/dc.h"
#include "radar/view_ids.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QColor>
#include <QImage>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <gtest/gtest.h>

#include "dialogs/recording_radar.h"
#include "dialogs/setup_test_support.h"
#include "support/config_write_support.h"
#include "support/recording_main_log.h"
#include "support/screenshot_support.h"

#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

class SetupGraphicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetMessageBoxHandler([this](MessageBoxIcon, const std::string& title, const std::string&) {
            boxes_.push_back(title);
            return kMessageBoxOk;
        });
        ini_.Write("[GRAPHICS]\r\nDisplayFIXname=N\r\nDisplayLAB=y\r\nFilterGEO=N\r\n");
        ASSERT_TRUE(dlg_.Create(nullptr));
    }
    void TearDown() override {
        SetMessageBoxHandler({});
        for (const DisplaySwitchKey& k : DisplaySwitchKeys())
            *k.value = 1;
    }
    QCheckBox* Check(int id) const { return qobject_cast<QCheckBox*>(dlg_.Control(id)); }

    testsupport::ScratchIni ini_;
    testsupport::RecordingRadars radars_;
    CSetupGraphics dlg_{&radars_};
    std::vector<std::string> boxes_;
};

TEST_F(SetupGraphicsTest, TheBoxesShowTheSwitchesOfTheFile) {
    dlg_.show();
    EXPECT_EQ(dlg_.windowTitle(), QStringLiteral("Graphics Setup"));
    EXPECT_EQ(dlg_.findChildren<QCheckBox*>().size(), 29);
    EXPECT_TRUE(Check(5000)->isChecked());
    EXPECT_FALSE(Check(5005)->isChecked());   // FIX Name: N
    EXPECT_FALSE(Check(5028)->isChecked());   // Labels: a lower-case y
    EXPECT_FALSE(Check(5023)->isChecked());   // Filter GEO artefacts
    EXPECT_EQ(Check(5026)->text(), QStringLiteral("GEO2 (New in QX)"));
    testsupport::SaveScreenshot(&dlg_, "graphics-setup-window");
}

// The picture of a check box's indicator: the box, its border included.
QImage IndicatorOf(QCheckBox* box) {
    QStyleOptionButton option;
    option.initFrom(box);
    return box->grab(box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box)).toImage();
}

TEST_F(SetupGraphicsTest, ACheckedBoxShowsATickAndAnUncheckedOneAnEmptyBox) {
    const QColor text = platform::ToQColor(dialogcolour::kText);
    const QColor dimmed = text.darker(160);
    const QColor inside = platform::ToQColor(dialogcolour::kBackground);
    struct Case {
        const char* name;
        int id;
        bool enabled;
        QColor tick;  // the colour of the tick's pixels; `inside` for none
    };
    const Case cases[] = {
        {"checked (VOR)", 5000, true, text},
        {"unchecked (FIX Name)", 5005, true, inside},
        {"checked and disabled (VOR Name)", 5001, false, dimmed},
        {"unchecked and disabled (Labels)", 5028, false, inside},
    };
    dlg_.show();
    for (const Case& c : cases)
        Check(c.id)->setEnabled(c.enabled);
    // Within the border: points on the tick's long stroke, from its bottom
    // up to the right, and the box's upper corners, which a tick leaves
    // empty (a filled box, checked or not, reads as "on").
    const QPoint stroke[] = {{6, 7}, {7, 6}, {8, 5}, {9, 4}};
    const QPoint corners[] = {{1, 1}, {11, 1}};
    for (const Case& c : cases) {
        ASSERT_EQ(Check(c.id)->isChecked(), c.tick != inside) << c.name;
        const QImage box = IndicatorOf(Check(c.id));
        ASSERT_GE(box.width(), 13) << c.name;
        ASSERT_GE(box.height(), 13) << c.name;
        auto at = [&](QPoint p) { return box.pixelColor(p).name().toStdString(); };
        for (const QPoint& p : stroke)
            EXPECT_EQ(at(p), c.tick.name().toStdString()) << c.name << " at " << p.x() << "," << p.y();
        for (const QPoint& p : corners)
            EXPECT_EQ(at(p), inside.name().toStdString()) << c.name << " at " << p.x() << "," << p.y();
    }
    testsupport::SaveScreenshot(&dlg_, "graphics-setup-ticks");
}

TEST_F(SetupGraphicsTest, AClickIsSavedAtOnceAndToldToTheRadars) {
    dlg_.show();
    Check(5002)->click();  // NDB off
    EXPECT_EQ(g_bDisplayNDB, 0);
    EXPECT_EQ(ini_.Keys().size(), 29u);
    EXPECT_EQ(radars_.calls, (std::vector<std::string>{"0 " + std::to_string(msg::WM_RADAR_REDRAW),
                                                      "1 " + std::to_string(msg::WM_RADAR_REDRAW)}));
    radars_.calls.clear();
    Check(5023)->click();  // the GEO filter acts when the layers are read
    EXPECT_EQ(g_bFilterGEO, 1);
    EXPECT_EQ(radars_.calls, (std::vector<std::string>{"0 " + std::to_string(msg::WM_RADAR_RELOAD_LAYERS),
                                                      "1 " + std::to_string(msg::WM_RADAR_RELOAD_LAYERS)}));
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(SetupGraphicsTest, AFileThatCannotBeWrittenIsToldOnceNotOnEveryClick) {
    testsupport::ResetConfigWriteReport();
    testsupport::RecordingMainLog log;
    dlg_.show();
    ini_.MakeUnwritable();
    for (int click = 0; click < 3; ++click)
        Check(5002)->click();
    EXPECT_EQ(g_bDisplayNDB, 0) << "the switch is in use all the same";
    EXPECT_TRUE(boxes_.empty());
    char told[1024];
    std::snprintf(told, sizeof told, kConfigNotWrittenText, g_szIniPath);
    EXPECT_EQ(log.BoldTexts(logcolour::kRed), std::vector<std::string>{told});

    // Written again, then lost again: told again, once.
    std::snprintf(g_szIniPath, sizeof g_szIniPath, "%s", ini_.Path());
    Check(5002)->click();
    EXPECT_EQ(log.pieces.size(), 1u);
    ini_.MakeUnwritable();
    Check(5002)->click();
    Check(5002)->click();
    EXPECT_EQ(log.BoldTexts(logcolour::kRed), (std::vector<std::string>{told, told}));
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(SetupGraphicsTest, FineTuningsShowsAndHidesTheSectorElementWindow) {
    static QWidget* elements = nullptr;
    QWidget window;
    elements = &window;
    SetToolWindowLookup([](ToolWindow w) { return w == ToolWindow::FineTunings ? elements : nullptr; });
    auto* fine = qobject_cast<QAbstractButton*>(dlg_.Control(CSetupGraphics::kIdFineTunings));
    fine->click();
    EXPECT_TRUE(window.isVisible());
    fine->click();
    EXPECT_FALSE(window.isVisible());
    SetToolWindowLookup(nullptr);
    fine->click();  // no such window: nothing happens
}

// Ctrl held at the click binds the sector-element window to the second
// radar, a click without it to the main one; each click shows the window
// when hidden and hides it when shown.
TEST_F(SetupGraphicsTest, FineTuningsBindsTheWindowToTheSecondRadarWithCtrlHeld) {
    static CFineTuningsDlg* elements = nullptr;
    auto mainRadar = std::make_unique<testsupport::RecordingRadar>(&g_pMainGraph, kMainViewId);
    auto secondRadar = std::make_unique<testsupport::RecordingRadar>(&g_pSecondGraph, kSecondViewId);
    CFineTuningsDlg window;
    ASSERT_TRUE(window.Create(nullptr));
    elements = &window;
    SetToolWindowLookup([](ToolWindow w) -> QWidget* { return w == ToolWindow::FineTunings ? elements : nullptr; });
    dlg_.show();
    auto* fine = qobject_cast<QAbstractButton*>(dlg_.Control(CSetupGraphics::kIdFineTunings));
    ASSERT_NE(fine, nullptr);
    struct Step {
        Qt::KeyboardModifiers keys;
        bool shown;
        CMainGraph* radar;
    };
    const Step steps[] = {
        {Qt::ControlModifier, true, secondRadar.get()},
        {Qt::NoModifier, false, mainRadar.get()},  // back to the main radar, and hidden
        {Qt::NoModifier, true, mainRadar.get()},
        {Qt::ControlModifier, false, secondRadar.get()},
    };
    int i = 0;
    for (const Step& step : steps) {
        QTest::mouseClick(fine, Qt::LeftButton, step.keys, fine->rect().center());
        EXPECT_EQ(window.isVisible(), step.shown) << "click " << i;
        EXPECT_EQ(window.Radar(), step.radar) << "click " << i;
        CMainGraph* other = step.radar == mainRadar.get() ? secondRadar.get() : mainRadar.get();
        {
            std::lock_guard<std::recursive_mutex> lock(step.radar->m_csView);
            EXPECT_EQ(step.radar->m_pFineTuningsDlg, &window) << "click " << i;
        }
        std::lock_guard<std::recursive_mutex> lock(other->m_csView);
        EXPECT_EQ(other->m_pFineTuningsDlg, nullptr) << "click " << i;
        ++i;
    }
    SetToolWindowLookup(nullptr);
    window.Attach(nullptr);
}

}  // namespace
