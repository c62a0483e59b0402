/*
 * Translates between a stored font record and a font page's controls. KindForCategory picks one of
 * three page kinds for a caption. FromRecord fills the controls and ToRecord writes them back,
 * each handling the alignment field according to the kind. StyleText and AlignmentAt serve the
 * style box and the sample box.
 */
#include "prefs/logic/FontPageValues.h"

#include <algorithm>
#include <cstdlib>

#include "platform/Text.h"
#include "settings/ConfigSettingsTable.h"

namespace vantra {

// Matches are exact; any other caption, including an unknown one, gets Kind::Aligned.
FontPageValues::Kind FontPageValues::KindForCategory(std::string_view category) {
    if (category == "Staff") return Kind::Staff;
    if (category == "Header" || category == "Footer" || category == "Annotation" || category == "Chord") {
        return Kind::NoAlignment;
    }
    return Kind::Aligned;
}

std::string FontPageValues::StyleText(int weight, bool italic) {
    // Any stored weight of 700 or more reads as bold, although ToRecord writes bold as 800.
    const bool bold = weight >= kBoldThreshold;
    if (bold && italic) return "Bold Italic";
    if (italic) return "Italic";
    if (bold) return "Bold";
    return "Regular";
}

FontPageValues FontPageValues::FromRecord(const FontSpec& record, Kind kind) {
    FontPageValues v;
    v.kind = kind;
    const LogFont& f = record.logFont;
    v.face = kind == Kind::Staff && f.faceName.empty() ? std::string(kStaffFace) : f.faceName;
    // Uses the absolute height, so heights of -12 and 12 both show "12".
    v.size = text::FormatInt(std::llabs(static_cast<long long>(f.height)));
    v.style = kind == Kind::Staff ? std::string("Regular") : StyleText(f.weight, f.italic != 0);
    v.strikeOut = f.strikeOut != 0;
    v.underline = f.underline != 0;
    v.colour = record.colour;
    switch (kind) {
        case Kind::Staff:
            // On the staff page the record's alignment field is the plain-tails flag: any nonzero
            // value ticks it.
            v.plainTails = record.alignment != 0;
            v.alignment = 0;
            break;
        case Kind::NoAlignment:
            // These pages always show alignment 4, Middle-Centre, whatever the record holds.
            v.alignment = 4;
            break;
        case Kind::Aligned:
            v.alignment = std::clamp(record.alignment, 0, 8);
            break;
    }
    return v;
}

void FontPageValues::ToRecord(FontSpec& record) const {
    // A fresh LogFont, so fields not set here keep their defaults instead of the record's old
    // values.
    LogFont f;
    f.faceName = ConfigSettingsTable::CutFaceName(kind == Kind::Staff && face.empty() ? std::string_view(kStaffFace) : face);
    const std::string sizeText = size.substr(0, kMaxSizeChars);
    // atoi stops at the first non-digit, so "12pt" gives 12 and "abc" gives 0. The result is
    // capped at 1638 and stored negated.
    const int points = std::clamp(std::atoi(sizeText.c_str()), 0, 1638);
    f.height = -points;
    f.weight = kRegularWeight;
    f.italic = 0;
    // Checked by substring, so "Bold Italic" sets both italic and bold.
    if (style.find("Italic") != std::string::npos) f.italic = 1;
    if (style.find("Bold") != std::string::npos) f.weight = kBoldWeight;
    f.underline = underline ? 1 : 0;
    f.strikeOut = strikeOut ? 1 : 0;
    record.logFont = f;
    record.colour = colour;
    switch (kind) {
        case Kind::Staff: record.alignment = plainTails ? 1 : 0; break;
        case Kind::NoAlignment: record.alignment = 0; break;
        case Kind::Aligned: record.alignment = std::clamp(alignment, 0, 8); break;
    }
}

int FontPageValues::SampleAlignment() const {
    switch (kind) {
        case Kind::Staff: return 1;
        case Kind::NoAlignment: return 4;
        case Kind::Aligned: break;
    }
    return alignment;
}

int FontPageValues::AlignmentAt(int x, int y, int width, int height) {
    // Each cell is a third of the box, with a minimum of 1 pixel so that boxes under 3 pixels do
    // not divide by zero.
    const int cellW = std::max(width / 3, 1);
    const int cellH = std::max(height / 3, 1);
    const int column = std::clamp(x / cellW, 0, 2);
    const int row = std::clamp(y / cellH, 0, 2);
    // Clicks outside the box fall into the nearest edge cell. For example, in a 100 by 90 box,
    // (70, 40) gives column 70/33 = 2 and row 40/30 = 1, so cell 5 (Middle-Right).
    return row * 3 + column;
}

}  // namespace vantra
