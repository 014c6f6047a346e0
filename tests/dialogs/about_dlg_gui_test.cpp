// The About box: its caption, the version, the network family in bold blue
// and the credits on the dark text box, the link to the help file, and OK
// closing it.
#include "dialogs/about_dlg.h"

#include "common/settings.h"
#include "controls/hyper_link.h"
#include "controls/shade_button_st.h"
#include "platform/dc.h"

#include <QAbstractButton>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdio>

#include "support/screenshot_support.h"

namespace {

TEST(AboutDlgTest, ItShowsTheVersionAndTheNetworkFamilyAndOkClosesIt) {
    std::snprintf(g_szHelpFilePath, sizeof g_szHelpFilePath, "%s", "/srv/radar/QX_HELP.RTF");
    CAboutDlg about;
    g_szHelpFilePath[0] = 0;
    EXPECT_EQ(about.windowTitle(), QStringLiteral("About Quillantero using ZELMOR protocol"));
    const QString text = about.TextBox()->toPlainText();
    EXPECT_TRUE(text.startsWith(QStringLiteral("Version 2.2.9b\n\nATC client for ZELMOR based networks\n")))
        << text.toStdString();
    EXPECT_TRUE(about.TextBox()->isReadOnly());

    // "ZELMOR" in bold blue, the rest plain in the normal colour.
    QTextCursor cursor(about.TextBox()->document());
    const int at = text.indexOf(QStringLiteral("ZELMOR"));
    cursor.setPosition(at + 1);
    EXPECT_EQ(cursor.charFormat().fontWeight(), QFont::Bold);
    EXPECT_EQ(cursor.charFormat().foreground().color(), platform::ToQColor(0xFA9D52));
    cursor.setPosition(2);
    EXPECT_NE(cursor.charFormat().fontWeight(), QFont::Bold);
    EXPECT_EQ(cursor.charFormat().foreground().color(), platform::ToQColor(0x8CA48C));

    // The program icon beside the text: the scope's disc, nothing at the
    // corners.
    const QImage icon = about.Icon()->pixmap().toImage();
    ASSERT_EQ(icon.size(), QSize(32, 32));
    EXPECT_EQ(qAlpha(icon.pixel(16, 28)), 255);
    EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0);
    EXPECT_FALSE(about.Icon()->geometry().intersects(about.TextBox()->geometry()));

    EXPECT_EQ(about.Link()->GetURL(), QStringLiteral("file:///srv/radar/QX_HELP.RTF"));
    auto* ok = dynamic_cast<CShadeButtonST*>(about.OkButton());
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->Shade(), 7);

    // Modal: exec returns when OK is pressed.
    bool shot = false;
    QTimer::singleShot(0, &about, [&] {
        if (!QTest::qWaitForWindowExposed(&about))
            return;
        testsupport::SaveScreenshot(&about, "about-box");
        shot = true;
        QTest::mouseClick(about.OkButton(), Qt::LeftButton);
    });
    QTimer::singleShot(10000, &about, [&] { about.reject(); });
    EXPECT_EQ(about.exec(), QDialog::Accepted);
    EXPECT_TRUE(shot);
}

}  // namespace
