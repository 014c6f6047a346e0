// The help window: the version header and the program's own help text
// (demo/QX_HELP.RTF) once, however often the window is shown; a help file
// that cannot be read leaves the header and names the file; Enter and
// Escape hide the window, which keeps its text.
#include "dialogs/help_dlg.h"

#include "common/settings.h"
#include "controls/hyper_link.h"
#include "controls/ole_rich_edit_ctrl.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "support/screenshot_support.h"

namespace {

// The program's help text, in the sample working directory of the tree.
QString DemoHelpFile() {
    return QDir::cleanPath(
        QFileInfo(QStringLiteral(__FILE__)).absoluteDir().absoluteFilePath(QStringLiteral("../../demo/QX_HELP.RTF")));
}

const QString kHeader = QStringLiteral("\t\t\t\t\t\t\tVersion 2.2.9b\n\t\t\t\t\tATC client for ZELMOR protocol using TCP/IP and P2P\n");

class HelpDlgTest : public ::testing::Test {
protected:
    void SetUp() override { dlg_ = std::make_unique<CHelpDlg>(); }
    void TearDown() override {
        dlg_.reset();
        g_szHelpFilePath[0] = 0;
    }
    void UseHelpFile(const QString& path) {
        std::snprintf(g_szHelpFilePath, sizeof g_szHelpFilePath, "%s", path.toLocal8Bit().data());
    }
    void Show() {
        dlg_->show();
        dlg_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dlg_.get()));
    }
    QString Text() const { return dlg_->TextBox()->toPlainText(); }

    std::unique_ptr<CHelpDlg> dlg_;
};

TEST_F(HelpDlgTest, ShownTwiceItHoldsTheHeaderAndTheHelpTextOnce) {
    ASSERT_TRUE(QFileInfo::exists(DemoHelpFile())) << DemoHelpFile().toStdString();
    UseHelpFile(DemoHelpFile());
    ASSERT_TRUE(dlg_->Create(nullptr));
    EXPECT_EQ(dlg_->windowTitle(), QStringLiteral("Quillantero Help"));
    Show();
    const QString once = Text();
    EXPECT_TRUE(once.startsWith(kHeader)) << once.left(200).toStdString();
    EXPECT_EQ(once.count(QStringLiteral("Before you connect")), 1);
    // The whole file was read as rich text: no control words or braces
    // show, and the last section is there.
    EXPECT_FALSE(once.contains(QLatin1Char('\\')));
    EXPECT_FALSE(once.contains(QLatin1Char('{')));
    EXPECT_TRUE(once.contains(QStringLiteral("All three are in the folder the program is started from.")));
    EXPECT_TRUE(once.contains(QStringLiteral("Setup \u2013 a menu")));
    EXPECT_EQ(dlg_->TextBox()->textCursor().position(), 0) << "the text is shown from its top";
    testsupport::SaveScreenshot(dlg_.get(), "help-window");

    dlg_->hide();
    Show();
    EXPECT_EQ(Text(), once);
    EXPECT_EQ(Text().count(QStringLiteral("Version 2.2.9b")), 1);
}

TEST_F(HelpDlgTest, AHelpFileThatCannotBeReadLeavesTheHeaderAndNamesTheFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A directory of the file's name cannot be read; no file at all neither.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("QX_HELP.RTF")));
    for (const QString& path : {dir.path() + QStringLiteral("/QX_HELP.RTF"), dir.path() + QStringLiteral("/none.rtf")}) {
        UseHelpFile(path);
        dlg_ = std::make_unique<CHelpDlg>();
        ASSERT_TRUE(dlg_->Create(nullptr));
        Show();
        EXPECT_EQ(Text(), kHeader + QStringLiteral("\nThe help file ") + path + QStringLiteral(" could not be read."));
    }
}

TEST_F(HelpDlgTest, EnterAndEscapeHideItAndItKeepsItsText) {
    UseHelpFile(DemoHelpFile());
    ASSERT_TRUE(dlg_->Create(nullptr));
    for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return}) {
        Show();
        const QString shown = Text();
        QTest::keyClick(dlg_->TextBox(), key);
        EXPECT_FALSE(dlg_->isVisible()) << key;
        EXPECT_EQ(Text(), shown);
    }
    EXPECT_EQ(dlg_->Link()->GetURL(), QStringLiteral("file://") + DemoHelpFile());
}

}  // namespace
