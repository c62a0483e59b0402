/*
 * Builds the update check's addresses, reads the server's reply and turns it into an answer, and
 * updates the automatic-check word once the user has answered. The caller fetches ReplyAddress and
 * hands the body to Decide. Decide parses it with ParseReply, which uses SplitFields and
 * ReadNumber, then compares the release with kCurrentRelease through IsNewer. Availability and
 * Action give the texts for the resulting Result. PageAddress joins a reply's download page to the
 * web address only when IsPlainPage accepts it. AfterAnswer then sets the auto bit and, when
 * asked, the next time.
 */
#include "app/UpdateCheck.h"

#include <cctype>
#include <vector>

namespace vantra {
namespace {

// Splits at every '|' and keeps empty fields, so "a||b" gives "a", "" and "b", and text with no
// bar gives one field. The views point into text, so text must outlive them.
std::vector<std::string_view> SplitFields(std::string_view text) {
    std::vector<std::string_view> fields;
    size_t start = 0;
    while (true) {
        const size_t bar = text.find('|', start);
        fields.push_back(text.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start));
        if (bar == std::string_view::npos) return fields;
        start = bar + 1;
    }
}

// A release number: digits only (blanks around them allowed), at most
// five of them so the value stays within a word.
std::optional<uint32_t> ReadNumber(std::string_view field) {
    while (!field.empty() && std::isspace(static_cast<unsigned char>(field.front()))) field.remove_prefix(1);
    while (!field.empty() && std::isspace(static_cast<unsigned char>(field.back()))) field.remove_suffix(1);
    // With five digits at most, the value stays at 99999 or below, so the multiply below cannot
    // overflow before the range check.
    if (field.empty() || field.size() > 5) return std::nullopt;
    uint32_t value = 0;
    for (char c : field) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<uint32_t>(c - '0');
    }
    // "65535" is accepted, but "65536" passes the length check and is refused here.
    if (value > 0xFFFF) return std::nullopt;
    return value;
}

bool IsPlainPage(std::string_view page) {
    if (page.empty() || page.find("://") != std::string_view::npos || page.find("..") != std::string_view::npos) {
        return false;
    }
    // A leading '/' or '\\' would follow the slash that WithSlash adds, and any ':' could start a
    // scheme, so each refuses the page.
    if (page.front() == '/' || page.front() == '\\' || page.find(':') != std::string_view::npos) return false;
    for (char c : page) {
        const auto u = static_cast<unsigned char>(c);
        // Blanks, control bytes, DEL and backslashes are refused. Bytes of 0x80 and above pass.
        if (u <= 0x20 || u == 0x7F || c == '\\') return false;
    }
    return true;
}

std::string WithSlash(std::string_view address) {
    std::string out(address);
    // An empty address stays empty, so ReplyAddress("") is the bare file name.
    if (!out.empty() && out.back() != '/') out += '/';
    return out;
}

}  // namespace

std::string UpdateCheck::ReplyAddress(std::string_view webAddress) { return WithSlash(webAddress) + kReplyFile; }

std::string UpdateCheck::PageAddress(std::string_view webAddress, std::string_view page) {
    // The empty string is the refusal, so callers must check for it before opening a browser.
    if (!IsPlainPage(page)) return {};
    return WithSlash(webAddress) + std::string(page);
}

std::optional<UpdateCheck::Reply> UpdateCheck::ParseReply(std::string_view body) {
    // The body is cut to kMaxReply first, then at the first zero byte. When there is none, find
    // gives npos and substr keeps everything.
    body = body.substr(0, std::min(body.size(), kMaxReply));
    body = body.substr(0, body.find('\0'));
    const std::vector<std::string_view> fields = SplitFields(body);
    // An error page with no bars gives one field and is refused. More than six fields is fine,
    // because the extra ones belong to info.
    if (fields.size() < 6) return std::nullopt;
    Reply reply;
    for (size_t i = 0; i < 4; ++i) {
        const std::optional<uint32_t> number = ReadNumber(fields[i]);
        if (!number) return std::nullopt;
        reply.release[i] = *number;
    }
    // Copied unchecked; PageAddress does the checking when the page is opened.
    reply.downloadPage = std::string(fields[4]);
    // The description is the rest of the text: a '|' inside it stays.
    const size_t infoStart = static_cast<size_t>(fields[5].data() - body.data());
    reply.info = std::string(body.substr(infoStart));
    while (!reply.info.empty() && (reply.info.back() == '\n' || reply.info.back() == '\r')) reply.info.pop_back();
    return reply;
}

bool UpdateCheck::IsNewer(const std::array<uint32_t, 4>& latest, const std::array<uint32_t, 4>& current) {
    // std::array compares element by element from the front. So {3,1,9,0} beats {3,1,8,4}, while
    // {3,0,99,99} does not beat {3,1,0,0}, and an equal release is not newer.
    return latest > current;
}

UpdateCheck::Result UpdateCheck::Decide(const std::optional<std::string>& body, Reply* reply) {
    // An empty body counts the same as a failed fetch.
    if (!body || body->empty()) return Result::NoAccess;
    const std::optional<Reply> parsed = ParseReply(*body);
    if (!parsed) return Result::NoAccess;
    // The reply is written only after a successful parse, for both newer and up to date; on
    // NoAccess it is left untouched.
    if (reply) *reply = *parsed;
    return IsNewer(parsed->release, kCurrentRelease) ? Result::NewerRelease : Result::UpToDate;
}

std::string UpdateCheck::Availability(Result result) {
    // NoAccess, and any value outside the enum, falls through to the text after the switch.
    switch (result) {
        case Result::NewerRelease: return "Software Update Available";
        case Result::UpToDate: return "No Update Necessary";
        case Result::NoAccess: break;
    }
    return "Can't access the Internet";
}

std::string UpdateCheck::Action(Result result) {
    switch (result) {
        case Result::NewerRelease: return "Click OK to download the latest upgrade.";
        case Result::UpToDate: return "Click OK to continue to check for updates.";
        case Result::NoAccess: break;
    }
    return "Click OK below to continue.";
}

std::string UpdateCheck::CurrentVersionLine() {
    const auto& r = kCurrentRelease;
    return "This Release Version " + std::to_string(r[0]) + "." + std::to_string(r[1]) + " (Build " +
           std::to_string(r[2]) + "." + std::to_string(r[3]) + ")";
}

UpdateCheckWord UpdateCheck::AfterAnswer(UpdateCheckWord word, bool keepChecking, bool reschedule, int64_t now,
                                         const std::function<int()>& rand32767) {
    // The auto bit is set first. The time changes only when checking stays on and reschedule is
    // set, so switching off keeps the stored time.
    word.SetAuto(keepChecking);
    // The delay is two to twelve days in seconds, added to now. SetNextTime stores the sum halved.
    if (keepChecking && reschedule) word.SetNextTime(now + UpdateCheckWord::DrawDelay(rand32767));
    return word;
}

}  // namespace vantra
