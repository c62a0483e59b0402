/*
 * Expands the page-level field codes of headers and footers, and formats the staff codes' tempo
 * and bar-number templates. Expand runs a fixed chain over one string: file date, folder, file
 * name, page count, page number, date and time. Each step finds its code with FindCode, builds the
 * value and replaces that exact code text everywhere through ReplaceCode. Date and time values go
 * through FormatTime, which picks the user's format or a default and falls back to an error text.
 */
#include "score/document/FieldCodes.h"

#include <sys/stat.h>

#include "platform/Format.h"
#include "platform/Text.h"
#include "score/document/SafeTimeFormat.h"

namespace vantra {

FieldCodeContext FieldCodeContext::ForNow(int pageCount, std::optional<std::string> path) {
    FieldCodeContext c;
    c.pageCount = pageCount;
    c.path = std::move(path);
    // The clock is read once here, so every date and time code expanded with this context shows
    // the same moment.
    c.now = std::time(nullptr);
    return c;
}

std::string FieldCodes::FolderOf(std::string_view path) {
    size_t slash = path.find_last_of("\\/");
    if (slash == std::string_view::npos || slash == 0) return {};
    return std::string(path.substr(0, slash + 1));
}

std::string FieldCodes::FileOf(std::string_view path) {
    size_t slash = path.find_last_of("\\/");
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::optional<FieldCodes::Code> FieldCodes::FindCode(std::string_view text, std::string_view name,
                                                     std::string_view notFollowedBy) {
    std::string prefix = "&[" + std::string(name);
    // The prefix is matched with its case. An occurrence followed by notFollowedBy is skipped, so
    // "Page" with "s" passes over "&[Pages...]". An unclosed code ends the search with nothing
    // found. Example: "&[Page 2]" gives text "&[Page 2]" and argument " 2".
    for (size_t start = text.find(prefix); start != std::string_view::npos; start = text.find(prefix, start + 1)) {
        size_t after = start + prefix.size();
        if (!notFollowedBy.empty() && text.substr(after, notFollowedBy.size()) == notFollowedBy) continue;
        size_t close = text.find(']', after);
        if (close == std::string_view::npos) return std::nullopt;
        return Code{start, std::string(text.substr(start, close - start + 1)),
                    std::string(text.substr(after, close - after))};
    }
    return std::nullopt;
}

std::string FieldCodes::ReplaceCode(std::string_view text, const Code& code, std::string_view value) {
    return text::Replace(text, code.text, value);
}

std::string FieldCodes::FormatTime(std::string_view argument, std::string_view defaultFormat, std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    // Only an argument starting with "+" is a user format; any other argument, as in "&[Date x]",
    // is ignored and the default format is used.
    bool userFormat = !argument.empty() && argument.front() == '+';
    std::string format = userFormat ? text::Remove(argument, '+') : std::string(defaultFormat);
    std::optional<std::string> value = SafeTimeFormat::Format(format, local);
    if (value) return *value;
    // A format that SafeTimeFormat refuses is shown as the error text, with the format in place of
    // %s.
    return *SafeFormat(kErrorInFormat, {format}, "s");
}

std::string FieldCodes::ExpandFileDate(std::string text, const std::string& path) {
    std::optional<Code> code = FindCode(text, "FileDate");
    if (!code) return text;
    struct stat st {};
    // When stat fails, the code stays in the text as written.
    if (::stat(path.c_str(), &st) != 0) return text;
    return ReplaceCode(text, *code, FormatTime(code->argument, "%x %X", st.st_mtime));
}

std::string FieldCodes::ExpandNumber(std::string text, std::string_view name, std::string_view exclude, int base) {
    std::optional<Code> code = FindCode(text, name, exclude);
    if (!code) return text;
    // The argument is read as a number and added to base, so an offset written after the name
    // shifts the shown value; the sum is formed in long long.
    long long value = static_cast<long long>(base) + text::Atoi(code->argument);
    return ReplaceCode(text, *code, text::FormatInt(value));
}

std::string FieldCodes::ExpandTime(std::string text, std::string_view name, std::string_view defaultFormat,
                                   std::time_t when) {
    std::optional<Code> code = FindCode(text, name);
    if (!code) return text;
    return ReplaceCode(text, *code, FormatTime(code->argument, defaultFormat, when));
}

std::string FieldCodes::FormatTempoTemplate(std::string_view templ, int symbol, int beatsPerMinute) {
    // Only the low byte of symbol is passed for %c; "cd" names the conversions the template may
    // hold, in that order.
    std::optional<std::string> text = SafeFormat(templ, {symbol & 0xFF, beatsPerMinute}, "cd");
    return text ? *text : "Error in format " + std::string(templ);
}

std::string FieldCodes::FormatBarNumberTemplate(std::string_view templ, int barNumber) {
    if (templ.empty()) return {};  // no bar number shown
    std::optional<std::string> text = SafeFormat(templ, {barNumber}, "d");
    return text ? *text : "Error in format " + std::string(templ);
}

std::string FieldCodes::Expand(std::string_view input, const FieldCodeContext& context, int page) {
    // A context without a path uses the sample path for the folder, the file name and the file
    // date.
    std::string path = context.path ? *context.path : std::string(FieldCodeContext::kSamplePath);
    std::string text(input);
    text = ExpandFileDate(std::move(text), path);
    text = text::Replace(text, "&[Dir]", FolderOf(path));
    text = text::Replace(text, "&[File]", FileOf(path));
    text = ExpandNumber(std::move(text), "Pages", {}, context.pageCount);
    // "s" as the exclusion keeps the page number from taking the page count's code "&[Pages...]".
    text = ExpandNumber(std::move(text), "Page", "s", page);
    text = ExpandTime(std::move(text), "Date", "%x", context.now);
    return ExpandTime(std::move(text), "Time", "%H:%M", context.now);
}

}  // namespace vantra
