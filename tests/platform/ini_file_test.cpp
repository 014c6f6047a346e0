/*
 * Exercises IniFile's reading and writing of sectioned key=value text files against files the
 * tests write byte for byte. The fixture makes a fresh temporary directory for each test, and
 * path_ names a test.ini there that exists only once a test writes it. Tests seed the file with
 * WriteRaw, call GetString, GetInt, WriteString, WriteStrings or Write through a new or shared
 * IniFile, then compare ReadRaw's text or the values read back. The last tests run threads on one
 * path to check that concurrent writes lose no key and that readers never see a partly written
 * file.
 */
#include "platform/ini_file.h"
#include "support/file_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>

using platform::IniFile;
using platform::IniWrite;
using platform::IniWriteResult;

namespace {

namespace fs = std::filesystem;

class IniFileTest : public ::testing::Test {
protected:
    // mkdtemp fills in the XXXXXX in place, so the string's own buffer is passed and then kept as
    // the directory; if it fails the test stops before any file work.
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "ini_file_test_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        path_ = (fs::path(dir_) / "test.ini").string();
    }
    void TearDown() override {
        std::error_code ec;
        // The error-code overload keeps a failed cleanup from throwing out of TearDown.
        fs::remove_all(dir_, ec);
    }

    void WriteRaw(const std::string& text) { testsupport::WriteWholeFile(path_, text); }
    std::string ReadRaw() const { return testsupport::ReadWholeFile(path_); }
    // A fresh IniFile per call reads the file as it is now; the "<default>" default tells an
    // absent key apart from one present but empty.
    std::string Get(const char* section, const char* key, const char* def = "<default>") const {
        char buffer[256];
        IniFile(path_).GetString(section, key, def, buffer, sizeof buffer);
        return buffer;
    }

    std::string dir_;
    std::string path_;
};

// A file with comments, blanks, mixed line ends, a repeated section and a
// key before any section.
const char kSample[] =
    "Orphan=before any section\r\n"
    "; leading comment\r\n"
    "[General]\r\n"
    "FreqHi=122\r\n"
    "  Name  =  John  Smith  \r\n"
    "Url=http://host/a=b\n"
    "Empty=\r\n"
    "; FreqLo=999\r\n"
    "NoEquals line\r\n"
    "FreqHi=999\r\n"
    "\r\n"
    "[ Network ]\n"
    "Site=example.net\n"
    "[general]\r\n"
    "Late=second block\r\n"
    "Last=no line end";

TEST_F(IniFileTest, GetStringFindsKeysAndFallsBackToTheDefault) {
    WriteRaw(kSample);
    struct Case {
        const char* section;
        const char* key;
        const char* expected;
    };
    // Names match without regard to case or surrounding blanks; later blocks of the same section
    // name are searched too, but when a key repeats the first occurrence wins.
    const Case cases[] = {
        {"General", "FreqHi", "122"},           // first of two wins
        {"GENERAL", "freqhi", "122"},           // names without regard to case
        {"general", "NAME", "John  Smith"},     // surrounding blanks trimmed, inner kept
        {"General", "Url", "http://host/a=b"},  // value after the first '=', LF line end
        {"General", "Empty", ""},               // present but empty: not the default
        {"General", "FreqLo", "<default>"},     // only in a comment
        {"General", "NoEquals line", "<default>"},
        {"Network", "Site", "example.net"},     // blanks inside the brackets ignored
        {" network ", " site ", "example.net"}, // caller's blanks ignored
        {"General", "Late", "second block"},    // second section of the same name
        {"General", "Last", "no line end"},
        {"General", "Site", "<default>"},       // key of another section
        {"Missing", "FreqHi", "<default>"},
        {"", "Orphan", "<default>"},            // keys before any section are never found
    };
    for (const Case& c : cases)
        EXPECT_EQ(Get(c.section, c.key), c.expected) << c.section << "/" << c.key;
}

