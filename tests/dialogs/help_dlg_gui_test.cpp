// The help window: the version header and the program's own help text
// (demo/QX_HELP.RTF) once, however often the window is shown; the pictures
// of a help file; a help file that cannot be read leaves the header and
// names the file; Enter and Escape hide the window, which keeps its text.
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
#include <QUrl>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "support/file_support.h"
#include "support/rtf_support.h"
#include "support/screenshot_support.h"

namespace {

// The program's help text, in the sample working directory of the tree.
QString DemoHelpFile() { return QStringLiteral(QUILL_DEMO_DIR "/QX_HELP.RTF"); }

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
    // The pictures are drawn off the UI thread and fill in.
    bool WaitForPictures() {
        return QTest::qWaitFor([&] { return dlg_->TextBox()->Pictures().Pending() == 0; }, 20000);
    }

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

// A help file with a picture in its text: shown at its size, in its
// colours, once however often the window is shown.
TEST_F(HelpDlgTest, ThePicturesOfTheHelpFileAreShown) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QRgb red = qRgb(255, 0, 0), blue = qRgb(0, 0, 255);
    const std::string path = dir.filePath(QStringLiteral("QX_HELP.RTF")).toStdString();
    testsupport::WriteWholeFile(
        path, "{\\rtf1\\ansi{\\colortbl;\\red82\\green157\\blue250;}\\fs20{\\b\\cf1\\fs28 The scope}\\par "
              "Aircraft in range are drawn as targets:\\par " +
                  testsupport::RtfPngPicture(testsupport::TwoColourImage(red, blue, 8), 1800, 900) +
                  "\\par The red side is the one that talks.\\par}");
    UseHelpFile(QString::fromStdString(path));
    ASSERT_TRUE(dlg_->Create(nullptr));
    for (int showing = 1; showing <= 2; ++showing) {
        Show();
        const QString text = Text();
        EXPECT_TRUE(text.endsWith(QStringLiteral("The scope\nAircraft in range are drawn as targets:\n\uFFFC\nThe red "
                                                 "side is the one that talks.\n")))
            << text.toStdString();
        EXPECT_EQ(text.count(QChar::ObjectReplacementCharacter), 1) << showing;
        if (showing == 1) {
            ASSERT_TRUE(WaitForPictures());
        }
        const QImage box = dlg_->TextBox()->viewport()->grab().toImage();
        // 120 x 60 pixels: 60 x 60 of each colour.
        EXPECT_GE(testsupport::CountNear(box, red), 3300) << showing;
        EXPECT_GE(testsupport::CountNear(box, blue), 3300) << showing;
        if (showing == 1)
            testsupport::SaveScreenshot(dlg_.get(), "help-window-picture");
        dlg_->hide();
    }
    // The second showing has its own picture; the first one's is gone.
    QTextDocument* document = dlg_->TextBox()->document();
    EXPECT_TRUE(document->resource(QTextDocument::ImageResource, QUrl("REOLEStorage1")).isNull());
    EXPECT_FALSE(document->resource(QTextDocument::ImageResource, QUrl("REOLEStorage2")).isNull());
}

