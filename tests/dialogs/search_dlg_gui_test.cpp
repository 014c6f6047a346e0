// The search window on screen: the typed name (upper case) goes to the main
// radar with the whole-word choice, an empty text sends nothing, and the
// text stays selected for the next search.
#include "dialogs/search_dlg.h"

#include "common/program_state.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "dialogs/recording_radar.h"
#include "support/screenshot_support.h"

namespace {

using testsupport::RecordingRadar;
using Finds = std::vector<std::pair<std::string, uintptr_t>>;

class SearchTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_bClosing = 0;
        // The radar registers itself in g_pMainGraph, which the dialog's Find posts to. Its
        // destructor joins its thread and clears that slot again.
        radar_ = std::make_unique<RecordingRadar>(&g_pMainGraph, kMainViewId);
        ASSERT_TRUE(radar_->StartThread());
        ASSERT_TRUE(dlg_.Create(nullptr));
        dlg_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg_));
        // Activation gives the line edit keyboard focus, which the first test checks before
        // typing.
        dlg_.activateWindow();
        text_ = qobject_cast<QLineEdit*>(dlg_.Control(CSearchDlg::kIdText));
        ASSERT_NE(text_, nullptr);
    }
    void TearDown() override {
        // The dialog is hidden before the radar goes, so no search can reach a radar that is being
        // destroyed.
        dlg_.hide();
        radar_.reset();
    }
    Finds FindsSoFar() {
        // The fence waits until every posted find has been handled, so the list read next is
        // complete.
        EXPECT_TRUE(radar_->Fence());
        return radar_->Finds();
    }

    std::unique_ptr<RecordingRadar> radar_;
    CSearchDlg dlg_;
    QLineEdit* text_ = nullptr;
};

TEST_F(SearchTest, TheNameGoesToTheMainRadar) {
    EXPECT_TRUE(text_->hasFocus());
    QTest::keyClicks(text_, "alban");
    EXPECT_EQ(text_->text(), QStringLiteral("ALBAN"));
    testsupport::SaveScreenshot(&dlg_, "search-window");
    QTest::keyClick(text_, Qt::Key_Return);
    // Whole word is unchecked here, so the find's second value is 0.
    EXPECT_EQ(FindsSoFar(), (Finds{{"ALBAN", 0}}));
    // Ready for the next search: the text selected in the box.
    EXPECT_TRUE(text_->hasFocus());
    EXPECT_EQ(text_->selectedText(), QStringLiteral("ALBAN"));

    qobject_cast<QCheckBox*>(dlg_.Control(CSearchDlg::kIdWholeWord))->setChecked(true);
    // The earlier text is still selected, so typing replaces it instead of appending. The checked
    // box makes this find carry 1.
    QTest::keyClicks(text_, "qqta");
    QTest::mouseClick(qobject_cast<QAbstractButton*>(dlg_.Control(CSearchDlg::kIdFind)), Qt::LeftButton);
    EXPECT_EQ(FindsSoFar(), (Finds{{"ALBAN", 0}, {"QQTA", 1}}));
}

TEST_F(SearchTest, AnEmptyTextSendsNothing) {
    // With nothing typed, Find returns false and the fence shows that no message was posted.
    EXPECT_FALSE(dlg_.Find());
    EXPECT_TRUE(FindsSoFar().empty());
}

TEST_F(SearchTest, WithoutTheMainRadarNothingIsSent) {
    QTest::keyClicks(text_, "QTA");
    // Resetting the radar clears g_pMainGraph, so Find has nowhere to send and returns false.
    radar_.reset();
    EXPECT_FALSE(dlg_.Find());
}

TEST_F(SearchTest, TheTextIsHeldToItsLength) {
    // The 1500 characters reach the radar cut to kTextMax.
    text_->setText(QString(1500, QLatin1Char('A')));
    EXPECT_TRUE(dlg_.Find());
    const Finds finds = FindsSoFar();
    ASSERT_EQ(finds.size(), 1u);
    EXPECT_EQ(finds[0].first.size(), static_cast<size_t>(CSearchDlg::kTextMax));
}

}  // namespace
