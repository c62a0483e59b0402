/*
 * Converts a ProjectLayout to and from the XML project document and moves it to and from disk
 * through GzipFile. ToXml writes the Summary, then one Workspace per tab group, then the recent
 * files with their cursor points, and last the pane layout. FromXml refuses a text that lacks the
 * root, the section or the pane layout. It then reads the parts back, capping the group count, the
 * files in each group and the recent files. Every text except the pane layout goes through
 * ConfigFile::Escape and Unescape. LoadFromFile reports read failures as a refusal, while
 * SaveToFile lets FileError through.
 */
#include "app/ProjectLayout.h"

#include <pugixml.hpp>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "settings/ConfigFile.h"
#include "platform/ArchiveError.h"
#include "platform/FileError.h"
#include "platform/GzipFile.h"
#include "platform/Text.h"

namespace vantra {
namespace {

// Attributes are compared with this exact value on reading, so any other value counts as absent.
constexpr const char* kYes = "yes";

void AddText(pugi::xml_node parent, const char* name, std::string_view value) {
    parent.append_child(name).text().set(ConfigFile::Escape(value).c_str());
}

// A missing node gives an empty text, so an absent Summary entry reads as an empty name.
std::string TextOf(pugi::xml_node node) { return ConfigFile::Unescape(node.text().as_string()); }

// "%g" keeps six significant digits: 250.0 is written "250" and 812.5 is written "812.5", which
// covers sizes up to kMaxGroupSize.
std::string FormatSize(double size) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%g", size);
    return buffer;
}

// A group size as written ("%g"); anything that is not a finite size in a
// sensible range reads as 0, which leaves the group's size to the window.
double ReadSize(pugi::xml_node node) {
    const std::string text = node.text().as_string();
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // Catches text with no number at all, as well as NaN, infinity and negative values.
    if (end == text.c_str() || !std::isfinite(value) || value < 0.0) return 0.0;
    // An oversized value is capped rather than refused: "250000" reads as 100000.
    return std::min(value, ProjectLayout::kMaxGroupSize);
}

void WriteWorkspace(pugi::xml_node section, const ProjectWorkspace& group, bool horizontal) {
    pugi::xml_node node = section.append_child("Workspace");
    // A size of 0 writes neither Height nor Width, so on reading that group leaves the horizontal
    // flag unchanged.
    if (group.size != 0.0) {
        node.append_child(horizontal ? "Height" : "Width").text().set(FormatSize(group.size).c_str());
    }
    for (size_t i = 0; i < group.files.size(); ++i) {
        pugi::xml_node file = node.append_child("File");
        const int index = static_cast<int>(i);
        // A tab that is both the current view and the selected tab is written with CurrentView
        // only, and Selected is written only when the group has more than one file.
        if (index == group.currentView) {
            file.append_attribute("CurrentView") = kYes;
        } else if (group.files.size() > 1 && index == group.selected) {
            file.append_attribute("Selected") = kYes;
        }
        file.text().set(ConfigFile::Escape(group.files[i]).c_str());
    }
}

void WriteMru(pugi::xml_node section, const ProjectLayout& layout) {
    pugi::xml_node mru = section.append_child("MRUFiles");
    // j counts the entries looked at, not the entries written, so skipped empty paths still use up
    // places among the kMruCount.
    const size_t count = std::min(layout.mruFiles.size(), static_cast<size_t>(ProjectLayout::kMruCount));
    for (size_t j = 0; j < count; ++j) {
        const std::string& path = layout.mruFiles[j];
        if (path.empty()) continue;
        const auto found = layout.positions.find(path);
        // A recent file with no stored position is written at 0,0.
        const Point point = found == layout.positions.end() ? Point{} : found->second;
        pugi::xml_node file = mru.append_child("File");
        file.append_attribute("CursorX") = std::to_string(point.x).c_str();
        file.append_attribute("CursorY") = std::to_string(point.y).c_str();
        file.text().set(ConfigFile::Escape(path).c_str());
    }
}

// One group. The indexes of "Selected" and "CurrentView" count the stored
// paths, so an empty entry cannot shift the tab that a later one names.
bool ReadWorkspace(pugi::xml_node node, ProjectLayout& layout, std::string& error) {
    ProjectWorkspace group;
    // Height in any one group marks the whole layout as horizontal.
    if (pugi::xml_node height = node.child("Height")) {
        layout.horizontal = true;
        group.size = ReadSize(height);
    } else if (pugi::xml_node width = node.child("Width")) {
        group.size = ReadSize(width);
    }
    for (pugi::xml_node file : node.children("File")) {
        std::string path = TextOf(file);
        // An empty path is skipped before its index is taken, so the next stored path keeps the
        // index that Selected and CurrentView count.
        if (path.empty()) continue;
        if (group.files.size() >= ProjectLayout::kMaxFilesPerWorkspace) {
            error = "The project lists too many files.";
            return false;
        }
        const int index = static_cast<int>(group.files.size());
        // When several files carry the same attribute, the last one wins.
        if (std::string_view(file.attribute("Selected").as_string()) == kYes) group.selected = index;
        if (std::string_view(file.attribute("CurrentView").as_string()) == kYes) group.currentView = index;
        group.files.push_back(std::move(path));
    }
    layout.workspaces.push_back(std::move(group));
    return true;
}

void ReadMru(pugi::xml_node mru, ProjectLayout& layout) {
    for (pugi::xml_node file : mru.children("File")) {
        // The cap counts kept paths, so empty entries do not use up places.
        if (layout.mruFiles.size() >= static_cast<size_t>(ProjectLayout::kMruCount)) break;
        std::string path = TextOf(file);
        if (path.empty()) continue;
        // A path listed twice appears twice in mruFiles, but its position is the one from the
        // later entry.
        layout.positions[path] = Point{text::Atoi(file.attribute("CursorX").as_string()),
                                       text::Atoi(file.attribute("CursorY").as_string())};
        layout.mruFiles.push_back(std::move(path));
    }
}

ProjectReadResult Refuse(std::string error) { return {std::nullopt, std::move(error)}; }

}  // namespace

