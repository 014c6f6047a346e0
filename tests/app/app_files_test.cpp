// The program's file names and its font file.
#include "app/own_font.h"
#include "app/quillantero_app.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Each test gets its own fresh temporary directory, and the font file globals are cleared before
// and after, so one test's written or deleted font file never shows in the next.
class AppFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "app_files_test_XXXXXX").string();
        // mkdtemp fills in the XXXXXX of the buffer itself, hence pattern.data(); nullptr means no
        // directory was made.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        g_nFontFileState = 0;
        g_szFontFilePath[0] = 0;
    }
    void TearDown() override {
        g_nFontFileState = 0;
        g_szFontFilePath[0] = 0;
        std::error_code ec;
        // The error_code overload keeps cleanup from throwing when the directory is already gone.
        fs::remove_all(dir_, ec);
    }
    std::string dir_;
};

TEST_F(AppFilesTest, NamesAreBuiltInTheGivenDirectory) {
    EXPECT_TRUE(BuildFileNames("/srv/radar"));
    EXPECT_STREQ(g_szProgramDir, "/srv/radar");
    EXPECT_STREQ(g_szIniPath, "/srv/radar/Quillantero.ini");
    EXPECT_STREQ(g_szDataFilePath, "/srv/radar/QX.QXT");
    EXPECT_STREQ(g_szHelpFilePath, "/srv/radar/QX_HELP.RTF");
}

TEST_F(AppFilesTest, ADirectoryTooLongForTheNamesFallsBackToTheWorkingDirectory) {
    // Long enough for the directory itself, not for the names in it.
    const std::string longDir = "/" + std::string(kPathMax - 8, 'd');
    EXPECT_FALSE(BuildFileNames(longDir.c_str()));
    EXPECT_STREQ(g_szProgramDir, ".");
    EXPECT_STREQ(g_szIniPath, "./Quillantero.ini");
    EXPECT_STREQ(g_szHelpFilePath, "./QX_HELP.RTF");
    // An empty directory fails the same way, with the same "." fallback.
    EXPECT_FALSE(BuildFileNames(""));
    EXPECT_STREQ(g_szDataFilePath, "./QX.QXT");
}

TEST_F(AppFilesTest, TheFontFileHoldsTheProgramsFontAndIsDeletedOnce) {
    ASSERT_TRUE(BuildFileNames(dir_.c_str()));
    // The result is stored in g_nFontFileState because DeleteFontFile reads that state to decide
    // whether there is a file to delete.
    g_nFontFileState = WriteFontFile();
    ASSERT_EQ(g_nFontFileState, 1);
    EXPECT_EQ(std::string(g_szFontFilePath), dir_ + "/QUILLANTERO.TTF");

    std::ifstream in(g_szFontFilePath, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(bytes.size(), kQuillanteroFontSize);
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), reinterpret_cast<const char*>(kQuillanteroFontData)));
    // The TrueType signature, version 1.0.
    EXPECT_EQ(std::string(bytes.data(), 4), std::string("\x00\x01\x00\x00", 4));

    EXPECT_EQ(DeleteFontFile(), 1);
    EXPECT_FALSE(fs::exists(dir_ + "/QUILLANTERO.TTF"));
    // Deleting it again fails: the file is gone.
    EXPECT_EQ(DeleteFontFile(), -10);
}

TEST_F(AppFilesTest, AFontFileThatCannotBeCreatedIsMinus10AndNeverDeleted) {
    // The subdirectory does not exist, so the file cannot be created.
    ASSERT_TRUE(BuildFileNames((dir_ + "/missing").c_str()));
    g_nFontFileState = WriteFontFile();
    EXPECT_EQ(g_nFontFileState, -10);
    EXPECT_EQ(DeleteFontFile(), -1);
}

TEST_F(AppFilesTest, AFontFileThatCannotBeWrittenCompletelyIsMinus20) {
    // The file name leads to a device that takes no bytes.
    ASSERT_TRUE(BuildFileNames(dir_.c_str()));
    const std::string name = dir_ + "/QUILLANTERO.TTF";
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    // Opening through the link succeeds, but /dev/full refuses every byte, so the write is
    // incomplete.
    fs::create_symlink("/dev/full", name);
    g_nFontFileState = WriteFontFile();
    EXPECT_EQ(g_nFontFileState, -20);
    EXPECT_EQ(DeleteFontFile(), -1);
}

TEST_F(AppFilesTest, DeleteWithoutAWrittenFileOrName) {
    EXPECT_EQ(DeleteFontFile(), -1);  // never written
    // The state says written, but the name is empty: -2, unlike -1 for never written.
    g_nFontFileState = 1;
    g_szFontFilePath[0] = 0;
    EXPECT_EQ(DeleteFontFile(), -2);
}

TEST_F(AppFilesTest, TheCommandLineIsSplitAtBlanksCommasAndTabs) {
    // Runs of separators and leading or trailing ones give no empty items.
    EXPECT_EQ(CQuillanteroApp::SplitCommandText(" -a,b\tc,,  d "),
              (std::vector<std::string>{"-a", "b", "c", "d"}));
    EXPECT_TRUE(CQuillanteroApp::SplitCommandText(" ,\t").empty());
    EXPECT_TRUE(CQuillanteroApp::SplitCommandText(nullptr).empty());
}

}  // namespace
