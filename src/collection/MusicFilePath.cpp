/*
 * Turns Musicfile values into one normalised form and converts them between absolute and
 * collection-relative spellings. Every conversion goes through Split, which turns "\" into "/",
 * takes off the root and folds "." and ".." into a PathParts; Join and JoinParts rebuild a path
 * with "/" only. RelativePath compares two split paths component by component and climbs out of
 * the base with "../". Rebase, Adopted and Resolve build on it by joining a folder and a value
 * before splitting, and RelativeLine applies Rebase to the sixth tab field of a text line.
 */
#include "collection/MusicFilePath.h"

#include "platform/Text.h"

#include <algorithm>
#include <vector>

namespace vantra {

namespace {

// A path taken apart: its root ("/", "//", "C:/", "C:" or empty) and its
// components with "." dropped and ".." folded where possible.
struct PathParts {
    // The root exactly as written after normalising; RelativePath treats two paths as sharing a
    // root only when these strings are equal, so "C:/" and "c:/" differ.
    std::string root;
    // Never holds "" or "."; ".." entries can only form a leading run, and only when root is
    // empty.
    std::vector<std::string> parts;
};

// "C:/..." or a bare "C:": a drive path from a file made on another system.
bool HasDrive(std::string_view p) {
    const bool letter = !p.empty() && ((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z'));
    // A bare "C:" counts, but "C:x" does not, since a third character must be a separator.
    return letter && p.size() >= 2 && p[1] == ':' && (p.size() == 2 || p[2] == '/' || p[2] == '\\');
}

std::string RootOf(const std::string& p) {
    // Three characters keep the separator after the colon; a bare "C:" gives the two-character
    // root "C:".
    if (HasDrive(p)) return p.substr(0, std::min<size_t>(p.size(), 3));
    // Checked before the single slash so "//server/share" keeps both slashes in its root.
    if (p.rfind("//", 0) == 0) return "//";
    if (!p.empty() && p[0] == '/') return "/";
    return {};
}

void AddComponent(PathParts& out, const std::string& part) {
    if (part.empty() || part == ".") return;
    // ".." cancels the component before it, so "a/b/../c" gives a, c; a leading run of ".." stays
    // for a relative path, as in "../../x".
    if (part == ".." && !out.parts.empty() && out.parts.back() != "..") {
        out.parts.pop_back();
        return;
    }
    // With a root and nothing left to cancel, "/.." folds to "/".
    if (part == ".." && !out.root.empty()) return;  // nothing above the root
    out.parts.push_back(part);
}

PathParts Split(std::string_view value) {
    const std::string p = MusicFilePath::Normalized(value);
    PathParts out;
    out.root = RootOf(p);
    // Empty pieces from doubled or trailing slashes are dropped by AddComponent, so "/a//b/" gives
    // a, b.
    for (const std::string& part : text::Split(std::string_view(p).substr(out.root.size()), '/'))
        AddComponent(out, part);
    return out;
}

// The components from index from on, joined by "/".
std::string JoinParts(const PathParts& p, size_t from) {
    std::string result;
    for (size_t i = from; i < p.parts.size(); ++i) {
        if (i > from) result += '/';
        result += p.parts[i];
    }
    return result;
}

std::string Join(const PathParts& p) {
    return p.root + JoinParts(p, 0);
}

size_t CommonPrefix(const PathParts& a, const PathParts& b) {
    size_t n = 0;
    while (n < a.parts.size() && n < b.parts.size() && a.parts[n] == b.parts[n]) ++n;
    return n;
}

// Start and end of the sixth field of a line, or npos when it has none.
std::pair<size_t, size_t> MusicFileField(std::string_view line) {
    size_t start = 0;
    // Five tabs lead to the sixth field; a line with fewer has no Musicfile field.
    for (int tab = 0; tab < 5; ++tab) {
        const size_t pos = line.find('\t', start);
        if (pos == std::string_view::npos) return {std::string_view::npos, std::string_view::npos};
        start = pos + 1;
    }
    const size_t end = line.find('\t', start);
    // The field runs to the next tab, or to the end of the line when it is the last field; five
    // tabs and nothing after give an empty field at the end.
    return {start, end == std::string_view::npos ? line.size() : end};
}

}  // namespace

std::string MusicFilePath::Normalized(std::string_view value) {
    return text::Replace(value, "\\", "/");
}

bool MusicFilePath::IsAbsolute(std::string_view value) {
    return (!value.empty() && (value[0] == '/' || value[0] == '\\')) || HasDrive(value);
}

std::string MusicFilePath::FolderOf(const std::filesystem::path& file) {
    const std::string p = Normalized(file.generic_string());
    // For "/a/b/c.col" the last slash gives "/a/b/"; a file in the root gives "/".
    const size_t slash = p.rfind('/');
    return slash == std::string::npos ? std::string() : p.substr(0, slash + 1);
}

std::string MusicFilePath::RelativePath(std::string_view baseFolder, std::string_view path) {
    if (path.empty()) return {};
    const PathParts target = Split(path);
    const PathParts base = Split(baseFolder);
    // Relative paths, an empty base and different roots all come back normalised but not made
    // relative.
    if (baseFolder.empty() || !IsAbsolute(path) || base.root != target.root) return Join(target);
    const size_t common = CommonPrefix(base, target);
    if (common == target.parts.size())
        return Join(target);  // the folder itself or one above it: no file below
    std::string result;
    // One "../" for each base component past the shared prefix: base /T/Other/Deep and target
    // /T/Music/Jig.vt3 share one component, giving "../../Music/Jig.vt3".
    for (size_t i = common; i < base.parts.size(); ++i) result += "../";
    return result + JoinParts(target, common);
}

std::string MusicFilePath::Rebase(std::string_view value, std::string_view oldFolder,
                                  std::string_view newFolder) {
    // These two cases return the value as given, without normalising separators.
    if (value.empty() || newFolder.empty()) return std::string(value);
    if (IsAbsolute(value)) return RelativePath(newFolder, value);
    if (oldFolder.empty()) return Join(Split(value));
    // The extra "/" does no harm when oldFolder already ends in one, as Split drops the empty
    // component; a relative oldFolder leaves the joined value relative, which RelativePath then
    // returns normalised.
    return RelativePath(newFolder, Join(Split(std::string(oldFolder) + "/" + std::string(value))));
}

std::string MusicFilePath::Adopted(std::string_view value, std::string_view oldFolder, std::string_view newFolder) {
    if (value.empty() || IsAbsolute(value) || oldFolder.empty()) return std::string(value);
    if (!newFolder.empty()) return Rebase(value, oldFolder, newFolder);
    // oldFolder and value are both non-empty here, so Resolve returns a path and the dereference
    // has a value.
    return Resolve(oldFolder, value)->generic_string();
}

std::optional<std::filesystem::path> MusicFilePath::Resolve(std::string_view folder, std::string_view value) {
    if (value.empty()) return std::nullopt;
    if (IsAbsolute(value)) return std::filesystem::path(Join(Split(value)));
    if (folder.empty()) return std::nullopt;
    return std::filesystem::path(Join(Split(std::string(folder) + "/" + std::string(value))));
}

std::string MusicFilePath::RelativeLine(const std::filesystem::path& documentPath,
                                        const std::filesystem::path& writtenPath, std::string_view line) {
    const auto [start, end] = MusicFileField(line);
    // A line with no sixth field, or no written path, is returned as it is.
    if (writtenPath.empty() || start == std::string_view::npos) return std::string(line);
    std::string result(line.substr(0, start));
    // Both folders come from FolderOf and end in "/"; an empty field stays empty through Rebase.
    result += Rebase(line.substr(start, end - start), FolderOf(documentPath), FolderOf(writtenPath));
    result += line.substr(end);
    return result;
}

bool MusicFilePath::SameValueNoCase(std::string_view a, std::string_view b) {
    // Only separators are unified; "a/./b" and "a/b" still differ.
    return text::EqualsNoCase(Normalized(a), Normalized(b));
}

}  // namespace vantra
