/*
 * Tests reading and writing keyboard map files. The DefaultMap fixture loads the shipped default
 * map and builds a table from it. Those tests check that every command exists, that keys are
 * unique, that categories are contiguous, that staff keys hide only their own category, that a
 * save and load round-trip, and how real key sequences resolve through LookupShortcutKey. The
 * remaining tests parse hand-made texts for error messages and round trips, check that a refused
 * save leaves the old file intact, and check that a failed load leaves the table as it was. They
 * also check the report rows and text.
 */
#include "input/KeyboardMapFile.h"

#include "input/CommandIds.h"
#include "input/CommandStringCheck.h"
#include "input/CommandText.h"
#include "input/ShortcutKeyWord.h"
#include "input/ShortcutLookup.h"
#include "platform/FileError.h"
#include "platform/ReadFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

namespace vantra {
namespace {

namespace fs = std::filesystem;

// Resolved against VANTRA_SOURCE_DIR, so the test reads the map in the source tree.
fs::path DefaultMapPath()
{
    return fs::path(VANTRA_SOURCE_DIR) / "resources" / "default-keymap.txt";
}

// A scratch folder for one test, removed again when it goes out of scope.
class TempFolder {
public:
    TempFolder()
    {
        // The name joins the run's random seed and the test name, so different tests and runs get
        // different folders.
        m_path = fs::temp_directory_path() /
                 ("vantra-keymap-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears any folder left by an earlier run with the same seed and test.
        fs::remove_all(m_path);
        fs::create_directories(m_path);
    }
    ~TempFolder() { fs::remove_all(m_path); }
    const fs::path& Path() const { return m_path; }

private:
    fs::path m_path;
};

class DefaultMap : public ::testing::Test {
protected:
    // A failed load stops the test here with the parse error, before any check runs on an empty
    // table.
    void SetUp() override
    {
        KeyboardMapReadResult result = KeyboardMapFile::Load(DefaultMapPath());
        ASSERT_TRUE(result.Ok()) << result.error;
        m_bindings = result.bindings;
        // The table is built from the same list, so table indexes match file order.
        m_table.Load(m_bindings);
    }

    // Linear search on the full name, including any tab-separated context; -1 when absent.
    int Find(const std::string& name) const
    {
        for (int i = 0; i < m_table.Count(); ++i)
            if (m_table.Binding(i).name == name)
                return i;
        return -1;
    }

