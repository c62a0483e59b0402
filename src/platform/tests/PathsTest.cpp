/*
 * Tests Paths' folder rules through an injected Environment of four parts: a variable lookup, the
 * password database's home, the executable's path and a user id. Data and config folders come from
 * the XDG variables, then HOME, then the password home, and finally a per-user folder under /tmp.
 * The install folder comes from VANTRA_RESOURCES, then a source tree's resources or share/vantra3
 * beside the executable's bin. EnsureFolderExists must create nested folders and throw FileError
 * on paths blocked by a file.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>

#include "platform/FileError.h"
#include "platform/Paths.h"
#include "platform/tests/FileTestSupport.h"

namespace vantra {
namespace {

using testing::TempFolder;
using testing::WritePlain;

// Stands in for the process environment. The lambdas capture this, so a FakeSystem must outlive
// each Environment made from it, and later changes to its fields are seen by every call.
struct FakeSystem {
    std::map<std::string, std::string> variables;
    // Defaults to a home path, so cases that set no variables still resolve.
    std::optional<std::string> passwordHome = "/home/from-passwd";
    std::filesystem::path executable;

    Paths::Environment Environment() const {
        return Paths::Environment{
            [this](const char* name) -> std::optional<std::string> {
                auto it = variables.find(name);
                if (it == variables.end()) return std::nullopt;
                return it->second;
            },
            [this] { return passwordHome; },
            [this] { return executable; },
            1000,
        };
    }
};

TEST(Paths, UserDataAndConfigFoldersFollowXdgAndHome) {
    using Vars = std::map<std::string, std::string>;
    // An XDG variable counts only when it is non-empty and absolute. HOME counts only when it is
    // non-empty and not the root, and the password home follows the same rule. Failing all of
    // these, the folders go under /tmp/vantra3-<user id>. Data ends in Vantra3, and config in
    // Fennimer.
    struct Case {
        const char* what;
        Vars variables;
        std::optional<std::string> passwordHome;
        const char* data;
        const char* config;
    } cases[] = {
        {"XDG set",
         {{"XDG_DATA_HOME", "/xdg/data"}, {"XDG_CONFIG_HOME", "/xdg/config"}, {"HOME", "/home/u"}},
         "/home/pw",
         "/xdg/data/Vantra3",
         "/xdg/config/Fennimer"},
        {"XDG unset",
         {{"HOME", "/home/u"}},
         "/home/pw",
         "/home/u/.local/share/Vantra3",
         "/home/u/.config/Fennimer"},
        {"XDG empty",
         {{"XDG_DATA_HOME", ""}, {"XDG_CONFIG_HOME", ""}, {"HOME", "/home/u"}},
         "/home/pw",
         "/home/u/.local/share/Vantra3",
         "/home/u/.config/Fennimer"},
        {"XDG relative",
         {{"XDG_DATA_HOME", "data"}, {"XDG_CONFIG_HOME", "./cfg"}, {"HOME", "/home/u"}},
         "/home/pw",
         "/home/u/.local/share/Vantra3",
         "/home/u/.config/Fennimer"},
        {"HOME empty",
         {{"HOME", ""}},
         "/home/pw",
         "/home/pw/.local/share/Vantra3",
         "/home/pw/.config/Fennimer"},
        {"HOME unset", {}, "/home/pw", "/home/pw/.local/share/Vantra3", "/home/pw/.config/Fennimer"},
        {"HOME is the root",
         {{"HOME", "/"}},
         "/home/pw",
         "/home/pw/.local/share/Vantra3",
         "/home/pw/.config/Fennimer"},
        {"no home anywhere",
         {{"HOME", ""}},
         std::nullopt,
         "/tmp/vantra3-1000/.local/share/Vantra3",
         "/tmp/vantra3-1000/.config/Fennimer"},
        {"password home is the root",
         {},
         "/",
         "/tmp/vantra3-1000/.local/share/Vantra3",
         "/tmp/vantra3-1000/.config/Fennimer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeSystem system{c.variables, c.passwordHome, {}};
        EXPECT_EQ(Paths::UserDataFolder(system.Environment()), std::filesystem::path(c.data));
        EXPECT_EQ(Paths::ConfigFolder(system.Environment()), std::filesystem::path(c.config));
    }
}

// The same rules on the real environment, set with setenv.
TEST(Paths, UserDataFolderReadsTheProcessEnvironment) {
    struct Saved {
        const char* name;
        std::optional<std::string> value;
    } saved[] = {{"XDG_DATA_HOME", std::nullopt}, {"HOME", std::nullopt}};
    // Saves the real values so the end of the test can put them back. An EXPECT failure does not
    // leave the test early, so the restore still runs after one.
    for (auto& s : saved) {
        if (const char* v = std::getenv(s.name)) s.value = v;
    }
    ::setenv("XDG_DATA_HOME", "/xdg/data", 1);
    EXPECT_EQ(Paths::UserDataFolder(), std::filesystem::path("/xdg/data/Vantra3"));
    ::unsetenv("XDG_DATA_HOME");
    ::setenv("HOME", "/home/someone", 1);
    EXPECT_EQ(Paths::UserDataFolder(), std::filesystem::path("/home/someone/.local/share/Vantra3"));
    ::setenv("HOME", "", 1);
    // With HOME empty, the result depends on this machine's password entry, so only its shape is
    // checked: absolute, not rooted at /, and ending in Vantra3.
    auto fallback = Paths::UserDataFolder();
    EXPECT_TRUE(fallback.is_absolute());
    EXPECT_NE(fallback, std::filesystem::path("/.local/share/Vantra3"));
    EXPECT_EQ(fallback.filename(), "Vantra3");
    for (const auto& s : saved) {
        if (s.value) {
            ::setenv(s.name, s.value->c_str(), 1);
        } else {
            ::unsetenv(s.name);
        }
    }
}

class InstallFolderTest : public ::testing::Test {
protected:
    // Creates a folder, with its parents, inside the temporary tree and returns its path.
    std::filesystem::path Make(const std::string& folder) {
        auto path = m_tree / folder;
        std::filesystem::create_directories(path);
        return path;
    }
    TempFolder m_tree;
};

TEST_F(InstallFolderTest, PrefersTheVariableThenTheInstalledShareThenTheSourceTree) {
    // src/ holds resources and a CMakeLists.txt, which marks a source tree. An executable in
    // src/build/tools must find src/resources.
    Make("src/resources");
    WritePlain(m_tree / "src" / "CMakeLists.txt", "project(x)");
    Make("src/build/tools");
    Make("src/resources-only/bin");  // resources/ without CMakeLists.txt above: not a source tree
    Make("prefix/bin");
    Make("prefix/share/vantra3");

    FakeSystem system;
    system.executable = m_tree / "src/build/tools/vantra3";
    EXPECT_EQ(Paths::InstallFolder(system.Environment()), m_tree / "src/resources");

    system.executable = m_tree / "prefix/bin/vantra3";
    EXPECT_EQ(Paths::InstallFolder(system.Environment()), m_tree / "prefix/share/vantra3");

    // Set last because the variable wins over both locations found from the executable. Its value
    // is used even though /opt/res is never created.
    system.variables["VANTRA_RESOURCES"] = "/opt/res";
    EXPECT_EQ(Paths::InstallFolder(system.Environment()), "/opt/res");
}

TEST_F(InstallFolderTest, FallsBackToTheInstalledLocationWhenNothingIsFound) {
    Make("lonely/bin");
    FakeSystem system;
    system.executable = m_tree / "lonely/bin/vantra3";
    // Nothing exists under share, yet the result is still the share folder beside bin.
    EXPECT_EQ(Paths::InstallFolder(system.Environment()), m_tree / "lonely/share/vantra3");
}

TEST(Paths, InstallFolderOfTheTestsIsTheSourceTreeResources) {
    std::filesystem::path source = VANTRA_SOURCE_DIR;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe");
    // rfind at position 0 is a starts-with check. The test is skipped when the variable overrides
    // the search or the binary lies outside the source tree.
    if (std::getenv("VANTRA_RESOURCES") || exe.string().rfind(source.string() + "/", 0) != 0) {
        GTEST_SKIP() << "tests not built inside the source tree";
    }
    // equivalent compares the resolved folders, so links or .. in either path do not matter, but
    // both folders must exist.
    EXPECT_TRUE(std::filesystem::equivalent(Paths::InstallFolder(), source / "resources"));
}

TEST(Paths, EnsureFolderExistsCreatesOrReports) {
    TempFolder folder;
    auto nested = folder / "a" / "b" / "c";
    Paths::EnsureFolderExists(nested);
    EXPECT_TRUE(std::filesystem::is_directory(nested));
    // Calling it again on an existing folder does not throw.
    EXPECT_NO_THROW(Paths::EnsureFolderExists(nested));

    WritePlain(folder / "file", "x");
    // A file in the way, and a path below a file, must both throw a FileError carrying the path
    // and some cause.
    for (const auto& path : {folder / "file", folder / "file" / "below"}) {
        try {
            Paths::EnsureFolderExists(path);
            // Reached only when no exception was thrown.
            ADD_FAILURE() << path << " was accepted";
        } catch (const FileError& e) {
            EXPECT_EQ(e.Path(), path);
            EXPECT_NE(e.Cause(), FileError::kNone);
        }
    }
}

}  // namespace
}  // namespace vantra
