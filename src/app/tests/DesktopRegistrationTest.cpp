/*
 * Checks desktop registration: the entry and MIME files written under a data folder, the quoting
 * of the Exec path, and a throw when the folder cannot be made.
 */
#include <gtest/gtest.h>

#include "app/DesktopRegistration.h"
#include "settings/tests/TempFolder.h"

namespace vantra {
namespace {

TEST(DesktopRegistrationTest, WritesTheEntryAndTheMimePackage) {
    testing::TempFolder dataHome;
    // The program path contains a space, so the entry's Exec line must quote it before the %F
    // field code.
    DesktopRegistration::Register(dataHome.Path(), "/opt/My Apps/vantra3");
    const std::string entry = testing::ReadBytes(DesktopRegistration::DesktopEntryPath(dataHome.Path()));
    EXPECT_NE(entry.find("Exec=\"/opt/My Apps/vantra3\" %F\n"), std::string::npos);
    EXPECT_NE(entry.find("MimeType=application/x-vantra3-score;"), std::string::npos);
    const std::string mime = testing::ReadBytes(DesktopRegistration::MimePackagePath(dataHome.Path()));
    // Each of the four extensions must appear as its own glob element in the MIME package.
    for (const char* pattern : {"*.vt3", "*.vtm", "*.col", "*.vtj"}) {
        EXPECT_NE(mime.find(std::string("<glob pattern=\"") + pattern + "\"/>"), std::string::npos) << pattern;
    }
}

TEST(DesktopRegistrationTest, QuotesReservedCharactersOfExec) {
    // A path with a space is wrapped in double quotes and otherwise left as it is.
    EXPECT_EQ(DesktopRegistration::QuoteExecArgument("/a b/x"), "\"/a b/x\"");
    // $ becomes \$ for Exec, and that backslash is doubled by the string escape.
    EXPECT_EQ(DesktopRegistration::QuoteExecArgument("/a$b"), "\"/a\\\\$b\"");
}

TEST(DesktopRegistrationTest, UnwritableFolderThrows) {
    testing::TempFolder dataHome;
    // A file named applications stands where the entries folder must go, so Register has to fail
    // with an exception.
    testing::WriteBytes(dataHome / "applications", "a file where a folder should be");
    EXPECT_ANY_THROW(DesktopRegistration::Register(dataHome.Path(), "/usr/bin/vantra3"));
}

}  // namespace
}  // namespace vantra
