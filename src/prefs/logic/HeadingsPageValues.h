#pragma once

#include <string>
#include <vector>

#include "prefs/logic/HeadingCombo.h"

namespace vantra {

class ConfigSettingsTable;

// The Headings page: the header and footer texts with their remembered
// lists. In Preferences they are the defaults of new documents (settings
// 183 and 184, lists 169 to 175 and 176 to 182, first entry 168); in a
// document's Header & Footer sheet they are its own texts, and the lists
// are shown but not kept.
struct HeadingsPageValues {
    static constexpr int kFirstEntry = 168;
    static constexpr int kHeaderList = 169;
    static constexpr int kFooterList = 176;
    static constexpr int kHeaderText = 183;
    static constexpr int kFooterText = 184;

    HeadingCombo header;
    HeadingCombo footer;

    // Preferences: the defaults and lists of table. With a document's texts
    // instead (documentHeader/Footer given), the lists are unlimited.
    static HeadingsPageValues ForPreferences(const ConfigSettingsTable& table);
    static HeadingsPageValues ForDocument(const ConfigSettingsTable& table, const std::string& header,
                                          const std::string& footer);
    // Preferences: writes both texts and both lists. Every entry of a list
    // group the page no longer holds is written empty, so a deleted heading
    // stays deleted.
    void Apply(ConfigSettingsTable& table) const;

private:
    static std::vector<std::string> List(const ConfigSettingsTable& table, int first);
    static void WriteList(ConfigSettingsTable& table, int first, const std::vector<std::string>& entries);
};

}  // namespace vantra
