/*
 * Turns the outcome of handing an address to a desktop helper into words for the user: the helpers
 * in the order they are tried, why one failed, and the message that carries the address to copy.
 */
#include "app/BrowserHandOver.h"

#include <filesystem>

namespace vantra {

std::vector<std::string> BrowserHandOver::Programs() {
    return {"xdg-open", "sensible-browser", "x-www-browser"};
}

std::string BrowserHandOver::Cause(const std::string& program, int exitCode) {
    if (exitCode == 0) return {};
    // An empty path or the shell's 127 both mean no helper ran, so the user is told what to
    // install.
    if (program.empty() || exitCode == kNotFound) {
        return "neither xdg-open (package xdg-utils) nor a web browser is installed";
    }
    const std::string name = std::filesystem::path(program).filename().string();
    // Only xdg-open's codes 3 and 4 get their own words; otherwise "/usr/bin/sensible-browser"
    // with 2 gives "sensible-browser ended with code 2".
    if (name == "xdg-open") {
        switch (exitCode) {
            case 3:
                return "xdg-open found no web browser to start";
            case 4:
                return "the web browser that xdg-open started did not open the page";
            default:
                break;
        }
    }
    return name + " ended with code " + std::to_string(exitCode);
}

std::string BrowserHandOver::FailureMessage(const std::string& url, const std::string& cause) {
    return "No web browser could be started: " + cause +
           ".\n\nTo visit the page, copy its address into a web browser:\n" + url;
}

}  // namespace vantra
