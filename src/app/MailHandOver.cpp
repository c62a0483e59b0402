/*
 * Builds the strings for handing a copy of a document to xdg-email: the copy's file name, the
 * command-line arguments, why the hand-over failed, and the status and failure messages. Every
 * function is static and keeps no state. Every title goes through SaveProposal::CleanTitle, so all
 * messages name the document the same way. An empty result from Cause, which it gives only for
 * exit code 0, is what marks success; its text otherwise goes into FailureMessage.
 */
#include "app/MailHandOver.h"

#include "app/SaveProposal.h"
#include "platform/Utf8.h"

namespace vantra {

std::string MailHandOver::CopyName(std::string_view title, std::string_view extension) {
    std::string name = SaveProposal::CleanTitle(title);
    const size_t dot = name.rfind('.');
    // Only the last dot is cut, and only past the first character: "Song.v3.vsc" gives "Song.v3",
    // while ".vsc" is kept whole so the name does not become empty.
    if (dot != std::string::npos && dot > 0) name.erase(dot);
    std::u32string points = Utf8::Decode(name);
    for (char32_t& c : points) {
        // The name is decoded to code points so that a separator or control character is replaced
        // as one character, never as a byte inside a multi-byte character.
        if (c == U'/' || c == U'\\' || c < 0x20 || c == Utf8::kReplacement) c = U'_';
    }
    name = Utf8::Encode(points);
    // An empty name, "." or ".." cannot name a file of its own, so these fall back to "Score". The
    // extension is appended exactly as given.
    if (name.empty() || name == "." || name == "..") name = "Score";
    return name + std::string(extension);
}

std::vector<std::string> MailHandOver::Arguments(std::string_view title, const std::string& attachment) {
    // The arguments are flag and value pairs, with the attachment path passed unchanged.
    return {"--subject", SaveProposal::CleanTitle(title), "--attach", attachment};
}

std::string MailHandOver::Cause(int exitCode) {
    switch (exitCode) {
        case 0: return {};
        case 1: return "xdg-email did not accept its arguments";
        case 2: return "the copy to attach could not be found";
        case 3: return "no mail program is set up on this desktop";
        case 4: return "the mail program did not take the message";
        case 5: return "the mail program may not read the copy to attach";
        // 127 is the shell's code for a program it could not find, so it gets its own message.
        case kNotFound: return "xdg-email was not found (it comes with the xdg-utils package)";
        default: return "xdg-email ended with code " + std::to_string(exitCode);
    }
}

std::string MailHandOver::FailureMessage(std::string_view title, std::string_view cause,
                                         const std::string& attachment) {
    return SaveProposal::CleanTitle(title) + " could not be handed to a mail program: " + std::string(cause) +
           ".\nThe copy to attach by hand is " + attachment;
}

std::string MailHandOver::WaitingMessage(std::string_view title) {
    return "Handing " + SaveProposal::CleanTitle(title) + " to the mail program...";
}

std::string MailHandOver::HandedOverMessage(std::string_view title) {
    return SaveProposal::CleanTitle(title) + " was handed to the mail program.";
}

std::string MailHandOver::NotHandedMessage(std::string_view title) {
    return SaveProposal::CleanTitle(title) + " was not sent.";
}

}  // namespace vantra
