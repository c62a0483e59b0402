/*
 * Checks the browser hand-over: the order in which opener programs are tried, the cause text for
 * each program and exit code, and the layout of the failure message.
 */
#include <gtest/gtest.h>

#include "app/BrowserHandOver.h"

namespace vantra {
namespace {

TEST(BrowserHandOverTest, TheDesktopsOpenerIsTriedBeforeDebiansBrowserChoice) {
    // The order matters: the desktop opener comes first, then the two browser choices.
    EXPECT_EQ(BrowserHandOver::Programs(),
              (std::vector<std::string>{"xdg-open", "sensible-browser", "x-www-browser"}));
}

TEST(BrowserHandOverTest, EveryFailureToStartABrowserIsExplained) {
    const struct {
        const char* program;
        int code;
        const char* cause;
    } cases[] = {
        {"/usr/bin/xdg-open", 0, ""},
        {"", BrowserHandOver::kNotFound,
         "neither xdg-open (package xdg-utils) nor a web browser is installed"},
        {"/usr/bin/xdg-open", BrowserHandOver::kNotFound,
         "neither xdg-open (package xdg-utils) nor a web browser is installed"},
        {"/usr/bin/xdg-open", 3, "xdg-open found no web browser to start"},
        {"/usr/bin/xdg-open", 4, "the web browser that xdg-open started did not open the page"},
        {"/usr/bin/xdg-open", 1, "xdg-open ended with code 1"},
        {"/usr/bin/sensible-browser", 1, "sensible-browser ended with code 1"},
    };
    // Code 0 gives no cause. kNotFound gives the same text whether or not a program path was
    // found. Codes 3 and 4 have xdg-open texts of their own, and any other code names the
    // program's base name and the code.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.program) + " " + std::to_string(c.code));
        EXPECT_EQ(BrowserHandOver::Cause(c.program, c.code), c.cause);
    }
}

TEST(BrowserHandOverTest, TheMessageGivesTheAddressOnALineOfItsOwn) {
    const std::string url = "https://vantra.example.org/Vantrel.htm";
    // The expectation relies on an empty program with code 127 giving the not-found cause.
    const std::string text = BrowserHandOver::FailureMessage(url, BrowserHandOver::Cause("", 127));
    EXPECT_EQ(text.rfind("No web browser could be started: neither xdg-open", 0), 0u) << text;
    // Everything after the last newline must be exactly the URL.
    EXPECT_EQ(text.substr(text.rfind('\n') + 1), url);
}

}  // namespace
}  // namespace vantra
