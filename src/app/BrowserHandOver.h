#pragma once

#include <string>
#include <vector>

namespace vantra {

// Help > Web Page and an update's download page: which desktop helper is
// asked to show an address in the web browser, and what the user is told
// when no browser could be started.
class BrowserHandOver {
public:
    // The exit code of a shell that did not find the program.
    static constexpr int kNotFound = 127;

    // The helpers tried, in order: the desktop's own opener (xdg-open), then
    // Debian's choice of browser (sensible-browser, x-www-browser).
    static std::vector<std::string> Programs();
    // Why the helper at path (empty when none was found) did not start a
    // browser, from its exit code (empty for 0).
    static std::string Cause(const std::string& program, int exitCode);
    // The message for a browser that could not be started: what failed, and
    // the address on a line of its own, to be copied into a browser.
    static std::string FailureMessage(const std::string& url, const std::string& cause);
};

}  // namespace vantra
