/*
 * Builds a whole MusicXML file as a string from a score. The static Write chooses the surface
 * texts are measured on, the options' own or a fixed-metric recording surface, and builds an
 * exporter on it. The instance Write then adds identification, defaults and header, title and
 * footer credits to a fresh root, and hands the defaults node, page geometry and heading writer to
 * the part writer. Every length goes through the heading writer's UnitsToTenths, which is scaled
 * by the staff height from Millimeters.
 */
#include "formats/musicxml/MusicXmlExporter.h"

#include <algorithm>
#include <ctime>

#include "formats/musicxml/CMusicXML.h"
#include "formats/musicxml/MusicXmlHeadingWriter.h"
#include "formats/musicxml/MusicXmlPageGeometry.h"
#include "formats/musicxml/MusicXmlPartWriter.h"
#include "formats/musicxml/MusicXmlValues.h"
#include "platform/RecordingSurface.h"
#include "platform/Text.h"
#include "score/document/CVantraDoc.h"
#include "score/draw/HeaderFooter.h"
#include "score/draw/HeadingImages.h"

namespace vantra {

namespace {

constexpr double kDefaultMillimeters = 7.0;
// Without the layout's own surface, texts are measured on one of fixed
// simple metrics at screen resolution.
constexpr double kMeasuringDpi = 96.0;

void AddText(pugi::xml_node parent, const char* name, const std::string& value) {
    parent.append_child(name).text().set(value.c_str());
}

}  // namespace

// Takes the staff font of the first staff that is not a title staff, and otherwise keeps the
// document's staff font entry. Points times 254/72 gives tenths of a millimetre: 20 points gives
// about 70.6, which divided by ten is about 7.06 mm. A zero or negative result falls back to the 7
// mm default.
double MusicXmlExporter::Millimeters(const CVantraDoc& doc) {
    int height = doc.m_staffFonts[2].logFont.height;
    for (const auto& staff : doc.m_staffs) {
        if (!staff->IsTitleStaff()) {
            height = staff->m_fonts[CStaff::kFontStaff].logFont.height;
            break;
        }
    }
    const double millimeters = static_cast<float>(FontPoints(height) * 254 / 72) / 10.0;
    return millimeters > 0 ? millimeters : kDefaultMillimeters;
}

// The members must stay declared in this order, because the heading writer is built from
// m_millimeters and the page geometry's paper.
MusicXmlExporter::MusicXmlExporter(const CVantraDoc& doc, const MusicXmlExportOptions& options, Surface& measuring)
    : m_doc(doc),
      m_options(options),
      m_millimeters(Millimeters(doc)),
      m_measuring(measuring),
      m_page(std::make_unique<MusicXmlPageGeometry>(doc, measuring)),
      m_headings(std::make_unique<MusicXmlHeadingWriter>(m_millimeters, m_page->Paper(), measuring)) {}

MusicXmlExporter::~MusicXmlExporter() = default;

std::string MusicXmlExporter::Write(const CVantraDoc& doc, const MusicXmlExportOptions& options) {
    // Pictures in the headings are measured from the score's folder, as drawn.
    const HeadingImages::Scope pictures(HeadingImages::FolderOf(doc.GetPathName()));
    if (options.measuring != nullptr) return MusicXmlExporter(doc, options, *options.measuring).Write();
    // A local surface is enough: the exporter holds it only by reference and is gone before this
    // returns.
    RecordingSurface measuring(SurfaceMapping::Metric(kMeasuringDpi, kMeasuringDpi), true);
    return MusicXmlExporter(doc, options, measuring).Write();
}

// The children are appended in the order the schema requires: identification, defaults, credits,
// and then the part list and parts.
std::string MusicXmlExporter::Write() {
    CMusicXML xml;
    xml.CreateRoot(false);
    pugi::xml_node root = xml.Root();
    WriteIdentification(root);
    pugi::xml_node defaults = WriteDefaults(root);
    WriteCredits(root);
    MusicXmlPartWriter parts(m_doc, m_options, *m_headings, *m_page, m_millimeters, defaults);
    parts.Write(root);
    return xml.SaveToString();
}

std::string MusicXmlExporter::Today() const {
    // A date set in the options overrides today's date. Otherwise the local date is written as ten
    // characters, well inside the buffer.
    if (!m_options.encodingDate.empty()) return m_options.encodingDate;
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[16];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d", &local);
    return buffer;
}

void MusicXmlExporter::WriteIdentification(pugi::xml_node root) {
    pugi::xml_node encoding = root.append_child("identification").append_child("encoding");
    AddText(encoding, "software", kSoftware);
    AddText(encoding, "encoding-description", kDescription);
    AddText(encoding, "encoding-date", Today());
    for (const char* attribute : {"new-system", "new-page"}) {
        pugi::xml_node supports = encoding.append_child("supports");
        supports.append_attribute("attribute").set_value(attribute);
        supports.append_attribute("element").set_value("print");
        supports.append_attribute("type").set_value("yes");
        supports.append_attribute("value").set_value("yes");
    }
}

pugi::xml_node MusicXmlExporter::WriteDefaults(pugi::xml_node root) {
    pugi::xml_node defaults = root.append_child("defaults");
    pugi::xml_node scaling = defaults.append_child("scaling");
    // With tenths at 40, one staff height equals m_millimeters, so every tenth written in the file
    // scales with the music font.
    AddText(scaling, "millimeters", text::FormatDouble(m_millimeters, 6));
    AddText(scaling, "tenths", "40");
    pugi::xml_node page = defaults.append_child("page-layout");
    AddText(page, "page-height", FormatTenths(m_headings->UnitsToTenths(m_doc.m_pageSettings.paperSize.cy)));
    AddText(page, "page-width", FormatTenths(m_headings->UnitsToTenths(m_doc.m_pageSettings.paperSize.cx)));
    // Mirrored margins need two sets: odd pages use the margins as set, and even pages swap left
    // and right.
    const bool mirrored = m_doc.HasMirrorMargins();
    WritePageMargins(page, mirrored ? "odd" : "both", false);
    if (mirrored) WritePageMargins(page, "even", true);
    // Systems span the page between its margins; the default distance is
    // half the default staff spacing less the staff's own height (every
    // system of the score gives its own distance besides).
    pugi::xml_node system = defaults.append_child("system-layout");
    pugi::xml_node margins = system.append_child("system-margins");
    AddText(margins, "left-margin", "0");
    AddText(margins, "right-margin", "0");
    // staffSpacing and m_millimeters*10 are both in tenths of a millimetre. For example, spacing
    // 300 with a 7 mm staff gives 150 - 70 = 80 before conversion. A spacing under twice the staff
    // height would go negative, so it is written as 0.
    const double distance = m_headings->UnitsToTenths(m_options.staffSpacing / 2.0 - m_millimeters * 10.0);
    AddText(system, "system-distance", FormatTenths(std::max(distance, 0.0)));
    return defaults;
}

void MusicXmlExporter::WritePageMargins(pugi::xml_node layout, const char* type, bool swap) {
    const Rect& m = m_doc.m_pageSettings.margins;
    pugi::xml_node margins = layout.append_child("page-margins");
    margins.append_attribute("type").set_value(type);
    AddText(margins, "left-margin", FormatTenths(m_headings->UnitsToTenths(swap ? m.right : m.left)));
    AddText(margins, "right-margin", FormatTenths(m_headings->UnitsToTenths(swap ? m.left : m.right)));
    AddText(margins, "top-margin", FormatTenths(m_headings->UnitsToTenths(m.top)));
    AddText(margins, "bottom-margin", FormatTenths(m_headings->UnitsToTenths(m.bottom)));
}

// The title staff that opens the score; any further title staff is written
// into the music before the system that follows it.
const CStaff* MusicXmlExporter::LeadingTitleStaff() const {
    const CStaff* first = m_doc.m_staffs.GetHead();
    return first != nullptr && first->IsTitleStaff() ? first : nullptr;
}

// The header hangs from the top margin and the footer stands on the bottom
// margin, their parts placed as the page drawing places them; the title
// staff's texts stand where the staff draws them.
void MusicXmlExporter::WriteCredits(pugi::xml_node root) {
    const auto writeParts = [&](const std::string& text, const FontSpec& font, bool header, uint32_t colour,
                                const char* banner) {
        // Each placed part of the expanded header or footer text becomes its own credit, with the
        // part's font and place.
        for (const HeaderFooter::PlacedPart& part : HeaderFooter::Place(
                 m_doc, m_measuring, m_doc.ExpandFieldCodes(text, 1), m_page->Margins(), font, 1, header, 1.0)) {
            m_headings->Write(root, part.text, part.font, colour, banner, part.place, 0, 0);
        }
    };
    writeParts(m_doc.m_headerText, m_doc.m_headerFont, true, m_options.headerColour,
               "===================== Vantra Page Header Align=%d =====================");
    // Credits go out in this order: header, then the opening title staff's texts, then footer. A
    // score without a leading title staff gets no title credits here.
    if (const CStaff* title = LeadingTitleStaff()) {
        m_headings->WriteTitleTexts(root, m_page->Of(*title).titles, m_options, nullptr, 0, 0);
    }
    writeParts(m_doc.m_footerText, m_doc.m_footerFont, false, m_options.footerColour,
               "===================== Vantra Page Footer Align=%d =====================");
}

}  // namespace vantra
