#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vantra {

// File > Send: the copy of the document that goes with the mail, and what
// the desktop's mail hand-over (xdg-email) is asked and what its answer
// means to the user.
class MailHandOver {
public:
    static constexpr const char* kProgram = "xdg-email";
    // The exit code of a shell that did not find the program.
    static constexpr int kNotFound = 127;

    // The copy's file name: the document's title without its "* " mark and
    // its extension, with the extension of the format it is written in.
    // Characters that cannot stand in a file name become '_'.
    static std::string CopyName(std::string_view title, std::string_view extension);
    // xdg-email's arguments for a message with the copy attached.
    static std::vector<std::string> Arguments(std::string_view title, const std::string& attachment);
    // Why the hand-over failed, from xdg-email's exit code (empty for 0).
    static std::string Cause(int exitCode);
    // The message the user gets when it failed: the document, the cause, and
    // where the copy is, to attach it by hand.
    static std::string FailureMessage(std::string_view title, std::string_view cause, const std::string& attachment);
    // The status line while the desktop looks for the mail program (it can
    // take seconds), once the mail program has the message, and when it
    // does not.
    static std::string WaitingMessage(std::string_view title);
    static std::string HandedOverMessage(std::string_view title);
    static std::string NotHandedMessage(std::string_view title);
};

}  // namespace vantra
