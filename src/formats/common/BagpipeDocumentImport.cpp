/*
 * Reads a bagpipe text file into a document through the format registry's reader, then builds
 * staffs from the imported score and hands them to the document. The document's default staff
 * format supplies the reader's defaults. A failed read returns before any staff is built.
 */
#include "formats/common/BagpipeDocumentImport.h"

#include "formats/common/FormatRegistry.h"
#include "formats/common/ImportedScoreBuilder.h"
#include "score/document/CVantraDoc.h"

namespace vantra {
namespace {

ImportDefaults DefaultsOf(const CVantraDoc& doc) {
    const DefaultStaffFormat& format = doc.m_defaultFormat;
    ImportDefaults defaults;
    defaults.time = ImportedTimeSignature{format.timeSigKind, format.beats, format.beatUnit};
    defaults.tempoWord = format.tempo;
    return defaults;
}

}  // namespace

ImportResult BagpipeDocumentImport::Import(CVantraDoc& doc, std::string_view extension,
                                           std::string_view bytes,
                                           const std::array<uint16_t, 10>& gracenoteLengths) {
    const FormatEntry* entry = FormatRegistry::FindByExtension(extension);
    if (!entry || !entry->read) {
        return ImportResult::Failure("Files of this type cannot be read.");
    }
    // These are set before reading, so a failed read still leaves the document marked imported,
    // its unit length 0 and its page set from the printer.
    doc.m_imported = 1;
    doc.m_importUnitLength = 0;
    doc.InitPageFromDefaultPrinter();
    ImportedScore score;
    ImportResult result = entry->read(bytes, DefaultsOf(doc), score);
    if (!result.Ok()) {
        return result;
    }
    StaffBuildContext context = doc.MakeStaffBuildContext();
    ImportBuildSettings settings;
    settings.firstTop = doc.m_pageRect.top;
    settings.inlineTextFontHeight = doc.m_staffFonts[0].logFont.height;
    settings.gracenoteLengths = gracenoteLengths;
    for (auto& staff : ImportedScoreBuilder::Build(score, context, settings)) {
        doc.AddStaff(std::move(staff));
    }
    doc.m_importUnitLength = score.importUnitLength;
    // The footer is replaced only when the file set one.
    if (score.pageFooter) {
        doc.m_footerText = *score.pageFooter;
    }
    return result;
}

}  // namespace vantra
