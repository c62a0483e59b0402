/*
 * Maps places in the program to pages of the help guide, a folder of Markdown files whose places
 * may carry a '#' anchor. Folder finds the guide near the install folder. PlaceForPage and
 * PlaceForWindow turn a sheet page's help id or a kind of window into a place, falling back to
 * kContents. Split cuts a place into file and anchor, and Anchor turns a heading into anchor text.
 */
#include "app/HelpGuide.h"

#include <cctype>
#include <system_error>

namespace vantra {
namespace {

bool IsFolder(const std::filesystem::path& path) {
    // The error_code overload makes a missing or unreadable path read as false instead of
    // throwing.
    std::error_code ec;
    return std::filesystem::is_directory(path, ec);
}

// The pages of the sheets by their help ids. Pages that several sheets
// share (the Sound page, the font pages) have an id per sheet.
struct PagePlace {
    int helpId;
    const char* place;
};

// Searched in order, so the first entry with a matching id wins; an id with no entry leads to the
// contents.
constexpr PagePlace kPagePlaces[] = {
    // Staff Properties: the staff page, the Fonts branch, Format Options, Sound.
    {875, "property-sheets.md#staff-properties"},
    {807, "property-sheets.md#fonts"},
    {803, "property-sheets.md#fonts"},
    {821, "property-sheets.md#format-options"},
    {820, "property-sheets.md#sound"},
    // Bar Properties: the bar and symbols pages.
    {884, "property-sheets.md#bar-properties"},
    {885, "property-sheets.md#bar-properties"},
    // Title Properties and its fonts.
    {855, "property-sheets.md#title-properties"},
    {809, "property-sheets.md#fonts"},
    {808, "property-sheets.md#fonts"},
    // Note Properties: its pages and its two font pages.
    {889, "note-properties.md"},
    {459, "note-properties.md"},
    {891, "note-properties.md"},
    {892, "note-properties.md"},
    {1193, "note-properties.md"},
    {801, "note-properties.md"},
    {802, "note-properties.md"},
    // Preferences and the Header & Footer sheet.
    {814, "preferences.md"},
    {811, "preferences.md"},
    {818, "preferences.md"},
    {800, "preferences.md"},
    {817, "preferences.md"},
    {819, "preferences.md"},
    {847, "preferences.md"},
    {853, "preferences.md"},
    {813, "preferences.md"},
    {812, "preferences.md"},
    {0x20351, "headings-and-exchange.md"},
    // The keyboard tools.
    {130, "keyboard-tools.md#shortcut-pane-view--shortcut-panel-f12"},
    // The shortcut pane's panels, by their help ids.
    {0x20000 + 1067, "keyboard-tools.md#staff-shortcut"},
    {0x20000 + 1066, "keyboard-tools.md#bar-shortcut"},
    {0x20000 + 1065, "keyboard-tools.md#note-shortcut"},
};

}  // namespace

const std::vector<HelpGuide::Entry>& HelpGuide::Contents() {
    static const std::vector<Entry> contents = {
        {"Contents", kContents},
        {"Writing music", "writing-music.md"},
        {"Property sheets", "property-sheets.md"},
        {"Note properties", "note-properties.md"},
        {"Headings and exchange", "headings-and-exchange.md"},
        {"Clipboard and dragging", "clipboard-and-drag.md"},
        {"Playing a tune", "playback.md"},
        {"Keyboard tools and panels", "keyboard-tools.md"},
        {"Preferences", "preferences.md"},
        {"The main window", "main-window.md"},
        {"The collection window", "collection-window.md"},
        {"The configuration file", "configuration-file.md"},
        {"The keyboard-map file", "keyboard-map.md"},
        {"The collection file", "collection-file.md"},
    };
    return contents;
}

std::filesystem::path HelpGuide::Folder(const std::filesystem::path& installFolder) {
    if (installFolder.empty()) return {};
    // The docs folder is looked for beside the install folder first, then beside its parent. The
    // first one that exists is returned in normalized form, and an empty result means neither
    // exists.
    for (const std::filesystem::path& folder : {installFolder / "docs", installFolder.parent_path() / "docs"}) {
        if (IsFolder(folder)) return folder.lexically_normal();
    }
    return {};
}

std::string HelpGuide::PlaceForPage(int pageHelpId) {
    for (const PagePlace& page : kPagePlaces) {
        if (page.helpId == pageHelpId) return page.place;
    }
    return kContents;
}

std::string HelpGuide::PlaceForWindow(Window window) {
    switch (window) {
    case Window::Score: return "writing-music.md";
    case Window::Collection: return "collection-window.md";
    // The shortcut pane reuses the page table's entry for 130, so both lead to the same place.
    case Window::ShortcutPane: return PlaceForPage(130);
    case Window::SoundPanel: return "playback.md#the-sound-panel";
    case Window::InstrumentPanel: return "keyboard-tools.md#instrument-panel-view--instrument-panel-f11";
    // Window::None, and any value outside the enum, ends at the contents.
    case Window::None: break;
    }
    return kContents;
}

std::string HelpGuide::Anchor(std::string_view heading) {
    std::string anchor;
    for (char c : heading) {
        const auto u = static_cast<unsigned char>(c);
        // Letters, digits, '-', '_' and every byte from 0x80 up are kept through tolower; a blank
        // becomes '-' and anything else is dropped, so "View > Shortcut Panel, F12" gives
        // "view--shortcut-panel-f12".
        if (std::isalnum(u) || c == '-' || c == '_' || u >= 0x80) {
            anchor += static_cast<char>(std::tolower(u));
        } else if (c == ' ') {
            anchor += '-';
        }
    }
    return anchor;
}

std::pair<std::string, std::string> HelpGuide::Split(std::string_view place) {
    // Only the first '#' splits, so the anchor keeps any later '#'; a place without one gives an
    // empty anchor.
    const size_t hash = place.find('#');
    if (hash == std::string_view::npos) return {std::string(place), {}};
    return {std::string(place.substr(0, hash)), std::string(place.substr(hash + 1))};
}

}  // namespace vantra
