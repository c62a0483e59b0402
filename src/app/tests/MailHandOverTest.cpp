/*
 * Tests the helpers that name the copy handed to a mail program, build xdg-email's argument list
 * and word a failed hand-over. CopyName, Arguments and Cause are each checked alone.
 * FailureMessage is then fed Cause's own output, so the two are expected to combine into one
 * sentence.
 */
#include <gtest/gtest.h>

#include "app/MailHandOver.h"

namespace vantra {
namespace {

// The table pins CopyName's rules. The window's "* " mark is dropped, and a title's own extension
// is swapped for the given one ("Caller Herrin.bww" gives "Caller Herrin.vt3"). Slashes,
// backslashes, tabs and invalid bytes become "_", valid UTF-8 is kept, and an empty title falls
// back to "Score". A title that is only an extension still gets the extension appended.
TEST(MailHandOverTest, TheCopyIsNamedAfterTheDocumentInItsOwnFormat) {
    const struct {
        const char* title;
        const char* extension;
        const char* name;
    } cases[] = {
        {"Reel.vt3", ".vt3", "Reel.vt3"},
        {"* Reel.vt3", ".vt3", "Reel.vt3"},
        {"Untitled1", ".vt3", "Untitled1.vt3"},
        {"Caller Herrin.bww", ".vt3", "Caller Herrin.vt3"},
        {"Jig.abc", ".abc", "Jig.abc"},
        {"March 2.4.xml", ".xml", "March 2.4.xml"},
        {"Band tunes.col", ".col", "Band tunes.col"},
        {"a/b\\c", ".vt3", "a_b_c.vt3"},
        {"tab\there", ".vt3", "tab_here.vt3"},
        {"Strathspey \xff\xfe.vt3", ".vt3", "Strathspey __.vt3"},
        {"Fàilte.vt3", ".vt3", "Fàilte.vt3"},
        {"", ".col", "Score.col"},
        {".vt3", ".vt3", ".vt3.vt3"},
    };
    for (const auto& c : cases) EXPECT_EQ(MailHandOver::CopyName(c.title, c.extension), c.name) << c.title;
}

TEST(MailHandOverTest, ArgumentsAttachTheCopyUnderTheTitle) {
    EXPECT_EQ(MailHandOver::Arguments("* Reel.vt3", "/tmp/vantra3-send-ab12CD/Reel.vt3"),
              (std::vector<std::string>{"--subject", "Reel.vt3", "--attach", "/tmp/vantra3-send-ab12CD/Reel.vt3"}));
}

// Code 0 gives an empty cause. A code outside the table, such as 143, is reported by its number.
TEST(MailHandOverTest, EveryFailureOfTheHandOverIsExplained) {
    const struct {
        int code;
        const char* cause;
    } cases[] = {
        {1, "xdg-email did not accept its arguments"},
        {2, "the copy to attach could not be found"},
        {3, "no mail program is set up on this desktop"},
        {4, "the mail program did not take the message"},
        {5, "the mail program may not read the copy to attach"},
        {127, "xdg-email was not found (it comes with the xdg-utils package)"},
        {143, "xdg-email ended with code 143"},
    };
    EXPECT_EQ(MailHandOver::Cause(0), "");
    for (const auto& c : cases) EXPECT_EQ(MailHandOver::Cause(c.code), c.cause) << c.code;
    EXPECT_EQ(MailHandOver::FailureMessage("* Reel.vt3", MailHandOver::Cause(3), "/tmp/x/Reel.vt3"),
              "Reel.vt3 could not be handed to a mail program: no mail program is set up on this desktop.\n"
              "The copy to attach by hand is /tmp/x/Reel.vt3");
}

}  // namespace
}  // namespace vantra
