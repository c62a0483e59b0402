/*
 * Reads the Headings page's state from the settings and writes it back. List reads the seven
 * consecutive settings of a remembered group and feeds them to the two HeadingCombo objects. In
 * Preferences the texts are the table's defaults and the combos are limited, while for a document
 * the given texts are used and the combos are unlimited. Apply writes both groups through
 * WriteList, then both current texts.
 */
#include "prefs/logic/HeadingsPageValues.h"

#include "settings/ConfigSettingsTable.h"

namespace vantra {

std::vector<std::string> HeadingsPageValues::List(const ConfigSettingsTable& table, int first) {
    std::vector<std::string> out;
    // All seven settings are read, including empty ones, which HeadingCombo later skips.
    for (int n = first; n < first + HeadingCombo::kMaxRemembered; ++n) out.push_back(table.GetSettingString(n));
    return out;
}

void HeadingsPageValues::WriteList(ConfigSettingsTable& table, int first, const std::vector<std::string>& entries) {
    for (int i = 0; i < HeadingCombo::kMaxRemembered; ++i) {
        const size_t k = static_cast<size_t>(i);
        // Slots past the end of entries are written empty, and entries past the seventh are
        // ignored.
        table.SetSettingString(first + i, k < entries.size() ? entries[k] : std::string(), 0);
    }
}

HeadingsPageValues HeadingsPageValues::ForPreferences(const ConfigSettingsTable& t) {
    const std::string& first = t.GetSettingString(kFirstEntry);
    return HeadingsPageValues{
        HeadingCombo(first, List(t, kHeaderList), t.GetSettingString(kHeaderText), true),
        HeadingCombo(first, List(t, kFooterList), t.GetSettingString(kFooterText), true)};
}

HeadingsPageValues HeadingsPageValues::ForDocument(const ConfigSettingsTable& t, const std::string& header,
                                                   const std::string& footer) {
    const std::string& first = t.GetSettingString(kFirstEntry);
    // The remembered lists still come from the table, but each combo is built unlimited around the
    // document's own texts.
    return HeadingsPageValues{HeadingCombo(first, List(t, kHeaderList), header, false),
                              HeadingCombo(first, List(t, kFooterList), footer, false)};
}

void HeadingsPageValues::Apply(ConfigSettingsTable& t) const {
    WriteList(t, kHeaderList, header.RememberedForApply());
    WriteList(t, kFooterList, footer.RememberedForApply());
    t.SetSettingString(kHeaderText, header.CurrentForApply(), 0);
    t.SetSettingString(kFooterText, footer.CurrentForApply(), 0);
}

}  // namespace vantra