TEST_F(IniFileTest, MissingFileAndNullNamesGiveDefaults) {
    IniFile ini(path_);
    EXPECT_EQ(Get("General", "FreqHi", "7"), "7");
    // A null default reads back as an empty string.
    EXPECT_EQ(Get("General", "FreqHi", nullptr), "");
    EXPECT_EQ(ini.GetInt("General", "FreqHi", 10000), 10000);
    // Reading a missing file returns defaults without creating it.
    EXPECT_FALSE(fs::exists(path_)) << "reading created the file";
    WriteRaw(kSample);
    // With the sample present, a null section or key still gives the default rather than any
    // match.
    EXPECT_EQ(Get(nullptr, "FreqHi", "d"), "d");
    EXPECT_EQ(Get("General", nullptr, "d"), "d");
}

TEST_F(IniFileTest, GetStringCutsToTheCallersSize) {
    WriteRaw("[S]\r\nK=abcdef\r\n");
    IniFile ini(path_);
    struct Case {
        const char* key;
        int size;
        const char* expected;
        int result;
    };
    // The result is the count of characters copied, at most size - 1, followed by a terminator;
    // e.g. size 6 gives "abcde" and 5, and buffer[size] must keep its '#'.
    const Case cases[] = {
        {"K", 1, "", 0},
        {"K", 2, "a", 1},
        {"K", 6, "abcde", 5},
        {"K", 7, "abcdef", 6},
        {"K", 100, "abcdef", 6},
        {"Absent", 3, "xy", 2},  // the default is cut the same way
    };
    for (const Case& c : cases) {
        char buffer[128];
        std::memset(buffer, '#', sizeof buffer);
        int n = ini.GetString("S", c.key, "xyz", buffer, c.size);
        EXPECT_EQ(n, c.result) << c.size;
        EXPECT_STREQ(buffer, c.expected) << c.size;
        EXPECT_EQ(buffer[c.size], '#') << "wrote past the size " << c.size;
    }
    char untouched[4] = {'#', '#', '#', 0};
    // Size 0 writes nothing, not even a terminator, and a null buffer returns 0.
    EXPECT_EQ(ini.GetString("S", "K", "", untouched, 0), 0);
    EXPECT_STREQ(untouched, "###");
    EXPECT_EQ(ini.GetString("S", "K", "", nullptr, 10), 0);
}

TEST_F(IniFileTest, GetIntReadsLeadingDigits) {
    struct Case {
        const char* value;  // null: key absent
        int expected;
    };
    // Leading blanks and one sign are taken, then digits up to the first non-digit, so "1.9" is 1
    // and "0x10" is 0; a sign not followed directly by a digit gives 0, an empty value the
    // default, and out-of-range values are held at INT_MAX or INT_MIN.
    const Case cases[] = {
        {"42", 42},
        {"  -17  ", -17},
        {"+7", 7},
        {"12abc", 12},
        {"1.9", 1},
        {"0x10", 0},
        {"abc", 0},
        {"-", 0},
        {"- 5", 0},
        {"", -99},  // present but empty: the default
        {nullptr, -99},
        {"2147483647", INT_MAX},
        {"99999999999999999999", INT_MAX},
        {"-2147483648", INT_MIN},
        {"-99999999999999999999", INT_MIN},
    };
    for (const Case& c : cases) {
        std::string text = "[S]\r\n";
        if (c.value)
            text += std::string("K=") + c.value + "\r\n";
        WriteRaw(text);
        EXPECT_EQ(IniFile(path_).GetInt("s", "k", -99), c.expected) << (c.value ? c.value : "(absent)");
    }
}

