#include "formats/musicxml/MusicXmlExporter.h"

#include <ctime>

#include "formats/musicxml/CMusicXML.h"
#include "formats/musicxml/MusicXmlHeadingWriter.h"
#include "formats/musicxml/MusicXmlPartWriter.h"
#include "formats/musicxml/MusicXmlValues.h"
#include "platform/Text.h"
#include "score/document/CVantraDoc.h"

namespace vantra {

namespace {

constexpr double kDefaultMillimeters = 7.0;

void AddText(pugi::xml_node parent, const char* name, const std::string& value) {
    parent.append_child(name).text().set(value.c_str());
}

}  // namespace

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

MusicXmlExporter::MusicXmlExporter(const CVantraDoc& doc, const MusicXmlExportOptions& options)
    : m_doc(doc), m_options(options), m_millimeters(Millimeters(doc)) {}

std::string MusicXmlExporter::Write(const CVantraDoc& doc, const MusicXmlExportOptions& options) {
    MusicXmlExporter exporter(doc, options);
    CMusicXML xml;
    xml.CreateRoot(false);
    pugi::xml_node root = xml.Root();
    MusicXmlHeadingWriter headings(exporter.m_millimeters, doc.m_pageRect);
    exporter.WriteIdentification(root);
    exporter.WriteDefaults(root);
    exporter.WriteCredits(root, headings);
    MusicXmlPartWriter parts(doc, options, headings, exporter.m_millimeters);
    parts.Write(root);
    return xml.SaveToString();
}

std::string MusicXmlExporter::Today() const {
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

void MusicXmlExporter::WriteDefaults(pugi::xml_node root) {
    MusicXmlHeadingWriter units(m_millimeters, m_doc.m_pageRect);
    pugi::xml_node defaults = root.append_child("defaults");
    pugi::xml_node scaling = defaults.append_child("scaling");
    AddText(scaling, "millimeters", text::FormatDouble(m_millimeters, 6));
    AddText(scaling, "tenths", "40");
    pugi::xml_node page = defaults.append_child("page-layout");
    AddText(page, "page-height", FormatTenths(units.UnitsToTenths(m_doc.m_pageSettings.paperSize.cy)));
    AddText(page, "page-width", FormatTenths(units.UnitsToTenths(m_doc.m_pageSettings.paperSize.cx)));
    const bool mirrored = m_doc.HasMirrorMargins();
    WritePageMargins(page, mirrored ? "odd" : "both", false);
    if (mirrored) WritePageMargins(page, "even", true);
    pugi::xml_node system = defaults.append_child("system-layout");
    pugi::xml_node margins = system.append_child("system-margins");
    AddText(margins, "left-margin", "0");
    AddText(margins, "right-margin", "0");
    const double distance = units.UnitsToTenths(m_options.staffSpacing / 2.0 - m_millimeters * 10.0);
    AddText(system, "system-distance", FormatTenths(distance > 0 ? distance : 0.0));
}

void MusicXmlExporter::WritePageMargins(pugi::xml_node layout, const char* type, bool swap) {
    MusicXmlHeadingWriter units(m_millimeters, m_doc.m_pageRect);
    const Rect& m = m_doc.m_pageSettings.margins;
    pugi::xml_node margins = layout.append_child("page-margins");
    margins.append_attribute("type").set_value(type);
    AddText(margins, "left-margin", FormatTenths(units.UnitsToTenths(swap ? m.right : m.left)));
    AddText(margins, "right-margin", FormatTenths(units.UnitsToTenths(swap ? m.left : m.right)));
    AddText(margins, "top-margin", FormatTenths(units.UnitsToTenths(m.top)));
    AddText(margins, "bottom-margin", FormatTenths(units.UnitsToTenths(m.bottom)));
}

// The title staff that opens the score; any further title staff is written
// into the music before the system that follows it.
const CStaff* MusicXmlExporter::LeadingTitleStaff() const {
    const CStaff* first = m_doc.m_staffs.GetHead();
    return first != nullptr && first->IsTitleStaff() ? first : nullptr;
}

void MusicXmlExporter::WriteCredits(pugi::xml_node root, const MusicXmlHeadingWriter& headings) {
    headings.Write(root, m_doc.ExpandFieldCodes(m_doc.m_headerText, 1), m_doc.m_headerFont, m_options.headerColour,
                   "===================== Vantra Page Header Align=%d =====================", m_doc.m_printRect, 0, 0);
    if (const CStaff* title = LeadingTitleStaff()) {
        headings.Write(root, title->m_titleText, title->m_fonts[CStaff::kFontTitle], m_options.titleColour,
                       "===================== Vantra Tune Title Align=%d ======================", title->m_rect, 0, 0);
        headings.Write(root, title->m_categoryText, title->m_fonts[CStaff::kFontCategory], m_options.categoryColour,
                       "==================== Vantra Tune Category Align=%d ====================", title->m_rect, 0, 0);
        headings.Write(root, title->m_composerText, title->m_fonts[CStaff::kFontComposer], m_options.composerColour,
                       "==================== Vantra Tune Composer Align=%d ====================", title->m_rect, 0, 0);
    }
    FontSpec footer = m_doc.m_footerFont;
    headings.Write(root, m_doc.ExpandFieldCodes(m_doc.m_footerText, 1), footer, m_options.footerColour,
                   "===================== Vantra Page Footer Align=%d =====================", m_doc.m_printRect, 0, 0);
}

}  // namespace vantra
