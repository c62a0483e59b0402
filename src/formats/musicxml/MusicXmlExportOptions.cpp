#include "formats/musicxml/MusicXmlExportOptions.h"

#include "score/document/CVantraDoc.h"
#include "score/document/DocumentDefaults.h"
#include "score/document/ScaleWord.h"
#include "platform/SettingsStore.h"

namespace vantra {

MusicXmlExportOptions MusicXmlExportOptions::ForDocument(const CVantraDoc& doc) {
    const DocumentDefaults& defaults = doc.Defaults();
    MusicXmlExportOptions options;
    options.headerColour = defaults.fonts.header.colour;
    options.footerColour = defaults.fonts.footer.colour;
    options.titleColour = defaults.fonts.title.colour;
    options.categoryColour = defaults.fonts.category.colour;
    options.composerColour = defaults.fonts.composer.colour;
    options.noteTextColour = defaults.fonts.chord.colour;
    options.staffColour = defaults.fonts.staff.colour;
    options.staffSpacing = defaults.staffFormat.lineSpace;
    options.pageView = ScaleWord::IsPageView(doc.m_scaleWord);
    // A title between music staffs stands this far left of its staff's
    // start; the user may set it in the configuration.
    if (const SettingsStore* store = doc.Services().store) {
        options.headingOffset = store->GetInt("Settings", "XMLHeadingOffset", options.headingOffset);
    }
    return options;
}

}  // namespace vantra
