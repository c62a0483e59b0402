/*
 * Builds the import options from a document's defaults and gives the shared import state two
 * helpers: Notice records a problem at an element's line and column, and TenthsToUnits turns file
 * tenths into page units of 0.1 mm.
 */
#include "formats/musicxml/MusicXmlImportState.h"

#include <cmath>
#include <limits>

#include "formats/musicxml/CMusicXML.h"
#include "score/document/CVantraDoc.h"
#include "score/document/DocumentDefaults.h"
#include "score/model/TextHelpers.h"

namespace vantra {

MusicXmlImportOptions MusicXmlImportOptions::ForDocument(const CVantraDoc& doc, std::string path) {
    const DocumentDefaults& defaults = doc.Defaults();
    MusicXmlImportOptions options;
    options.useDefaults = (defaults.formatFlags & DocumentDefaults::kFormatXmlImportDefaults) != 0;
    options.staffSpacing = static_cast<int>(defaults.staffFormat.lineSpace);
    options.path = std::move(path);
    return options;
}

void MusicXmlImportState::Notice(pugi::xml_node at, std::string what, std::string action) {
    // Without a read file or a node, the problem is recorded at a default position.
    const CMusicXML::Position position = xml != nullptr && at ? xml->PositionOf(at) : CMusicXML::Position{};
    result.AddProblem(position.line, position.column, std::move(what), std::move(action));
}

int MusicXmlImportState::TenthsToUnits(double value) const {
    if (tenths == 0.0 || !std::isfinite(value)) return 0;
    // With 40 tenths to 7 mm, 20 tenths give 20 / 40 * 7 * 10 = 35 units.
    const double units = RoundToNearestDouble(value / tenths * millimeters * 10.0);
    // Page coordinates are ints; a value no page can have is cut to the range.
    constexpr double kLimit = 1.0e8;
    if (!(units > -kLimit)) return static_cast<int>(-kLimit);
    if (!(units < kLimit)) return static_cast<int>(kLimit);
    return static_cast<int>(units);
}

}  // namespace vantra
