/*
 * Writes and reads the "%%Vantra[...]" comment line of per-staff settings. Build compares each
 * value of a staff with the last value recorded in the AbcWriterState (seeded by StartState from
 * the export defaults) and lists only those that changed, so successive staffs write only their
 * differences and an unchanged staff gives an empty line. ItemList gathers the "key=value" items
 * and joins them with commas. Parse looks up every key independently anywhere in the line, leaving
 * absent keys unset.
 */
#include "formats/abc/AbcSettingsLine.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/Format.h"
#include "platform/Text.h"
#include "score/model/CStaff.h"

namespace vantra {
namespace {

// Collects the items of one line.
class ItemList {
public:
    void AddNumber(std::string_view key, long long value) { m_items.push_back(std::string(key) + "=" + text::FormatInt(value)); }
    void AddFlag(std::string_view key, bool on) { m_items.push_back(std::string(key) + (on ? "=Y" : "=N")); }
    // Returns an empty string when nothing was added, so a staff whose values all match the state
    // writes no line at all.
    std::string Line() const {
        if (m_items.empty()) return {};
        std::string joined;
        for (const std::string& item : m_items) {
            if (!joined.empty()) joined += ',';
            joined += item;
        }
        // The doubled percent signs pass through formatting as the two "%%" that open the line; a
        // formatting failure gives an empty line.
        return SafeFormat("%%%%Vantra[%s]", {joined}, "s").value_or(std::string());
    }

private:
    std::vector<std::string> m_items;
};

template <typename T>
void CompareNumber(ItemList& items, std::string_view key, T value, T& last, long long shown) {
    if (value == last) return;
    last = value;
    items.AddNumber(key, shown);
}

void CompareFlag(ItemList& items, std::string_view key, bool value, bool& last) {
    if (value == last) return;
    last = value;
    items.AddFlag(key, value);
}

void AddMusicStaffItems(const CStaff& staff, AbcWriterState& state, ItemList& items) {
    // The font height is compared as a magnitude, matching StartState, which also takes the
    // absolute default size.
    const int16_t fontSize = static_cast<int16_t>(std::abs(staff.m_fonts[CStaff::kFontStaff].logFont.height));
    CompareNumber(items, "SP", fontSize, state.musicFontSize, fontSize);
    const int tempo = staff.m_tempo;
    CompareNumber(items, "TO", tempo, state.tempo, tempo);
    CompareFlag(items, "FW", staff.HasEqualWidthBars() != 0, state.equalWidthBars);
    CompareFlag(items, "AL", staff.IsAlignBars() != 0, state.alignBars);
    CompareFlag(items, "LG", staff.IsLegendOnly() != 0, state.legendOnly);
    CompareNumber(items, "OG", static_cast<int>(staff.m_gracing), state.gracing, staff.m_gracing);
    CompareNumber(items, "PO", static_cast<int>(staff.m_pointing), state.pointing, staff.m_pointing);
    CompareNumber(items, "BE", static_cast<int>(staff.m_beating), state.beating, staff.m_beating - 50LL);
    const int instrument = staff.m_instrument;
    CompareNumber(items, "SA", instrument, state.instrument, instrument);
    // "K:HP" gives every staff the pipes' key; a staff with another key
    // (a tune read without one, say) says which, so that it reads back so.
    const int key = staff.m_key & 0x3F;
    CompareNumber(items, "KY", key, state.key, key);
}

// The number after key, read as atoi reads it, or nothing when the key is absent.
std::optional<int> FindNumber(std::string_view line, std::string_view key) {
    const size_t at = line.find(key);
    if (at == std::string_view::npos) return std::nullopt;
    // Only the first occurrence of key is read; text after it that starts with no digits gives
    // whatever Atoi returns for it.
    return text::Atoi(line.substr(at + key.size()));
}

std::optional<bool> FindFlag(std::string_view line, std::string_view key) {
    const std::string yes = std::string(key) + "=Y";
    const std::string no = std::string(key) + "=N";
    std::optional<bool> value;
    if (line.find(yes) != std::string_view::npos) value = true;
    // Checked after "=Y", so a line holding both "PB=Y" and "PB=N" reads as false.
    if (line.find(no) != std::string_view::npos) value = false;
    return value;
}

}  // namespace

AbcWriterState AbcSettingsLine::StartState(const AbcExportDefaults& defaults, bool extensions) {
    AbcWriterState state;
    state.extensions = extensions;
    state.lineSpace = static_cast<float>(defaults.lineSpace);
    state.musicFontSize = static_cast<int16_t>(std::abs(defaults.musicFontSize));
    state.gracing = defaults.gracing;
    state.pointing = defaults.pointing;
    state.beating = defaults.beating;
    state.instrument = defaults.instrument;
    state.key = defaults.key & 0x3F;
    return state;
}

std::string AbcSettingsLine::Build(const CStaff& staff, float zoom, AbcWriterState& state) {
    if (!state.extensions) return {};
    ItemList items;
    // The version item is written only once per export, on the first line that Build produces.
    if (!state.versionWritten) {
        state.versionWritten = true;
        items.AddNumber("V", kVersion);
    }
    // To the nearest unit: a line spacing scaled to a zoom and back is a
    // float a hair off its whole value.
    const int lineSpace = static_cast<int>(std::lround(zoom != 0.0f ? staff.m_lineSpace / zoom : staff.m_lineSpace));
    // With zoom 1.25 and a stored spacing of 18.7499, 18.7499 / 1.25 rounds to 15, compared
    // against the recorded 15 and so not written.
    if (lineSpace != static_cast<int>(state.lineSpace)) {
        state.lineSpace = static_cast<float>(lineSpace);
        items.AddNumber("LP", lineSpace);
    }
    const bool pageBreak = staff.HasPageBreak() != 0;
    if (pageBreak != state.pageBreak) {
        state.pageBreak = pageBreak;
        // Only "PB=Y" is ever written; a change back to no page break updates the state without
        // adding an item.
        if (pageBreak) items.AddFlag("PB", true);
    }
    // A title staff carries only the version, line spacing and page break items.
    if (!staff.IsTitleStaff()) AddMusicStaffItems(staff, state, items);
    return items.Line();
}

AbcSettingsItems AbcSettingsLine::Parse(std::string_view line) {
    AbcSettingsItems items;
    // Each key is searched with its "=" so that a number key's value starts right after the match.
    items.version = FindNumber(line, "V=");
    items.scaleWord = FindNumber(line, "SC=");
    items.musicFontSize = FindNumber(line, "SP=");
    items.lineSpace = FindNumber(line, "LP=");
    items.tempo = FindNumber(line, "TO=");
    items.staffKind = FindNumber(line, "ST=");
    items.pageBreak = FindFlag(line, "PB");
    items.equalWidthBars = FindFlag(line, "FW");
    items.alignBars = FindFlag(line, "AL");
    items.legendOnly = FindFlag(line, "LG");
    items.beating = FindNumber(line, "BE=");
    items.gracing = FindNumber(line, "OG=");
    items.pointing = FindNumber(line, "PO=");
    items.instrument = FindNumber(line, "SA=");
    items.key = FindNumber(line, "KY=");
    return items;
}

}  // namespace vantra