std::string ProjectLayout::ToXml() const {
    pugi::xml_document doc;
    // The declaration is written explicitly, with standalone set to "yes".
    pugi::xml_node decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "UTF-8";
    decl.append_attribute("standalone") = "yes";
    pugi::xml_node root = doc.append_child(kRoot);
    pugi::xml_node section = root.append_child(kSection);
    pugi::xml_node summary = section.append_child("Summary");
    AddText(summary, "Version", kVersion);
    AddText(summary, "ConfigFile", configFile);
    AddText(summary, "SampleFile", sampleFile);
    AddText(summary, "MapFile", mapFile);
    for (const ProjectWorkspace& group : workspaces) WriteWorkspace(section, group, horizontal);
    WriteMru(section, *this);
    // The pane layout is stored as raw text with no escaping, and FromXml reads it back the same
    // way.
    root.append_child(kPaneLayout).text().set(paneLayout.c_str());
    std::ostringstream out;
    // format_raw adds no indentation or line breaks, so no whitespace creeps into the text values.
    doc.save(out, "", pugi::format_raw, pugi::encoding_utf8);
    return out.str();
}

ProjectReadResult ProjectLayout::FromXml(std::string_view xml) {
    pugi::xml_document doc;
    // Plain parsing: no document type, so no entity of the file's own is
    // ever expanded or fetched.
    const pugi::xml_parse_result parsed = doc.load_buffer(xml.data(), xml.size(), pugi::parse_default,
                                                          pugi::encoding_utf8);
    // The parser's own description of the error is appended for the user.
    if (!parsed) return Refuse(std::string("The file is not a well-formed project document: ") + parsed.description());
    pugi::xml_node root = doc.child(kRoot);
    // The root, the section and the pane layout are all required, whereas a missing Summary only
    // leaves the companion names empty.
    if (!root) return Refuse("The file is not a project file.");
    pugi::xml_node section = root.child(kSection);
    if (!section) return Refuse("The project file holds no project.");
    pugi::xml_node pane = root.child(kPaneLayout);
    if (!pane) return Refuse("The project file holds no window layout.");
    ProjectLayout layout;
    pugi::xml_node summary = section.child("Summary");
    layout.configFile = TextOf(summary.child("ConfigFile"));
    layout.sampleFile = TextOf(summary.child("SampleFile"));
    layout.mapFile = TextOf(summary.child("MapFile"));
    std::string error;
    for (pugi::xml_node group : section.children("Workspace")) {
        // The limit is checked before each group is read, so at most kMaxWorkspaces groups are
        // ever built.
        if (layout.workspaces.size() >= kMaxWorkspaces) return Refuse("The project lists too many tab groups.");
        if (!ReadWorkspace(group, layout, error)) return Refuse(error);
    }
    ReadMru(section.child("MRUFiles"), layout);
    layout.paneLayout = pane.text().as_string();
    return {std::move(layout), {}};
}

void ProjectLayout::SaveToFile(const std::filesystem::path& path) const {
    GzipFile::WriteAllAtomically(path, ToXml());
}

ProjectReadResult ProjectLayout::LoadFromFile(const std::filesystem::path& path) {
    std::string bytes;
    try {
        // kMaxBytes caps how much is read. Only the three exception types caught here become
        // refusals, and any other exception propagates.
        bytes = GzipFile::ReadAll(path, kMaxBytes);
    } catch (const FileError& e) {
        return Refuse(e.what());
    } catch (const ArchiveError& e) {
        return Refuse(e.what());
    } catch (const std::bad_alloc&) {
        return Refuse("Not enough memory to read the project file.");
    }
    // Fewer than three bytes are refused as an empty file before parsing.
    if (bytes.size() < 3) return Refuse("The project file is empty.");
    return FromXml(bytes);
}

}  // namespace vantra