TEST_F(IniFileTest, WriteChangesOneLineAndKeepsEverythingElse) {
    WriteRaw(kSample);
    // Only the matched line is rewritten: it keeps the file's spelling "Name" though "name" was
    // passed, loses its blanks and ends in CRLF, and every other byte of the sample must stay the
    // same.
    ASSERT_TRUE(IniFile(path_).WriteString("GENERAL", "name", "Jane Doe"));
    std::string expected = kSample;
    expected.replace(expected.find("  Name  =  John  Smith  \r\n"), std::strlen("  Name  =  John  Smith  \r\n"),
                     "Name=Jane Doe\r\n");
    EXPECT_EQ(ReadRaw(), expected);

    // An LF line gets CRLF when rewritten; the other LF lines stay as they are.
    ASSERT_TRUE(IniFile(path_).WriteString("Network", "Site", "other.net"));
    expected.replace(expected.find("Site=example.net\n"), std::strlen("Site=example.net\n"), "Site=other.net\r\n");
    EXPECT_EQ(ReadRaw(), expected);
}

TEST_F(IniFileTest, WritePlacesNewKeysAndSections) {
    struct Case {
        const char* name;
        const char* before;
        const char* section;
        const char* key;
        const char* after;
    };
    // New keys go after the last key line of the first section of that name, ahead of blank and
    // comment lines; an existing key is changed where it stands, even in a later block; a missing
    // section is appended, and a last line with no line end first gets CRLF.
    const Case cases[] = {
        {"created on first write", nullptr, "S", "K", "[S]\r\nK=V\r\n"},
        {"after the last key of its section",
         "[A]\r\nX=1\r\n\r\n; about B\r\n[B]\r\nY=2\r\n", "a", "New",
         "[A]\r\nX=1\r\nNew=V\r\n\r\n; about B\r\n[B]\r\nY=2\r\n"},
        {"right after the header of an empty section", "[A]\r\n\r\n[B]\r\n", "A", "K",
         "[A]\r\nK=V\r\n\r\n[B]\r\n"},
        {"into the first of two sections of that name", "[A]\r\nX=1\r\n[B]\r\n[A]\r\nY=2\r\n", "A", "K",
         "[A]\r\nX=1\r\nK=V\r\n[B]\r\n[A]\r\nY=2\r\n"},
        {"existing key in the second section of that name", "[A]\r\nX=1\r\n[A]\r\nK=old\r\n", "A", "K",
         "[A]\r\nX=1\r\n[A]\r\nK=V\r\n"},
        {"section at the end of the file", "[A]\r\nX=1\r\n", "B", "K", "[A]\r\nX=1\r\n[B]\r\nK=V\r\n"},
        {"after a last line without a line end", "[A]\nX=1", "A", "K", "[A]\nX=1\r\nK=V\r\n"},
        {"new section after a last line without a line end", "[A]\nX=1", "B", "K", "[A]\nX=1\r\n[B]\r\nK=V\r\n"},
        {"into an empty file", "", "S", "K", "[S]\r\nK=V\r\n"},
    };
    for (const Case& c : cases) {
        fs::remove(path_);
        if (c.before)
            WriteRaw(c.before);
        EXPECT_TRUE(IniFile(path_).WriteString(c.section, c.key, "V")) << c.name;
        EXPECT_EQ(ReadRaw(), c.after) << c.name;
    }
}

TEST_F(IniFileTest, WritesThatWouldBreakTheFileAreRefused) {
    const char kBefore[] = "[S]\r\nK=1\r\n";
    struct Case {
        const char* section;
        const char* key;
        const char* value;
    };
    // Line breaks anywhere, ']' in a section, '=' in a key, a key opening with ';' or '[', empty
    // or blank names and null pointers are each refused, and the file must be left byte for byte
    // as it was.
    const Case cases[] = {
        {"S", "K", "two\r\nlines"}, {"S", "K", "a\nb"},  {"S\n", "K", "v"},   {"S", "K\r", "v"},
        {"S]", "K", "v"},           {"S", "K=1", "v"},   {"S", ";K", "v"},    {"S", "[K", "v"},
        {"", "K", "v"},             {"S", "  ", "v"},    {nullptr, "K", "v"}, {"S", nullptr, "v"},
        {"S", "K", nullptr},
    };
    for (const Case& c : cases) {
        WriteRaw(kBefore);
        EXPECT_FALSE(IniFile(path_).WriteString(c.section, c.key, c.value))
            << (c.section ? c.section : "(null)") << "/" << (c.key ? c.key : "(null)");
        EXPECT_EQ(ReadRaw(), kBefore);
    }
}

