#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace vantra {

// What the page-level field codes of a header or footer are expanded with.
struct FieldCodeContext {
    // Path used by the heading editors' previews when there is no document.
    static constexpr std::string_view kSamplePath = "C:\\Directory\\File.vt3";

    int pageCount = 1;                 // the document's last page index + 1
    std::optional<std::string> path;   // the document's path; none: the sample path
    std::time_t now = 0;               // the current time

    // A context for a document with pageCount pages and path, at this moment.
    static FieldCodeContext ForNow(int pageCount, std::optional<std::string> path);
};

// The page-level field codes: "&[FileDate...]", "&[Dir]", "&[File]",
// "&[Pages...]", "&[Page...]", "&[Date...]" and "&[Time...]". Codes of
// staffs and titles ("&[Title]", "&[Tempo]", ...) pass through unchanged.
class FieldCodes {
public:
    static constexpr std::string_view kErrorInFormat = "Error in format %s";

    // The text with the page codes replaced for page number page (1-based).
    // Each code is looked up once, at its first occurrence, and that exact
    // code text is replaced everywhere; an equal name with another number or
    // format stays as it is. Date and time formats after a "+" go through
    // SafeTimeFormat; a format it refuses shows "Error in format" and the
    // format.
    static std::string Expand(std::string_view text, const FieldCodeContext& context, int page);

    // The staff codes' user templates ("&[Tempo+...]", "&[Barno+...]"),
    // which the staff drawing expands: a tempo template takes the note
    // symbol as %c and the beats per minute as %d, in that order; a bar
    // number template one %d. Any other conversion, or a malformed one,
    // gives "Error in format " followed by the template. An empty bar
    // number template shows nothing.
    static std::string FormatTempoTemplate(std::string_view templ, int symbol, int beatsPerMinute);
    static std::string FormatBarNumberTemplate(std::string_view templ, int barNumber);

    // The folder (up to and including the last separator; empty when that is
    // the first character or missing) and the file name of a path. Both "\"
    // and "/" separate folders.
    static std::string FolderOf(std::string_view path);
    static std::string FileOf(std::string_view path);

private:
    struct Code {
        size_t start;
        std::string text;      // from "&[" to "]" inclusive
        std::string argument;  // what lies between the name and "]"
    };
    static std::optional<Code> FindCode(std::string_view text, std::string_view name, std::string_view notFollowedBy = {});
    static std::string ReplaceCode(std::string_view text, const Code& code, std::string_view value);
    static std::string ExpandFileDate(std::string text, const std::string& path);
    static std::string ExpandNumber(std::string text, std::string_view name, std::string_view exclude, int base);
    static std::string ExpandTime(std::string text, std::string_view name, std::string_view defaultFormat,
                                  std::time_t when);
    static std::string FormatTime(std::string_view argument, std::string_view defaultFormat, std::time_t when);
};

}  // namespace vantra
