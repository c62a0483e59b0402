#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include "platform/FileError.h"
#include "platform/IniFormat.h"
#include "platform/SettingsStore.h"
#include "platform/tests/FileTestSupport.h"

namespace vantra {
namespace {

using testing::ReadPlain;
using testing::TempFolder;
using testing::WritePlain;

class IniSettingsStoreTest : public ::testing::Test {
protected:
    std::filesystem::path File() const { return m_folder / "config" / "Vantra3.conf"; }
    TempFolder m_folder;
};

const std::string kAwkward[] = {
    "",
    "plain",
    " leading blank",
    "trailing blank ",
    "   ",
    "a=b=c",
    "[Not a section]",
    "line one\nline two",
    "windows\r\nline",
    "back\\slash",
    "ends in backslash\\",
    "\\n is not a line break",
    "\\s\\x41",
    "tab\tinside\t",
    "; looks like a comment",
    "# so does this",
    "Bh\xC3\xB2idh \xE2\x99\xAB \xE6\x97\xA5\xE6\x9C\xAC",  // UTF-8: accented letter, note sign, CJK
    std::string("nul\0byte", 8),
    "\x01\x1f\x7f",
};

TEST_F(IniSettingsStoreTest, AwkwardStringsRoundTripThroughTheFile) {
    {
        IniSettingsStore store(File());
        for (std::size_t i = 0; i < std::size(kAwkward); ++i) {
            store.SetString("Values", "v" + std::to_string(i), kAwkward[i]);
            store.SetString(kAwkward[i] + "]", kAwkward[i] + "=", "name " + std::to_string(i));
        }
        store.Flush();
        EXPECT_FALSE(store.IsDirty());
    }
    IniSettingsStore reread(File());
    for (std::size_t i = 0; i < std::size(kAwkward); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(reread.GetString("Values", "v" + std::to_string(i)), kAwkward[i]);
        EXPECT_EQ(reread.GetString(kAwkward[i] + "]", kAwkward[i] + "="), "name " + std::to_string(i));
    }
    EXPECT_EQ(reread.Sections().size(), std::size(kAwkward) + 1);
}

TEST_F(IniSettingsStoreTest, WritesReadableIniText) {
    IniSettingsStore store(File());
    store.SetString("Settings", "Zoom", "100");
    store.SetString("Settings", "Title", " two\nlines");
    store.SetInt("Recent", "Count", 4);
    store.Flush();
    EXPECT_EQ(ReadPlain(File()),
              "; Vantra3 settings\n"
              "\n[Settings]\nZoom=100\nTitle=\\stwo\\nlines\n"
              "\n[Recent]\nCount=4\n");
}

TEST_F(IniSettingsStoreTest, DeleteSectionAndEntrySurviveReload) {
    {
        IniSettingsStore store(File());
        store.SetString("Keep", "a", "1");
        store.SetString("Drop", "b", "2");
        store.SetString("Drop", "c", "3");
        store.SetString("Keep", "d", "4");
        store.DeleteSection("DROP");
        store.DeleteEntry("keep", "D");
    }  // saved by the destructor
    IniSettingsStore reread(File());
    EXPECT_EQ(reread.Sections(), std::vector<std::string>{"Keep"});
    EXPECT_EQ(reread.Entries("Keep"), std::vector<std::string>{"a"});
    EXPECT_TRUE(reread.Entries("Drop").empty());
    EXPECT_FALSE(reread.GetString("Drop", "b"));
}

TEST_F(IniSettingsStoreTest, MissingFileIsAnEmptyStoreAndStaysUnwrittenUntilChanged) {
    {
        IniSettingsStore store(File());
        EXPECT_TRUE(store.Sections().empty());
        EXPECT_FALSE(store.GetString("Settings", "Zoom"));
        store.Flush();
        store.DeleteSection("Settings");
    }
    EXPECT_FALSE(std::filesystem::exists(File()));
}

// The program writes its lists (recent files, their positions) by clearing
// their section and setting every entry again: as long as they come out as
// they were, closing the program leaves the file as it is.
TEST_F(IniSettingsStoreTest, AListWrittenAgainAsItWasLeavesTheFileUntouched) {
    {
        IniSettingsStore store(File());
        store.SetString("Recent File List", "File1", "/tunes/a.bww");
        store.SetString("Settings", "Zoom", "100");
    }
    const auto before = std::filesystem::last_write_time(File()) - std::chrono::hours(1);
    std::filesystem::last_write_time(File(), before);
    {
        IniSettingsStore store(File());
        store.DeleteSection("Recent File List");
        store.SetString("Recent File List", "File1", "/tunes/a.bww");
        store.Flush();
        EXPECT_FALSE(store.IsDirty());
    }
    EXPECT_EQ(std::filesystem::last_write_time(File()), before);
    {
        IniSettingsStore store(File());
        store.DeleteSection("Recent File List");
        store.SetString("Recent File List", "File1", "/tunes/b.bww");
    }
    EXPECT_NE(std::filesystem::last_write_time(File()), before);
    EXPECT_EQ(IniSettingsStore(File()).GetString("Recent File List", "File1"), "/tunes/b.bww");
}

TEST_F(IniSettingsStoreTest, CorruptLinesAreSkipped) {
    std::filesystem::create_directories(File().parent_path());
    WritePlain(File(),
               "\xEF\xBB\xBF"
               "orphan=before any section\n"
               "[Good]\r\n"
               "  spaced  =  hand edited  \r\n"
               "no equals sign here\n"
               "bad=escape \\q here\n"
               "ok=fine\n"
               "[Broken\n"
               "lost=under a broken header\n"
               "[Bad \\x4]\n"
               "lost2=also lost\n"
               "; a comment\n"
               "# another\n"
               "[Good]\n"
               "later=joins the first Good\n");
    IniSettingsStore store(File());
    EXPECT_EQ(store.Sections(), std::vector<std::string>{"Good"});
    EXPECT_EQ(store.Entries("Good"), (std::vector<std::string>{"spaced", "ok", "later"}));
    EXPECT_EQ(store.GetString("Good", "spaced"), "hand edited");
    EXPECT_FALSE(store.IsDirty());
}

TEST_F(IniSettingsStoreTest, UnreadableFileIsReportedNotReplaced) {
    std::filesystem::create_directories(File());  // a folder where the file should be
    EXPECT_THROW(IniSettingsStore store(File()), FileError);
    EXPECT_TRUE(std::filesystem::is_directory(File()));
}

TEST_F(IniSettingsStoreTest, FailedFlushKeepsTheChanges) {
    std::filesystem::create_directories(m_folder.Path());
    WritePlain(m_folder / "config", "a file where the folder should be");
    IniSettingsStore store(File());
    store.SetString("S", "e", "v");
    EXPECT_THROW(store.Flush(), FileError);
    EXPECT_TRUE(store.IsDirty());
    std::filesystem::remove(m_folder / "config");
    store.Flush();
    EXPECT_EQ(IniSettingsStore(File()).GetString("S", "e"), "v");
}

TEST_F(IniSettingsStoreTest, DefaultPathFollowsXdgConfigHome) {
    const char* saved = std::getenv("XDG_CONFIG_HOME");
    std::string restore = saved ? saved : "";
    ::setenv("XDG_CONFIG_HOME", "/xdg/config", 1);
    EXPECT_EQ(IniSettingsStore::DefaultPath(), "/xdg/config/Fennimer/Vantra3.conf");
    if (saved) {
        ::setenv("XDG_CONFIG_HOME", restore.c_str(), 1);
    } else {
        ::unsetenv("XDG_CONFIG_HOME");
    }
}

TEST(MemorySettingsStore, NamesIgnoreCaseAndKeepTheirFirstSpelling) {
    MemorySettingsStore store;
    store.SetString("Settings", "Zoom", "100");
    store.SetString("SETTINGS", "zoom", "150");
    store.SetString("settings", "Colour", "red");
    EXPECT_EQ(store.GetString("sEtTiNgS", "ZOOM"), "150");
    EXPECT_EQ(store.Sections(), std::vector<std::string>{"Settings"});
    EXPECT_EQ(store.Entries("settings"), (std::vector<std::string>{"Zoom", "Colour"}));
    store.DeleteEntry("Settings", "zoom");
    store.DeleteEntry("Settings", "colour");
    EXPECT_TRUE(store.Sections().empty());
}

TEST(MemorySettingsStore, GetIntReadsDecimalTextOrGivesTheDefault) {
    struct Case {
        std::optional<std::string> stored;
        int expected;
    } cases[] = {
        {"42", 42},
        {" -7 ", -7},
        {"+5", 5},
        {"0", 0},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"12abc", 99},
        {"", 99},
        {"  ", 99},
        {"0x10", 99},
        {"99999999999", 99},
        {"1.5", 99},
        {"+-5", 99},
        {std::nullopt, 99},
    };
    for (const auto& c : cases) {
        MemorySettingsStore store;
        if (c.stored) store.SetString("S", "n", *c.stored);
        EXPECT_EQ(store.GetInt("S", "n", 99), c.expected) << c.stored.value_or("(missing)");
    }
    MemorySettingsStore store;
    store.SetInt("S", "n", -123456);
    EXPECT_EQ(store.GetString("S", "n"), "-123456");
    EXPECT_EQ(store.GetInt("S", "n", 0), -123456);
}

TEST(IniFormat, EscapesOnlyWhatTheFileCannotHoldAsIs) {
    struct Case {
        std::string value;
        std::string escaped;
    } cases[] = {
        {"a b", "a b"}, {" a b ", "\\sa b\\s"},           {"x=[y]", "x=[y]"},
        {"\\", "\\\\"}, {"\n\r\t\x01", "\\n\\r\\t\\x01"}, {"\xE2\x99\xAB", "\xE2\x99\xAB"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IniFormat::EscapeValue(c.value), c.escaped);
        EXPECT_EQ(IniFormat::Unescape(c.escaped), c.value);
    }
    EXPECT_EQ(IniFormat::EscapeName("a=b[c];#"), "a\\x3Db\\x5Bc\\x5D\\x3B\\x23");
    for (const char* bad : {"\\", "\\q", "\\x4", "\\xZZ"}) EXPECT_FALSE(IniFormat::Unescape(bad)) << bad;
}

}  // namespace
}  // namespace vantra
