#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/UpdateCheckWord.h"

namespace vantra {

// The update check's decisions: the address asked, the reply read, the
// answer shown, and what the answer does to the automatic check. The
// fetching itself is the caller's (Qt Network in the program, a loopback
// server in the tests).
class UpdateCheck {
public:
    // The program's release: version 3.1, build 8.4.
    static constexpr std::array<uint32_t, 4> kCurrentRelease = {3, 1, 8, 4};
    static constexpr const char* kReplyFile = "VTUpdtTxt84.txt";
    static constexpr const char* kAgent = "Update search";
    static constexpr const char* kWebPage = "Vantrel.htm";
    static constexpr size_t kMaxReply = 4096;
    // Where the web address is kept ("Settings", "WebAddress"), and its
    // value when none is set.
    static constexpr const char* kAddressEntry = "WebAddress";
    static constexpr const char* kDefaultAddress = "https://www.vantra3.org/";

    // The answers, by their text ids.
    enum class Result : int { NewerRelease = 33683, UpToDate = 33685, NoAccess = 33687 };

    // A reply: "major|minor|build|build|page|html".
    struct Reply {
        std::array<uint32_t, 4> release{};
        std::string downloadPage;
        std::string info;
    };

    // The address of the reply file under the web address (a "/" is put
    // between them when the address lacks one).
    static std::string ReplyAddress(std::string_view webAddress);
    // A page under the web address for the browser; empty when the page is
    // not a plain relative name (a scheme, "//", "..", blanks or control
    // characters), so a reply cannot send the browser elsewhere.
    static std::string PageAddress(std::string_view webAddress, std::string_view page);

    // Reads a reply body (cut at kMaxReply bytes and at the first zero
    // byte): six '|'-separated fields whose first four are whole numbers.
    // Anything else, such as a server's error page, gives nothing.
    static std::optional<Reply> ParseReply(std::string_view body);
    // Whether a release is newer than another, compared version first,
    // then build, number by number.
    static bool IsNewer(const std::array<uint32_t, 4>& latest, const std::array<uint32_t, 4>& current);
    // The answer for a fetch: nothing read, or a body that is not a reply,
    // cannot tell; otherwise newer or up to date.
    static Result Decide(const std::optional<std::string>& body, Reply* reply = nullptr);

    static std::string Availability(Result result);
    static std::string Action(Result result);
    // "This Release Version 3.1 (Build 8.4)".
    static std::string CurrentVersionLine();

    // The automatic check after an answer: keep checking (true) switches it
    // on, false off. After the automatic check (reschedule set) keeping on
    // also stores the next time, at least two days ahead; the command leaves
    // the time as it was.
    static UpdateCheckWord AfterAnswer(UpdateCheckWord word, bool keepChecking, bool reschedule, int64_t now,
                                       const std::function<int()>& rand32767);
};

}  // namespace vantra
