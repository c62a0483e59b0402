#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vantra {

// The user guide: the Markdown pages of docs/, installed with the program,
// and where in them the help of each window and sheet page is. A place is
// a page with an optional heading anchor ("property-sheets.md#bar-properties").
class HelpGuide {
public:
    static constexpr const char* kContents = "index.md";

    // The windows whose help is a page of its own.
    enum class Window { None, Score, Collection, ShortcutPane, SoundPanel, InstrumentPanel };

    struct Entry {
        const char* title;
        const char* place;
    };
    // The guide's pages in reading order, as its contents list shows them.
    static const std::vector<Entry>& Contents();

    // The folder the guide is in: "docs" in the install folder (an installed
    // program's share/vantra3/docs), else "docs" beside it (the source tree,
    // whose resources folder is the install folder of a build). Empty when
    // neither exists.
    static std::filesystem::path Folder(const std::filesystem::path& installFolder);

    // The help of a sheet page, by the page's help id; the contents for an
    // id the guide has no place for.
    static std::string PlaceForPage(int pageHelpId);
    static std::string PlaceForWindow(Window window);

    // The anchor a heading gets: lower case, spaces as "-", punctuation
    // other than "-" and "_" left out ("Header & Footer" gives
    // "header--footer").
    static std::string Anchor(std::string_view heading);
    // A place split into its page and its anchor (empty when it has none).
    static std::pair<std::string, std::string> Split(std::string_view place);
};

}  // namespace vantra