TEST_F(IniFileTest, WriteThenReadGivesTheValueBack) {
    IniFile ini(path_);
    // Values that look like comments, sections or further '=' signs read back unchanged, so only
    // the text before a line's first '=' is taken as the key.
    const char* values[] = {"", "plain", "inner  blanks kept", "a=b=c", "; not a comment", "[not a section]",
                            "C:\\Program Files\\x.wav"};
    for (const char* v : values) {
        ASSERT_TRUE(ini.WriteString("S", "K", v)) << v;
        EXPECT_EQ(Get("S", "K"), v);
    }
}

TEST_F(IniFileTest, WriteKeepsThePermissionsAndLeavesNoTemporaryFile) {
    WriteRaw("[S]\r\nK=1\r\n");
    ASSERT_EQ(chmod(path_.c_str(), 0600), 0);
    // The rewrite must keep mode 0600 and leave test.ini as the only entry in the directory.
    ASSERT_TRUE(IniFile(path_).WriteString("S", "K", "2"));
    struct stat st {};
    ASSERT_EQ(stat(path_.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"test.ini"});
}

TEST_F(IniFileTest, WriteIntoAMissingDirectoryFails) {
    IniFile ini((fs::path(dir_) / "no_such_dir" / "x.ini").string());
    EXPECT_FALSE(ini.WriteString("S", "K", "V"));
}

TEST_F(IniFileTest, AWriteTellsWhetherItChangedTheFile) {
    const IniWrite first{"S", "K", "V"};
    const IniWrite second{"S", "K", "W"};
    const IniWrite refused{"S", "K", "a\nb"};
    IniFile ini(path_);
    IniFile nowhere((fs::path(dir_) / "no_such_dir" / "x.ini").string());
    // Unchanged means the file already held that value; Failed covers both a refused value and a
    // directory that does not exist.
    struct Case {
        const char* name;
        const IniFile& file;
        const IniWrite& write;
        IniWriteResult result;
    } cases[] = {
        {"the file made", ini, first, IniWriteResult::Written},
        {"the same value again", ini, first, IniWriteResult::Unchanged},
        {"another value", ini, second, IniWriteResult::Written},
        {"a refused value", ini, refused, IniWriteResult::Failed},
        {"a folder that does not exist", nowhere, first, IniWriteResult::Failed},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.file.Write(&c.write, 1), c.result) << c.name;
    EXPECT_EQ(Get("S", "K"), "W");
    // The file gone: the same value is written again.
    fs::remove(path_);
    // Once the file is removed the same value is Written again, so Unchanged comes from the file's
    // contents, not from a remembered earlier write.
    EXPECT_EQ(ini.Write(&second, 1), IniWriteResult::Written);
}

TEST_F(IniFileTest, ConcurrentWritersLoseNoKey) {
    constexpr int kThreads = 8;
    constexpr int kKeysPerThread = 25;
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    for (int t = 0; t < kThreads; ++t) {
        // Eight threads, each with its own IniFile on one path, write 25 keys over three sections
        // chosen by k % 3; every value t * 1000 + k is unique, so reading all 200 back shows no
        // write replaced the file with a copy lacking another's key.
        threads.emplace_back([&, t] {
            IniFile ini(path_);
            for (int k = 0; k < kKeysPerThread; ++k) {
                char section[16], key[32], value[32];
                std::snprintf(section, sizeof section, "S%d", k % 3);
                std::snprintf(key, sizeof key, "T%dK%d", t, k);
                std::snprintf(value, sizeof value, "%d", t * 1000 + k);
                if (!ini.WriteString(section, key, value))
                    ++failures;
            }
        });
    }
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(failures.load(), 0);
    IniFile ini(path_);
    for (int t = 0; t < kThreads; ++t)
        for (int k = 0; k < kKeysPerThread; ++k) {
            char section[16], key[32];
            std::snprintf(section, sizeof section, "S%d", k % 3);
            std::snprintf(key, sizeof key, "T%dK%d", t, k);
            EXPECT_EQ(ini.GetInt(section, key, -1), t * 1000 + k) << key;
        }
}

