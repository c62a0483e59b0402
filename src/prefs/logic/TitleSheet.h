#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "score/model/FontRecord.h"

namespace vantra {

class CStaff;
class CVantraDoc;

// What the "Title Properties" sheet shows of a title staff: the title,
// composer and category texts (line breaks stored as "<br>"), the height
// of the title block in millimetres, the page break and the three text
// fonts with their alignments.
struct TitleSheetValues {
    std::string title;
    std::string composer;
    std::string category;
    float height = 0.0f;
    bool pageBreak = false;
    std::array<FontSpec, 3> fonts{};  // title, category, composer
    std::array<bool, 3> fontChanged{};
};

class TitleSheet {
public:
    static constexpr int kTitleFont = 0;
    static constexpr int kCategoryFont = 1;
    static constexpr int kComposerFont = 2;

    // The tune types offered in the category list.
    static const std::vector<std::string>& Categories();
    // The category list for a current category: the tune types, with a
    // category that is none of them put first; selected is the entry shown.
    struct CategoryChoice {
        std::vector<std::string> items;
        int selected = 0;
    };
    static CategoryChoice CategoryChoices(std::string_view current);

    // A stored text as the edit shows it: "<br>" and a typed backslash-n
    // become line breaks.
    static std::string ToEditText(std::string_view stored);
    // An edit's text as stored: line breaks (CR-LF, LF) and a typed
    // backslash-n become "<br>".
    static std::string FromEditText(std::string_view edited);
    // The preview's text: title, category and composer joined by the
    // section separator U+00B8.
    static std::string PreviewText(const TitleSheetValues& values);
    // A text with the title's own codes filled in: "&[Title]", "&[Category]"
    // and "&[Composer]" by the sheet's texts, a typed backslash-t by the
    // section separator U+00B8 and backslash-x by U+00B7.
    static std::string ExpandTitleFields(std::string_view text, const TitleSheetValues& values);

    static TitleSheetValues ForStaff(const CStaff& staff, float zoom);
    // After OK: the texts, fonts, height and page break into the title
    // staff; returns the layout mask of what changed (0x2 height, 0x4 page
    // break, 0x20 fonts). Marks the document modified.
    static uint32_t Apply(const TitleSheetValues& page, const TitleSheetValues& opened, CStaff& staff,
                          CVantraDoc& doc);
};

}  // namespace vantra