// A help file with a Windows metafile, an enhanced metafile and a bitmap of
// the display it was made on: the text at once, each picture in its colours
// when it has been drawn, and at the next showing the same at once, with
// nothing drawn again.
TEST_F(HelpDlgTest, EveryKindOfPictureIsShownInItsColoursAndDrawnOnce) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QRgb red = qRgb(255, 0, 0), green = qRgb(0, 255, 0), blue = qRgb(0, 0, 255), yellow = qRgb(255, 255, 0),
               magenta = qRgb(255, 0, 255), cyan = qRgb(0, 255, 255), orange = qRgb(255, 128, 0);
    // 8 x 8 pixels of 24 bits, B, G, R, top row first: a quarter each.
    std::string bitmap;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const QRgb c = y < 4 ? (x < 4 ? yellow : magenta) : (x < 4 ? cyan : orange);
            bitmap += {static_cast<char>(qBlue(c)), static_cast<char>(qGreen(c)), static_cast<char>(qRed(c))};
        }
    const std::string path = dir.filePath(QStringLiteral("QX_HELP.RTF")).toStdString();
    testsupport::WriteWholeFile(
        path, "{\\rtf1\\ansi\\fs20 A chart:\\par " +
                  testsupport::RtfPictureGroup("\\wmetafile8\\picw4233\\pich2117\\picwgoal1800\\pichgoal900",
                                               testsupport::WmfLeftHalf(0x0000FF)) +
                  "\\par A drawing:\\par " +
                  testsupport::RtfPictureGroup("\\emfblip\\picw2646\\pich1323\\picwgoal1800\\pichgoal900",
                                               testsupport::EmfTwoHalves(0x00FF00, 0xFF0000)) +
                  "\\par A screen:\\par " +
                  testsupport::RtfPictureGroup("\\wbitmap0\\picw8\\pich8\\wbmbitspixel24\\wbmplanes1"
                                               "\\wbmwidthbytes24\\picwgoal1200\\pichgoal1200",
                                               bitmap) +
                  "\\par The end.\\par}");
    UseHelpFile(QString::fromStdString(path));
    ASSERT_TRUE(dlg_->Create(nullptr));
    Show();
    EXPECT_TRUE(Text().endsWith(QStringLiteral("A chart:\n\uFFFC\nA drawing:\n\uFFFC\nA screen:\n\uFFFC\nThe end.\n")))
        << Text().toStdString();
    ASSERT_TRUE(WaitForPictures());
    const int drawn = dlg_->TextBox()->Pictures().Drawn();
    EXPECT_EQ(drawn, 3);

    // The metafile 120 x 60, its left half red; the enhanced metafile
    // 120 x 60, green and blue; the bitmap 80 x 80, a quarter each of
    // yellow, magenta, cyan and orange.
    struct Expect {
        const char* what;
        QRgb colour;
        int atLeast;
    };
    const Expect expected[] = {
        {"metafile, red", red, 3300},          {"enhanced metafile, green", green, 3300},
        {"enhanced metafile, blue", blue, 3300}, {"bitmap, yellow", yellow, 1100},
        {"bitmap, magenta", magenta, 1100},      {"bitmap, cyan", cyan, 1100},
        {"bitmap, orange", orange, 1100},
    };
    for (int showing = 1; showing <= 2; ++showing) {
        if (showing == 2) {
            dlg_->hide();
            Show();
            EXPECT_EQ(dlg_->TextBox()->Pictures().Pending(), 0) << "kept from the first showing";
        }
        const QImage box = dlg_->TextBox()->viewport()->grab().toImage();
        for (const Expect& e : expected)
            EXPECT_GE(testsupport::CountNear(box, e.colour), e.atLeast) << e.what << ", showing " << showing;
        if (showing == 1)
            testsupport::SaveScreenshot(dlg_.get(), "help-window-every-picture");
    }
    EXPECT_EQ(dlg_->TextBox()->Pictures().Drawn(), drawn) << "nothing drawn again";
}

// The real document of pictures and links: its two pictures, not their
// copies for readers without shapes.
TEST_F(HelpDlgTest, ARealDocumentShowsItsTwoPictures) {
    const QString path = QStringLiteral(QUILL_TESTDATA_DIR "/rtf/Example_text.rtf");
    if (!QFileInfo::exists(path))
        GTEST_SKIP() << "no test data";
    UseHelpFile(path);
    ASSERT_TRUE(dlg_->Create(nullptr));
    Show();
    ASSERT_TRUE(WaitForPictures());
    EXPECT_EQ(Text().count(QChar::ObjectReplacementCharacter), 2);
    EXPECT_TRUE(Text().contains(QStringLiteral("A graphic\n\uFFFC\n")));
    // The first picture, a black lightbulb on nothing (its PNG is
    // transparent around it), is in view from the top: the window's ground
    // is dark grey, not black.
    const QImage box = dlg_->TextBox()->viewport()->grab().toImage();
    EXPECT_GE(testsupport::CountNear(box, qRgb(0, 0, 0)), 300);
    testsupport::SaveScreenshot(dlg_.get(), "help-window-example");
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
