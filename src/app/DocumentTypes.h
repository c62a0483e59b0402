#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vantra {

// The kinds of window a document template makes.
enum class DocumentKind { Score, Collection };

// One document template: the fields of its document string and the kind of
// document and window it makes. The program's templates, in registration
// order, are .vt3, .vtm, .abc (scores) and .col (collection).
struct DocumentTemplateInfo {
    std::string documentName;   // "Vantra3", "Vantra", "Collection"
    std::string newFileName;
    std::string filterName;     // "Vantra3 Files (*.vt3)"
    std::string filterExt;      // ".VT3"
    std::string typeId;         // "Vantra3.Document"
    std::string typeName;       // "Vantra3 Document"
    DocumentKind kind = DocumentKind::Score;
};

// File types, filters and the extension checks of opening a document.
class DocumentTypes {
public:
    // The filter text of File Open (also the text the extension checks
    // search), and the one of Import MusicXML.
    // Its first entry shows every type the program opens.
    static constexpr std::string_view kOpenFilter =
        "All Files the Program Opens "
        "(*.vt3;*.vtm;*.abc;*.bgp;*.bmw;*.bww;*.xml;*.musicxml;*.mxl;*.vtj;*.col)|"
        "*.vt3;*.vtm;*.abc;*.bgp;*.bmw;*.bww;*.xml;*.musicxml;*.mxl;*.vtj;*.col|"
        "Vantra3 Files (*.vt3)|*.vt3|Vantra2 Files (*.vtm)|*.vtm|ABC Files (*.abc)|*.abc|BGP Files "
        "(*.bgp)|*.bgp|BMW Files (*.bmw)|*.bmw|BWW Files (*.bww)|*.bww|All Music Files "
        "(*.vt;*.abc;*.bgp;*.bmw;*.bww)|*.vt3;*.vtm;*.abc;*.bgp;*.bmw;*.bww|Project Files "
        "(*.vtj)|*.vtj|Collection Files (*.col)|*.col|MusicXML Files (*.xml;*.musicxml;*.mxl)|"
        "*.xml;*.musicxml;*.mxl||";
    static constexpr std::string_view kMusicXmlFilter =
        "MusicXML Files (*.xml;*.musicxml;*.mxl)|*.xml;*.musicxml;*.mxl|";
    static constexpr std::string_view kProjectExtension = "vtj";
    static constexpr std::string_view kApplicationTitle = "Vantra3";
    static constexpr std::string_view kCollectionName = "Collection";
    static constexpr std::string_view kUnsupportedExtension = "The file extension %s is not supported.";
    static constexpr std::string_view kNoExtension =
        "%s was not opened: its name has no file extension, so Vantra3 cannot tell what kind of file it is.\n\n"
        "Scores end in .vt3, .vtm, .abc, .bww, .bmw, .bgp, .xml, .musicxml or .mxl, projects in .vtj and "
        "collections in .col.";
    static constexpr std::string_view kProjectNotOpened = "The project file %s could not be opened. %s";
    static constexpr std::string_view kOpenError = "Error occurred during open.";

    static const std::vector<DocumentTemplateInfo>& Templates();
    // The first template whose filter extension equals the path's extension
    // (without regard to case); null when none does or the path has none.
    static const DocumentTemplateInfo* FindTemplateByExtension(std::string_view path);
    // The template that opens a path: the one of its extension, else the
    // first (score) template, which reads the foreign formats by extension.
    static const DocumentTemplateInfo& TemplateForOpen(std::string_view path);
    static const DocumentTemplateInfo* FindTemplateByName(std::string_view documentName);

    // The extensions the program opens, lower-case with their dot.
    static const std::vector<std::string_view>& OpenExtensions();
    // The file name's extension, lower-cased with its dot; empty when the
    // name has none (a dot in a folder's name or at the start of the file
    // name does not count).
    static std::string OpenExtension(std::string_view path);
    // Whether the application opens the path at all: its extension is one
    // of OpenExtensions(), compared whole and without regard to case.
    static bool PassesOpenCheck(std::string_view path);
    static bool IsProject(std::string_view path);
    // Why a path is not opened, for the user; empty when it is opened. A name
    // without an extension is told apart from an extension the program does
    // not read.
    static std::string OpenRefusal(std::string_view path);

    // Whether a path's extension names MusicXML: .xml, .musicxml or the
    // compressed .mxl.
    static bool IsMusicXml(std::string_view path);

    // The child window's icon for a template's filter extension: 7 for
    // ".vtm", 8 for ".abc", 11 for MusicXML, 6 for anything else.
    static int IconIdForExtension(std::string_view filterExt);
    // The icon id for a path, by its extension.
    static int IconIdForPath(std::string_view path);

    // The file-name patterns of the open filter for a file dialog
    // ("Vantra3 Files (*.vt3)" ...), in order.
    static std::vector<std::string> FilterEntries(std::string_view filter);
};

}  // namespace vantra
