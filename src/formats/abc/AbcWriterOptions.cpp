#include "formats/abc/AbcWriterOptions.h"

#include "score/document/CVantraDoc.h"

namespace vantra {

AbcWriterOptions AbcWriterOptions::ForDocument(const CVantraDoc& doc, bool extensions) {
    const DocumentDefaults& defaults = doc.Defaults();
    AbcWriterOptions options;
    options.extensions = extensions;
    options.defaultLineSpace = static_cast<int>(defaults.staffFormat.lineSpace);
    options.defaultMusicFontSize = defaults.fonts.staff.logFont.height;
    options.defaultGracing = defaults.staffFormat.gracing;
    options.defaultPointing = defaults.staffFormat.pointing;
    options.defaultBeating = defaults.staffFormat.beating;
    options.defaultInstrument = defaults.staffFormat.instrument;
    options.defaultKey = defaults.staffFormat.key;
    options.defaultHeader = defaults.headerText;
    options.defaultFooter = defaults.footerText;
    return options;
}

AbcExportDefaults AbcWriterOptions::ExportDefaults() const {
    AbcExportDefaults d;
    d.lineSpace = defaultLineSpace;
    d.musicFontSize = defaultMusicFontSize;
    d.gracing = defaultGracing;
    d.pointing = defaultPointing;
    d.beating = defaultBeating;
    d.instrument = defaultInstrument;
    d.key = defaultKey;
    d.defaultHeader = defaultHeader;
    d.defaultFooter = defaultFooter;
    return d;
}

}  // namespace vantra