    std::vector<KeyBinding> m_bindings;
    KeyBindingTable m_table;
};

TEST_F(DefaultMap, EveryBindingNamesACommandThatExists)
{
    for (const KeyBinding& b : m_bindings) {
        // An id text must parse and name a known command. Anything else must be a command string
        // that passes the syntax check, which gets the table so it can resolve references to
        // bindings.
        if (IsCommandIdText(b.command)) {
            std::optional<uint32_t> id = ParseCommandId(b.command);
            ASSERT_TRUE(id) << b.name;
            EXPECT_TRUE(IsKnownCommandId(*id)) << b.name << " " << b.command;
        } else {
            std::optional<CommandStringError> error = CheckCommandStringSyntax(m_table, b.command);
            EXPECT_FALSE(error) << b.name << ": " << b.command;
        }
    }
}

TEST_F(DefaultMap, KeysAreUniqueAndCategoriesContiguous)
{
    std::map<uint32_t, std::string> byCode;
    for (const KeyBinding& b : m_bindings) {
        // Keyless bindings may repeat. Any two bindings with the same nonzero code fail.
        if (b.code == 0)
            continue;
        auto [it, fresh] = byCode.emplace(b.code, b.name);
        EXPECT_TRUE(fresh) << b.name << " and " << it->second << " share a key";
    }
    std::vector<std::string> categories;
    for (const KeyBinding& b : m_bindings) {
        // When a name has no '.', find gives npos and the whole name is the category.
        std::string category = b.name.substr(0, b.name.find('.'));
        // Consecutive bindings of one category collapse into one entry, so a category that comes
        // back later appears twice and makes the set smaller.
        if (categories.empty() || categories.back() != category)
            categories.push_back(category);
    }
    std::set<std::string> distinct(categories.begin(), categories.end());
    EXPECT_EQ(distinct.size(), categories.size()) << "a category is split";
    // The Keyboard page keeps the user-defined commands at category position 15.
    ASSERT_GT(categories.size(), 15u);
    EXPECT_EQ(categories[15], "UserDefined");
    EXPECT_EQ(categories[14], "Embellishment");
    for (const char* name : {"Cursor.TrackSelection", "Edit.Record_Command", "Edit.Invisible"})
        EXPECT_GE(Find(name), 0) << name;
}

// A key bound for one kind of staff hides the same key's general binding on
// that staff; that is only right for a binding of the same category (notes
// and embellishments of another instrument, which the staff cannot take).
TEST_F(DefaultMap, StaffKeysHideOnlyNotes)
{
    for (const KeyBinding& b : m_bindings) {
        // The general form clears the context bits: 0xC000 of a single key, or 0xC0000000 of a
        // pair's first key. For example, R on a drum staff, 0x8052, becomes 0x52. The collection
        // bit 0x2000 is kept.
        uint32_t general = IsTwoKeyCode(b.code) ? b.code & 0x3FFFFFFF : b.code & 0x3FFF;
        // Keyless bindings and bindings without a context are skipped.
        if (b.code == 0 || general == b.code)
            continue;
        std::string category = b.name.substr(0, b.name.find('.'));
        for (const KeyBinding& other : m_bindings) {
            // Any binding with the same key and no context must be in the same category as the
            // staff binding.
            if (other.code == general) {
                EXPECT_EQ(other.name.substr(0, other.name.find('.')), category) << b.name << " hides " << other.name;
            }
        }
    }
}

TEST_F(DefaultMap, SaveAndLoadGiveTheSameTable)
{
    TempFolder folder;
    fs::path path = folder.Path() / "Keyboard.map";
    // Save and Load must round-trip the bindings.
    KeyboardMapFile::Save(path, m_bindings);
    KeyboardMapReadResult again = KeyboardMapFile::Load(path);
    ASSERT_TRUE(again.Ok()) << again.error;
    EXPECT_EQ(again.bindings, m_bindings);
    // Writing the same table again gives the same bytes.
    EXPECT_EQ(ReadWholeFile(path), KeyboardMapFile::Format(again.bindings));
}

// Keys as a piper types them, through the default map.
TEST_F(DefaultMap, PipersKeys)
{
    m_table.SetTwoKeyWait(0);
    struct Case {
        std::vector<uint16_t> keys;
        const char* binding;
    } cases[] = {
        {{0x4047}, "Note.G"},                        // G on a pipe staff: low G
        {{0x4447}, "Note.G'"},                       // Shift+G: high G
        {{0x4444}, "Note.AltD'\t(Pipes)"},           // Shift+D on a pipe staff
        {{0xC444}, "Note.D\t(Other)"},               // Shift+D on another staff
        {{0x8052}, "Note.Right\t(Drums)"},           // R on a drum staff
        {{0x4052}, "Note.Rest"},                     // R on a pipe staff
        {{0x4038}, "NoteShape.8_Eighth"},            // 8
        {{0x4068}, "NoteShape.8_Eighth"},            // keypad 8
        {{0x4847, 0x4441}, "Gracenote.a'"},          // Ctrl+G, Shift+A
        {{0x4845, 0x4044}, "Embellishment.Doubling"},          // Ctrl+E, D
        {{0x8845, 0x8044}, "Embellishment.Drag\t(Drums)"},     // on a drum staff
        {{0x5025}, "Cursor.Left"},                   // the arrow key
        {{0x302E}, "Collection.Delete\t(Colln)"},    // Delete in the collection's table
        {{0x2843}, "Edit.Copy"},                     // Ctrl+C there falls back
        {{0x8474}, "Play.Stop"},                     // Shift+F5 on a drum staff
        {{0x8C74}, nullptr},                         // Ctrl+Shift+F5 there: modifiers never fall back
    };
    for (const Case& c : cases) {
        // Each case starts with no pending first key and a fresh dispatch. pending carries a
        // pair's first key into the next call, and only the last call's result counts.
        uint16_t pending = 0;
        int result = 0;
        ShortcutDispatch d;
        for (uint16_t key : c.keys) {
            uint16_t word = key;
            result = LookupShortcutKey(m_table, word, pending, d);
        }
        // A null binding marks a sequence that must find nothing.
        if (!c.binding) {
            EXPECT_EQ(result, kShortcutNotFound);
            continue;
        }
        // The dispatch's binding is a table index, so its name can be compared.
        ASSERT_GE(d.binding, 0) << c.binding;
        EXPECT_EQ(m_table.Binding(d.binding).name, c.binding);
    }
}

TEST(KeyboardMapFile, BadFilesAreRefusedWithTheirLine)
{
    const std::string sig = "VantraKeyboardMap 1\n";
    struct Case {
        std::string text;
        const char* message;
    } cases[] = {
        {"", "not a keyboard map"},
        {"# only a comment\n", "not a keyboard map"},
        {"Note.G\tG\t0x6055\n", "not a keyboard map"},
        {sig + "Note.G\tG\n", "line 2: expected"},
        {sig + "\n# c\nNote G\tG\t0x6055\n", "line 4: \"Note G\" is not a binding name"},
        {sig + "Note.G (Bass)\tG\t0x6055\n", "line 2: \"Note.G (Bass)\" is not"},
        {sig + ".G\tG\t0x6055\n", "is not a binding name"},
        {sig + "Note.G\tHyper+G\t0x6055\n", "line 2: unknown key \"Hyper+G\""},
        {sig + "Note.G\tG\t{NoSuchCommand}\n", "unknown command name \"NoSuchCommand\""},
        {sig + "Note.G\tG\t0x\n", "\"0x\" is not a command id"},
        {sig + "Note.G\tG\t0x12zz\n", "\"0x12zz\" is not a command id"},
        {sig + "Note.G\tG\t0x123456789\n", "is not a command id"},
        {sig + "Note.G\tG\t0x6055\n\xC3(\n", "not UTF-8"},
        // A lone carriage return inside a line: the map could not be saved again.
        {sig + "Note.G\tG\tAB\rC\n", "line 2: the command holds a line break"},
        {sig + "UserDefined.A\t-\t[UserDefined.B]\nUserDefined.B\t-\tA[userdefined.a]\n",
         "cannot run itself: UserDefined.A -> UserDefined.B -> UserDefined.A"},
    };
    for (const Case& c : cases) {
        // Each bad text must fail with the expected message and return no bindings at all.
        KeyboardMapReadResult result = KeyboardMapFile::Parse(c.text);
        EXPECT_FALSE(result.Ok()) << c.text;
        EXPECT_NE(result.error.find(c.message), std::string::npos) << result.error;
        EXPECT_TRUE(result.bindings.empty());
    }
}

TEST(KeyboardMapFile, AwkwardBindingsSurviveARoundTrip)
{
    // The in-memory name keeps the context after a tab, and Format writes it as " (Other)" after a
    // space. The id 0x8048 is written as {Play} and read back as "0x8048". "0X12" with a capital X
    // is not an id text and stays a command string.
    std::vector<KeyBinding> bindings = {
        {"Note.C\"\t(Other)", 0xCA4C0043, "0x6065"},
        {"UserDefined.Quotes", 0, "\"G',A[Dot]"},
        {"UserDefined.Empty", 0, ""},
        {"Edit.Lower", 0x1041, "0x604e"},       // lower-case id text stays as written
        {"Edit.Named", 0x74, "0x8048"},         // canonical id of a named command
        {"Collection.X\t(Colln)", 0x302E, "0xE12E"},
        {"A.b", 0x0141, "0X12"},                // not an id text: a command string
    };
    std::string text = KeyboardMapFile::Format(bindings);
    EXPECT_NE(text.find("Edit.Named\tF5\t{Play}\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Note.C\" (Other)\tOther:Ctrl+Alt+L, C\t{NoteB2}\n"), std::string::npos) << text;
    KeyboardMapReadResult back = KeyboardMapFile::Parse(text);
    ASSERT_TRUE(back.Ok()) << back.error;
    EXPECT_EQ(back.bindings, bindings);
    // CR LF line ends and a byte-order mark are read as well.
    std::string crlf = "\xEF\xBB\xBF";
    for (char ch : text)
        crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    KeyboardMapReadResult fromCrlf = KeyboardMapFile::Parse(crlf);
    ASSERT_TRUE(fromCrlf.Ok()) << fromCrlf.error;
    EXPECT_EQ(fromCrlf.bindings, bindings);
}

TEST(KeyboardMapFile, UnwritableBindingLeavesTheOldFileWhole)
{
    TempFolder folder;
    fs::path path = folder.Path() / "Keyboard.map";
    std::vector<KeyBinding> good = {{"Note.G", 0x47, "0x6055"}};
    KeyboardMapFile::Save(path, good);
    std::string before = ReadWholeFile(path);
    // Save refuses each of these with KeyboardMapFormatError: a name without a dot, an unknown
    // context, a line break in the command, a braced name instead of an id, and "0x" without
    // digits.
    for (const KeyBinding& bad : {KeyBinding{"Note G", 0, "0x6055"}, KeyBinding{"Note.G\t(Bass)", 0, "A"},
                                  KeyBinding{"Note.G", 0, "A\nB"}, KeyBinding{"Note.G", 0, "{Play}"},
                                  KeyBinding{"Note.G", 0, "0x"}}) {
        std::vector<KeyBinding> bindings = good;
        bindings.push_back(bad);
        EXPECT_THROW(KeyboardMapFile::Save(path, bindings), KeyboardMapFormatError) << bad.name << bad.command;
        // After each refused save the file must still hold its earlier bytes.
        EXPECT_EQ(ReadWholeFile(path), before);
    }
    // A missing parent folder raises FileError instead.
    EXPECT_THROW(KeyboardMapFile::Save(folder.Path() / "missing" / "Keyboard.map", good), FileError);
}

TEST(KeyboardMapFile, FailedLoadKeepsTheTable)
{
    TempFolder folder;
    KeyBindingTable table({{"Note.G", 0x47, "0x6055"}});
    // The error names the missing file and the table keeps its one binding.
    std::optional<std::string> error = LoadKeyboardMap(table, folder.Path() / "absent.map");
    ASSERT_TRUE(error);
    EXPECT_NE(error->find("absent.map"), std::string::npos) << *error;
    EXPECT_EQ(table.Count(), 1);

    fs::path path = folder.Path() / "ok.map";
    std::ofstream(path) << "VantraKeyboardMap 1\nNote.A\tA\t{NoteLowA}\nNote.B\tB\t{NoteB}\n";
    // Success returns no error and replaces the contents. The braced name {NoteLowA} is stored as
    // its id text "0x6056".
    EXPECT_FALSE(LoadKeyboardMap(table, path));
    EXPECT_EQ(table.Count(), 2);
    EXPECT_EQ(table.Binding(0).command, "0x6056");
}

TEST(KeyboardMapFile, ReportRows)
{
    std::vector<KeyBinding> bindings = {{"Note.Quarter_note", 0x34, "0x7014"},
                                        {"Note.Dot\t(Drums)", 0x80BE, "0x7021"},
                                        {"Collection.Open_Music\t(Colln)", 0x200D, "0xE126"},
                                        {"UserDefined.Run", 0, "A8[Dot]"}};
    // Each row splits the name into category, command with underscores turned into spaces, and
    // context. The "(Colln)" suffix gives an empty context, while "(Drums)" is kept. The shortcut
    // is the display text, so 0x200D shows as "Enter". Only command strings fill the definition,
    // and id commands leave it empty.
    std::vector<KeyboardMapReportRow> rows = KeyboardMapFile::ReportRows(bindings);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].category, "Note");
    EXPECT_EQ(rows[0].command, "Quarter note");
    EXPECT_EQ(rows[0].shortcut, "4");
    EXPECT_EQ(rows[0].definition, "");
    EXPECT_EQ(rows[1].command, "Dot");
    EXPECT_EQ(rows[1].context, "(Drums)");
    EXPECT_EQ(rows[2].context, "");
    EXPECT_EQ(rows[2].shortcut, "Enter");
    EXPECT_EQ(rows[3].shortcut, "");
    EXPECT_EQ(rows[3].definition, "A8[Dot]");
    // ReportText gives one tab-separated line per row: category, context, command, shortcut and
    // definition.
    EXPECT_NE(KeyboardMapFile::ReportText(bindings).find("Note\t(Drums)\tDot\t.\t\n"), std::string::npos);
}

}  // namespace
}  // namespace vantra
