/*
 * Answers questions about file names when documents are opened: which template opens a path,
 * whether its extension is one the program reads, why not, and which icon and dialog filter
 * entries go with it. The template lookup takes what follows the last dot of the whole path, while
 * the open check takes only the file name's extension. The tables are function-local statics built
 * on first use and returned by reference, so the template pointers handed out stay valid.
 */
#include "app/DocumentTypes.h"

#include "platform/Format.h"
#include "platform/Text.h"

namespace vantra {
namespace {

// Returns what follows the last dot anywhere in the path, so "a.b/c" yields "b/c"; callers reject
// that by its slash.
std::string_view AfterLastDot(std::string_view path, bool& found) {
    const size_t dot = path.rfind('.');
    found = dot != std::string_view::npos;
    return found ? path.substr(dot + 1) : std::string_view();
}

}  // namespace

const std::vector<DocumentTemplateInfo>& DocumentTypes::Templates() {
    static const std::vector<DocumentTemplateInfo> templates = {
        {"Vantra3", "Vantra", "Vantra3 Files (*.vt3)", ".VT3", "Vantra3.Document", "Vantra3 Document",
         DocumentKind::Score},
        {"Vantra", "Vantra", "Vantra2 Files (*.vtm)", ".VTM", "Vantra.Document", "Vantra Document",
         DocumentKind::Score},
        {"Vantra", "Vantra", "Vantra2 Files (*.abc)", ".ABC", "Vantra.Document", "Vantra Document",
         DocumentKind::Score},
        {"Collection", "Collection", "Collection Files (*.col)", ".COL", "Collection.Document",
         "Collection Document", DocumentKind::Collection},
    };
    return templates;
}

const DocumentTemplateInfo* DocumentTypes::FindTemplateByExtension(std::string_view path) {
    bool found = false;
    const std::string_view ext = AfterLastDot(path, found);
    if (!found || ext.find('/') != std::string_view::npos) return nullptr;
    for (const DocumentTemplateInfo& t : Templates()) {
        // Skipping an empty filterExt keeps substr(1), which drops the leading dot so ".VT3" is
        // compared with "vt3", from throwing.
        if (t.filterExt.empty()) continue;
        if (text::EqualsNoCase(std::string_view(t.filterExt).substr(1), ext)) return &t;
    }
    return nullptr;
}

const DocumentTemplateInfo& DocumentTypes::TemplateForOpen(std::string_view path) {
    const DocumentTemplateInfo* t = FindTemplateByExtension(path);
    // A path with no matching template, such as tune.bww, falls back to the first, the .vt3 score
    // template.
    return t ? *t : Templates().front();
}

const DocumentTemplateInfo* DocumentTypes::FindTemplateByName(std::string_view documentName) {
    for (const DocumentTemplateInfo& t : Templates()) {
        if (t.documentName == documentName) return &t;
    }
    return nullptr;
}

const std::vector<std::string_view>& DocumentTypes::OpenExtensions() {
    static const std::vector<std::string_view> extensions = {".vt3", ".vtm", ".abc", ".bgp", ".bmw", ".bww",
                                                             ".xml", ".musicxml", ".mxl", ".vtj", ".col"};
    return extensions;
}

std::string DocumentTypes::OpenExtension(std::string_view path) {
    const size_t slash = path.find_last_of('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    // dot == 0 rejects names such as ".vt3", whose only dot starts the name, so they count as
    // having no extension.
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return {};
    return text::ToLower(name.substr(dot));
}

bool DocumentTypes::PassesOpenCheck(std::string_view path) {
    const std::string ext = OpenExtension(path);
    for (std::string_view known : OpenExtensions()) {
        if (ext == known) return true;
    }
    return false;
}

bool DocumentTypes::IsProject(std::string_view path) {
    bool found = false;
    const std::string_view ext = AfterLastDot(path, found);
    return found && text::EqualsNoCase(ext, kProjectExtension);
}

std::string DocumentTypes::OpenRefusal(std::string_view path) {
    if (PassesOpenCheck(path)) return {};
    const std::string ext = OpenExtension(path);
    // SafeFormat fills the %s with the whole path; if formatting fails, the bare path (or below,
    // the bare extension) is returned instead.
    if (ext.empty()) return SafeFormat(kNoExtension, {std::string(path)}, "s").value_or(std::string(path));
    return SafeFormat(kUnsupportedExtension, {ext}, "s").value_or(ext);
}

int DocumentTypes::IconIdForExtension(std::string_view filterExt) {
    // Compared with its dot and without regard to case, so ".VTM" also gives 7.
    if (text::EqualsNoCase(filterExt, ".vtm")) return 7;
    if (text::EqualsNoCase(filterExt, ".abc")) return 8;
    if (IsMusicXml(filterExt)) return 11;
    return 6;
}

bool DocumentTypes::IsMusicXml(std::string_view path) {
    const size_t dot = path.rfind('.');
    if (dot == std::string_view::npos) return false;
    const std::string_view ext = path.substr(dot);
    return text::EqualsNoCase(ext, ".xml") || text::EqualsNoCase(ext, ".musicxml") || text::EqualsNoCase(ext, ".mxl");
}

int DocumentTypes::IconIdForPath(std::string_view path) {
    const size_t dot = path.rfind('.');
    // A path without a dot gives an empty extension, which falls through to 6.
    return IconIdForExtension(dot == std::string_view::npos ? std::string_view() : path.substr(dot));
}

std::vector<std::string> DocumentTypes::FilterEntries(std::string_view filter) {
    std::vector<std::string> fields = text::Split(filter, '|');
    std::vector<std::string> entries;
    // Fields alternate name and patterns, and the walk needs a whole pair; an empty name field
    // stops it. The name is cut at " (" and rebuilt with the patterns, semicolons turned to
    // blanks, so "BWW Files (*.bww)|*.bww" gives "BWW Files (*.bww)".
    for (size_t i = 0; i + 1 < fields.size(); i += 2) {
        if (fields[i].empty()) break;
        std::string patterns = text::Replace(fields[i + 1], ";", " ");
        entries.push_back(fields[i].substr(0, fields[i].find(" (")) + " (" + patterns + ")");
    }
    return entries;
}

}  // namespace vantra
