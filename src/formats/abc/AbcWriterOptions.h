#pragma once

#include <string>

#include "formats/abc/AbcWriterState.h"

namespace vantra {

class CVantraDoc;

// How an ABC export is written: with or without the program's own
// extensions (settings lines, invisible-note groups, play lengths, part
// and ending brackets), against the application's defaults for new staffs.
struct AbcWriterOptions {
    bool extensions = true;
    int defaultLineSpace = 0;  // unscaled 0.1 mm
    int defaultMusicFontSize = 0;
    int defaultGracing = 0;
    int defaultPointing = 0;
    int defaultBeating = 50;
    int defaultInstrument = 0;
    int defaultKey = 0;
    std::string defaultHeader;
    std::string defaultFooter;

    // The application's defaults as the document knows them.
    static AbcWriterOptions ForDocument(const CVantraDoc& doc, bool extensions);
    AbcExportDefaults ExportDefaults() const;
};

}  // namespace vantra
