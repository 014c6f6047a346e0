// What the About box and the help window write: the version lines with the
// network family in bold blue, and the link to the help file.
#include "dialogs/about_help_texts.h"

#include "common/main_log.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

// Concatenates the pieces' text and drops their bold and colour, so a whole text can be compared
// at once.
std::string Joined(const std::vector<StyledText>& pieces) {
    std::string text;
    for (const StyledText& piece : pieces)
        text += piece.text;
    return text;
}

TEST(AboutHelpTextsTest, TheAboutBoxBeginsWithTheVersionAndTheNetworkFamily) {
    const std::vector<StyledText> about = AboutBoxText();
    ASSERT_GE(about.size(), 3u);
    // The network family name is a piece of its own between two plain ones, so only that word is
    // bold and blue.
    EXPECT_EQ(about[0].text, "Version 2.2.9b\r\n\r\nATC client for ");
    EXPECT_FALSE(about[0].bold);
    EXPECT_EQ(about[0].colour, logcolour::kNormal);
    EXPECT_EQ(about[1].text, "ZELMOR");
    EXPECT_TRUE(about[1].bold);
    EXPECT_EQ(about[1].colour, logcolour::kBlue);
    EXPECT_EQ(about[2].text, " based networks");
    EXPECT_FALSE(about[2].bold);
    EXPECT_GT(about.size(), 3u) << "the credits follow";
}

TEST(AboutHelpTextsTest, TheHelpHeaderIsSetOffByTabs) {
    const std::vector<StyledText> header = HelpHeaderText();
    // Seven tabs come before the version line and five before the second line. Of the three
    // pieces, only the middle one is bold blue.
    EXPECT_EQ(Joined(header),
              "\t\t\t\t\t\t\tVersion 2.2.9b\r\n\t\t\t\t\tATC client for ZELMOR protocol using TCP/IP and P2P\r\n");
    ASSERT_EQ(header.size(), 3u);
    EXPECT_TRUE(header[1].bold);
    EXPECT_EQ(header[1].colour, logcolour::kBlue);
    EXPECT_FALSE(header[2].bold);
}

TEST(AboutHelpTextsTest, TheLinkNamesTheHelpFileWhole) {
    // The path becomes a file URL. Spaces are percent-encoded, a relative path is resolved against
    // the current directory, and an empty or null path gives an empty string instead of a URL.
    EXPECT_EQ(HelpFileAddress("/srv/radar/QX_HELP.RTF"), "file:///srv/radar/QX_HELP.RTF");
    EXPECT_EQ(HelpFileAddress("/srv/my radar/QX_HELP.RTF"), "file:///srv/my%20radar/QX_HELP.RTF");
    EXPECT_EQ(HelpFileAddress("./QX_HELP.RTF"),
              "file://" + QDir::current().absoluteFilePath(QStringLiteral("QX_HELP.RTF")).toStdString());
    EXPECT_EQ(HelpFileAddress(""), "");
    EXPECT_EQ(HelpFileAddress(nullptr), "");
}

}  // namespace
