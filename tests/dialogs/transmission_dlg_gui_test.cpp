// The messaging window on screen: Enter sends and Escape hides although the
// input line sees those keys first, Up recalls and Ctrl+Up steps the
// recipients, received messages land in its log, the unread flag, observer
// mode, the METAR line and the layout.
#include "dialogs/transmission_dlg.h"

#include "common/peer_record.h"
#include "common/program_state.h"
#include "common/settings.h"
#include "controls/matrix_static.h"
#include "controls/xtend_edit.h"
#include "net/line_state.h"
#include "net/network_messages.h"

#include <QCheckBox>
#include <QDataStream>
#include <QFile>
#include <QTemporaryDir>
#include <QComboBox>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

#include "dialogs/dialog_test_support.h"

#include "support/screenshot_support.h"

namespace {

// The own METAR and the unread flag are globals the dialog reads. They are cleared before Create
// so no earlier test's state reaches it, and TearDown clears the observer and unread flags again.
class TransmissionDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::UseTestPosition();
        g_szOwnMetar[0] = 0;
        g_bUnreadMessage = 0;
        ASSERT_TRUE(dlg_.Create(nullptr));
    }
    void TearDown() override {
        g_bObserverMode = 0;
        g_bUnreadMessage = 0;
    }
    void Show() {
        dlg_.show();
        dlg_.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg_));
    }
    // Types a line into the input and presses a key there.
    void Type(const char* text, Qt::Key key = Qt::Key_Return, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        dlg_.Input()->setFocus();
        QTest::keyClicks(dlg_.Input(), QString::fromLatin1(text));
        QTest::keyClick(dlg_.Input(), key, mods);
        QCoreApplication::sendPostedEvents(&dlg_);
    }
    QString Log() { return dlg_.Log().Edit()->toPlainText(); }

    CTransmissionDlg dlg_;
};

TEST_F(TransmissionDlgTest, EnterInTheInputLineSendsAndEmptiesIt) {
    Show();
    Type("Wind calm");
    EXPECT_TRUE(dlg_.Input()->text().isEmpty());
    // The sent line appears in the log after a frequency and " : ", the input line empties and the
    // window stays shown.
    EXPECT_TRUE(Log().endsWith(QStringLiteral("122.800 Mhz : Wind calm"))) << Log().toStdString();
    EXPECT_TRUE(dlg_.isVisible());
}

TEST_F(TransmissionDlgTest, EscapeInTheInputLineHidesTheWindow) {
    Show();
    Type("", Qt::Key_Escape);
    EXPECT_FALSE(dlg_.isVisible());
}