TEST_F(IniFileTest, ReadersNeverSeeAHalfWrittenFile) {
    // The file ends with a fixed section; a partly written file would lack it.
    std::string tail = "[Z]\r\nEnd=1\r\n";
    // The 20000-byte padding, rewritten 150 times at lengths from 20000 to 26000, keeps the file
    // large, so a read that caught it part way would miss the tail.
    WriteRaw("[A]\r\nPad=" + std::string(20000, 'x') + "\r\n" + tail);
    std::atomic<bool> done{false};
    std::thread writer([&] {
        IniFile ini(path_);
        for (int i = 0; i < 150; ++i) {
            std::string value(20000 + (i % 7) * 1000, static_cast<char>('a' + i % 26));
            ini.WriteString("A", "Pad", value.c_str());
        }
        done = true;
    });
    int reads = 0;
    int bad = 0;
    // reads == 0 forces at least one read even if the writer finishes first.
    while (!done.load() || reads == 0) {
        std::string raw = ReadRaw();
        // Both the raw bytes and a parsed read must find the fixed tail section.
        if (raw.size() < tail.size() || raw.compare(raw.size() - tail.size(), tail.size(), tail) != 0)
            ++bad;
        if (IniFile(path_).GetInt("Z", "End", 0) != 1)
            ++bad;
        ++reads;
    }
    writer.join();
    EXPECT_EQ(bad, 0) << "of " << reads << " reads";
}

}  // namespace

TEST_F(IniFileTest, SeveralKeysGoInOneWriteOrNotAtAll) {
    WriteRaw("; keep me\r\n[A]\r\nX=1\r\n");
    const platform::IniWrite group[] = {
        {"A", "X", "2"}, {"B", "First", "f"}, {"A", "New", "n"}, {"B", "Second", "s"},
    };
    // Mixing an existing key, a new section and a new key in an existing section, the group must
    // give the same text as four single writes.
    ASSERT_TRUE(IniFile(path_).WriteStrings(group, 4));
    // The same text as the four keys written one after the other.
    EXPECT_EQ(ReadRaw(), "; keep me\r\n[A]\r\nX=2\r\nNew=n\r\n[B]\r\nFirst=f\r\nSecond=s\r\n");

    // One refused key refuses the whole group: nothing is written.
    const std::string before = ReadRaw();
    const platform::IniWrite broken[] = {{"A", "X", "3"}, {"A", "Bad", "two\r\nlines"}};
    // The second item's line break refuses the group, so even the valid change to X is not
    // written.
    EXPECT_FALSE(IniFile(path_).WriteStrings(broken, 2));
    EXPECT_EQ(ReadRaw(), before);
    // An empty group succeeds with nothing to do, but a null list with a count of one fails.
    EXPECT_TRUE(IniFile(path_).WriteStrings(nullptr, 0));
    EXPECT_FALSE(IniFile(path_).WriteStrings(nullptr, 1));
}

TEST_F(IniFileTest, AFileThatCannotBeReadIsNotReplaced) {
    // A name that exists but cannot be opened (a link that points at itself)
    // is left as it is: a write must not put a file holding only its own key
    // in its place.
    fs::create_symlink("test.ini", path_);
    // The link test.ini points at test.ini in its own directory, so opening it cannot succeed; the
    // write fails, the link itself remains and no other entry appears.
    EXPECT_FALSE(IniFile(path_).WriteString("S", "K", "V"));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(path_)));
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"test.ini"});
}
