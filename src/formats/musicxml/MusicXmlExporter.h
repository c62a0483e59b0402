#pragma once

#include <memory>
#include <string>

#include <pugixml.hpp>

#include "formats/musicxml/MusicXmlExportOptions.h"

namespace vantra {

class CStaff;
class CVantraDoc;
class MusicXmlHeadingWriter;
class MusicXmlPageGeometry;
class Surface;

// Writes a score as a MusicXML 2.0 partwise file: identification, page
// defaults, the headings as credits, the part list and the parts. The
// result is the whole file; the caller writes it through the safe-save file.
class MusicXmlExporter {
public:
    // Name, version and build before the first "-": the importer reads the
    // version back from it and knows the file for one of its own.
    static constexpr const char* kSoftware = "Vantrel 3.1 Build 8.4 - \"https://vantra.example.org/\"";
    static constexpr const char* kDescription = "Bagpipe Music and Drum Score Engraver";

    static std::string Write(const CVantraDoc& doc, const MusicXmlExportOptions& options);

    // The staff height in millimetres the file is scaled by: from the music
    // font of the first music staff (the document's default without one).
    static double Millimeters(const CVantraDoc& doc);

private:
    MusicXmlExporter(const CVantraDoc& doc, const MusicXmlExportOptions& options, Surface& measuring);
    ~MusicXmlExporter();

    std::string Write();
    void WriteIdentification(pugi::xml_node root);
    pugi::xml_node WriteDefaults(pugi::xml_node root);
    void WritePageMargins(pugi::xml_node layout, const char* type, bool swap);
    void WriteCredits(pugi::xml_node root);
    const CStaff* LeadingTitleStaff() const;
    std::string Today() const;

    const CVantraDoc& m_doc;
    const MusicXmlExportOptions& m_options;
    double m_millimeters;
    Surface& m_measuring;
    std::unique_ptr<MusicXmlPageGeometry> m_page;
    std::unique_ptr<MusicXmlHeadingWriter> m_headings;
};

}  // namespace vantra