TEST_F(TransmissionDlgTest, UpRecallsAndCtrlUpStepsThroughTheRecipients) {
    Show();
    Type("Hello");
    Type("", Qt::Key_Up);
    EXPECT_EQ(dlg_.Input()->text(), QStringLiteral("Hello"));
    dlg_.Input()->clear();

    // The name is stored in capitals ("qal101" becomes "QAL101"). A count of 3 means one entry
    // already stood at index 0 before these two.
    dlg_.AddRecipient("qal101");
    dlg_.AddRecipient("AFR123");
    ASSERT_EQ(dlg_.RecipientList()->count(), 3);
    EXPECT_EQ(dlg_.RecipientList()->itemText(1), QStringLiteral("QAL101"));
    // The guard box is shown while index 0 is selected and hidden for a named recipient, as these
    // checks trace.
    EXPECT_TRUE(dlg_.GuardBox()->isVisible());
    Type("", Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(dlg_.RecipientList()->currentText(), QStringLiteral("AFR123"));
    EXPECT_FALSE(dlg_.GuardBox()->isVisible());
    // Ctrl+Up only changes the recipient; unlike Up, it recalls no line.
    EXPECT_TRUE(dlg_.Input()->text().isEmpty());
    Type("", Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(dlg_.RecipientList()->currentIndex(), 0);
    EXPECT_TRUE(dlg_.GuardBox()->isVisible());
}

TEST_F(TransmissionDlgTest, ReceivedMessagesLandInTheLogAndTheSenderJoinsTheList) {
    Show();
    // Each kind gets its own tag in the log: "[*PRIVATE]", "[ON GUARD]" and "[BROADCAST]". Only
    // the private sender is added at index 1.
    ShowPrivateMessage("QAL101", "Request higher", 3);
    ShowOnAirMessage("QAL202", "121.500", "Mayday");
    ShowBroadcastMessage("SUPERVISOR", "Server restart");
    EXPECT_TRUE(Log().contains(QStringLiteral("[*PRIVATE] QAL101 : Request higher")));
    EXPECT_TRUE(Log().contains(QStringLiteral("[ON GUARD] QAL202 : Mayday")));
    EXPECT_TRUE(Log().contains(QStringLiteral("[BROADCAST] SUPERVISOR : Server restart")));
    EXPECT_EQ(dlg_.RecipientList()->itemText(1), QStringLiteral("QAL101"));
    dlg_.SetMetarText("QQTA 121200Z 27010KT CAVOK Q1013");
    testsupport::SaveScreenshot(&dlg_, "messaging-window");
}

TEST_F(TransmissionDlgTest, AMessageWhileHiddenSetsTheUnreadFlagAndShowingClearsIt) {
    ShowPrivateMessage("QAL101", "Request higher", 3);
    EXPECT_EQ(g_bUnreadMessage, 1);
    // Showing clears the flag and emits unreadCleared exactly once. A message that arrives while
    // the window is shown sets no flag.
    QSignalSpy cleared(&dlg_, &CTransmissionDlg::unreadCleared);
    Show();
    EXPECT_EQ(g_bUnreadMessage, 0);
    EXPECT_EQ(cleared.count(), 1);
    ShowPrivateMessage("QAL101", "Again", 3);
    EXPECT_EQ(g_bUnreadMessage, 0);
}

TEST_F(TransmissionDlgTest, ABroadcastShowsTheWindowAndItsSoundNeverStopsTheProgram) {
    // A short WAV (8 kHz, 8 bits, mono); the machine may have no audio
    // device: then nothing is heard and nothing fails.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString wav = dir.path() + QStringLiteral("/message.wav");
    {
        QFile file(wav);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // 800 unsigned 8-bit samples of 0x80, the midpoint value, last 0.1 s at 8000 per second.
        QByteArray samples(800, '\x80');
        QDataStream out(&file);
        out.setByteOrder(QDataStream::LittleEndian);
        out.writeRawData("RIFF", 4);
        // 36 counts "WAVE", the 8-byte header and 16-byte body of the fmt chunk, and the 8-byte
        // data header.
        out << quint32(36 + samples.size());
        out.writeRawData("WAVEfmt ", 8);
        // Format 1 (PCM), one channel, 8000 samples and 8000 bytes per second, one byte per frame,
        // 8 bits per sample.
        out << quint32(16) << quint16(1) << quint16(1) << quint32(8000) << quint32(8000) << quint16(1) << quint16(8);
        out.writeRawData("data", 4);
        out << quint32(samples.size());
        out.writeRawData(samples.constData(), samples.size());
    }
    // The broadcast takes its sound from g_szPrivateMessageWav, as this test sets it up.
    std::snprintf(g_szPrivateMessageWav, sizeof g_szPrivateMessageWav, "%s", wav.toLocal8Bit().constData());
    ShowBroadcastMessage("SUPERVISOR", "Server restart");
    EXPECT_TRUE(dlg_.isVisible());
    ShowBroadcastMessage("SUPERVISOR", "Again");  // a sound still playing is replaced
    QCoreApplication::processEvents();  // the sound loads and plays (or not) meanwhile
    EXPECT_TRUE(Log().endsWith(QStringLiteral("[BROADCAST] SUPERVISOR : Again")));
}

TEST_F(TransmissionDlgTest, ObserverModeTurnsTheTransmitControlsOff) {
    g_bObserverMode = 1;
    // The flag is read when EnableTransmitControls is called, so it must be called again after
    // each change.
    dlg_.EnableTransmitControls();
    EXPECT_FALSE(dlg_.Input()->isEnabled());
    EXPECT_FALSE(dlg_.RecipientList()->isEnabled());
    EXPECT_FALSE(dlg_.GuardBox()->isEnabled());
    g_bObserverMode = 0;
    dlg_.EnableTransmitControls();
    EXPECT_TRUE(dlg_.Input()->isEnabled());
}

TEST_F(TransmissionDlgTest, AClickOnTheMetarLineWritesTheReport) {
    Show();
    QTest::mouseClick(dlg_.MetarLine(), Qt::LeftButton);
    // Without a report, a click writes nothing.
    EXPECT_FALSE(Log().contains(QStringLiteral("[METAR]")));  // no report yet
    std::snprintf(g_szOwnMetar, sizeof g_szOwnMetar, "%s", "QQTA 121200Z 27010KT CAVOK");
    dlg_.SetMetarText(g_szOwnMetar);
    EXPECT_EQ(dlg_.MetarLine()->Text(), "QQTA 121200Z 27010KT CAVOK");
    QTest::mouseClick(dlg_.MetarLine(), Qt::LeftButton);
    EXPECT_TRUE(Log().endsWith(QStringLiteral("[METAR] QQTA 121200Z 27010KT CAVOK")));
}

// The report begins a line of its own, and the first line of the log is
// no blank line.
TEST_F(TransmissionDlgTest, TheReportClickedBeginsALineOfItsOwn) {
    Show();
    std::snprintf(g_szOwnMetar, sizeof g_szOwnMetar, "%s", "QQTA 121200Z 27010KT CAVOK");
    dlg_.SetMetarText(g_szOwnMetar);
    QTest::mouseClick(dlg_.MetarLine(), Qt::LeftButton);
    EXPECT_EQ(Log().toStdString(), "[METAR] QQTA 121200Z 27010KT CAVOK");
    Type("Wind calm");
    QTest::mouseClick(dlg_.MetarLine(), Qt::LeftButton);
    EXPECT_EQ(Log().toStdString(),
              "[METAR] QQTA 121200Z 27010KT CAVOK\n122.800 Mhz : Wind calm\n[METAR] QQTA 121200Z 27010KT CAVOK");
    EXPECT_FALSE(testsupport::SaveScreenshot(&dlg_, "messaging-metar-lines").isEmpty());
}

TEST_F(TransmissionDlgTest, TheMetarLineScrollsWhileTheWindowIsShownFromTheReportsFirstCharacter) {
    std::snprintf(g_szOwnMetar, sizeof g_szOwnMetar, "%s", "QQTA 121200Z 27010KT CAVOK");
    EXPECT_EQ(dlg_.MetarLine()->Strip().charactersPerRow, 29);
    // 29 cells of 11 by 15 pixels plus 4 each way: 323 by 19.
    EXPECT_EQ(dlg_.MetarLine()->size(), QSize(11 * 29 + 4, 15 + 4));
    EXPECT_FALSE(dlg_.MetarLine()->IsScrolling());
    Show();
    // Scrolling starts only on showing, from the report's first character.
    EXPECT_TRUE(dlg_.MetarLine()->IsScrolling());
    EXPECT_EQ(dlg_.MetarLine()->Text(), "QQTA 121200Z 27010KT CAVOK");
    dlg_.MetarLine()->OnTimer();
    dlg_.MetarLine()->OnTimer();
    // Each tick moves the text one character: two ticks turn "QQTA 1..." into "TA 1...".
    EXPECT_EQ(dlg_.MetarLine()->Text().substr(0, 4), "TA 1");
    dlg_.hide();
    // Hiding stops the scroll, and the next showing starts from the first character again.
    EXPECT_FALSE(dlg_.MetarLine()->IsScrolling());
    // Shown again, it starts over.
    Show();
    EXPECT_EQ(dlg_.MetarLine()->Text(), "QQTA 121200Z 27010KT CAVOK");
    // A new own METAR reaches this line and the METAR strip's.
    std::vector<std::string> strip;
    // The hook receives each text that UpdateMetarDisplays passes on to the METAR strip.
    dlg_.onMetarDisplays = [&](const char* text) { strip.push_back(text); };
    UpdateMetarDisplays("QQTA 121230Z 28012KT 9999 FEW030 Q1012");
    EXPECT_EQ(dlg_.MetarLine()->Text(), "QQTA 121230Z 28012KT 9999 FEW030 Q1012");
    EXPECT_EQ(strip, std::vector<std::string>{"QQTA 121230Z 28012KT 9999 FEW030 Q1012"});
    testsupport::SaveScreenshot(&dlg_, "messaging-window-metar-line");
}

TEST_F(TransmissionDlgTest, TheLogTakesTheHeightAndTheWindowKeepsItsWidth) {
    Show();
    const QRect start = dlg_.geometry();
    // The window opens at kMinWidth. A resize changes only the height: the extra height goes to
    // the log, the input moves down by the same amount, and the height cannot go below kMinHeight.
    EXPECT_EQ(start.width(), CTransmissionDlg::kMinWidth);
    const QRect log = dlg_.Log().Edit()->geometry();
    const QPoint input = dlg_.Input()->pos();
    dlg_.resize(start.width() + 100, start.height() + 80);
    EXPECT_EQ(dlg_.width(), start.width());
    EXPECT_EQ(dlg_.Log().Edit()->geometry(), log.adjusted(0, 0, 0, 80));
    EXPECT_EQ(dlg_.Input()->pos(), input + QPoint(0, 80));
    dlg_.resize(start.width(), 20);
    EXPECT_EQ(dlg_.height(), CTransmissionDlg::kMinHeight);
}

}  // namespace
