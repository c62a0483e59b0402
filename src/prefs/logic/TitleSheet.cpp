/*
 * Connects the Title sheet with a title staff: ForStaff fills the sheet's title, category,
 * composer, height, page break and three fonts, and Apply writes them back on OK and returns the
 * apply mask. Stored texts mark line breaks with "<br>"; ToEditText and FromEditText convert them
 * to and from the edit box's line breaks. CategoryChoices builds the category combo, and
 * PreviewText and ExpandTitleFields compose title texts joined by section separators.
 */
#include "prefs/logic/TitleSheet.h"

#include <algorithm>
#include <cmath>

#include "prefs/logic/StaffSheet.h"
#include "score/document/CVantraDoc.h"
#include "score/layout/PageLayout.h"
#include "score/model/CStaff.h"

namespace vantra {
namespace {

constexpr std::string_view kBreak = "<br>";
constexpr std::string_view kTypedBreak = "\\n";
constexpr std::string_view kSectionSeparator = "\xC2\xB8";

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
    // The search resumes after the inserted text, so a replacement that contains the searched text
    // is not replaced again.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

}  // namespace

const std::vector<std::string>& TitleSheet::Categories() {
    static const std::vector<std::string> categories{
        "MARCH", "STRATHSPEY", "REEL", "JIG",  "HORNPIPE", "SLOW AIR", "WALTZ", "SONG",
        "POLKA", "SLOW MARCH", "RETREAT", "HYMN", "EXERCISE", "CAROL",   "AIR",   "LAMENT"};
    return categories;
}

TitleSheet::CategoryChoice TitleSheet::CategoryChoices(std::string_view current) {
    // A category not in the list is put first and selected; a listed one keeps its place in the
    // fixed order.
    CategoryChoice choice{Categories(), 0};
    const auto it = std::find(choice.items.begin(), choice.items.end(), current);
    if (it != choice.items.end()) {
        choice.selected = static_cast<int>(it - choice.items.begin());
    } else {
        choice.items.insert(choice.items.begin(), std::string(current));
    }
    return choice;
}

std::string TitleSheet::ToEditText(std::string_view stored) {
    std::string text(stored);
    // Both a typed backslash-n and a stored <br> become line breaks.
    ReplaceAll(text, kTypedBreak, "\n");
    ReplaceAll(text, kBreak, "\n");
    return text;
}

std::string TitleSheet::FromEditText(std::string_view edited) {
    std::string text(edited);
    // The CR LF pair is replaced first so a Windows line end becomes one <br>, not two.
    ReplaceAll(text, "\r\n", kBreak);
    ReplaceAll(text, "\n", kBreak);
    ReplaceAll(text, "\r", kBreak);
    ReplaceAll(text, kTypedBreak, kBreak);
    return text;
}

std::string TitleSheet::PreviewText(const TitleSheetValues& v) {
    return v.title + std::string(kSectionSeparator) + v.category + std::string(kSectionSeparator) + v.composer;
}

std::string TitleSheet::ExpandTitleFields(std::string_view text, const TitleSheetValues& v) {
    const std::pair<std::string_view, std::string_view> codes[] = {
        {"&[Title]", v.title},     {"&[Category]", v.category}, {"&[Composer]", v.composer},
        {"\\t", kSectionSeparator}, {"\\x", "\xC2\xB7"},
    };
    // One pass, so that a code inside a replaced text stays as it is.
    std::string result;
    // At each position the first matching code is replaced and scanning continues after it; any
    // other character is copied: "&[Title] - &[Composer]" with title "Reel" and composer "Trad"
    // gives "Reel - Trad".
    for (size_t at = 0; at < text.size();) {
        bool replaced = false;
        for (const auto& [code, value] : codes) {
            if (text.substr(at, code.size()) == code) {
                result += value;
                at += code.size();
                replaced = true;
                break;
            }
        }
        if (!replaced) result += text[at++];
    }
    return result;
}

TitleSheetValues TitleSheet::ForStaff(const CStaff& staff, float zoom) {
    TitleSheetValues v;
    v.title = staff.m_titleText;
    v.composer = staff.m_composerText;
    v.category = staff.m_categoryText;
    v.height = StaffSheet::ToMillimetres(staff.m_lineSpace, zoom);
    v.pageBreak = staff.HasPageBreak() != 0;
    v.fonts = {staff.m_fonts[CStaff::kFontTitle], staff.m_fonts[CStaff::kFontCategory],
               staff.m_fonts[CStaff::kFontComposer]};
    return v;
}

uint32_t TitleSheet::Apply(const TitleSheetValues& page, const TitleSheetValues& opened, CStaff& staff,
                           CVantraDoc& doc) {
    staff.m_titleText = page.title;
    staff.m_composerText = page.composer;
    staff.m_categoryText = page.category;
    uint32_t mask = 0;
    for (int i = 0; i < 3; ++i) {
        // A font counts as changed when a font page flagged it or it differs from the opened font.
        if (page.fontChanged[i] || page.fonts[i] != opened.fonts[i]) mask |= PageLayout::kApplyFonts;
    }
    staff.m_fonts[CStaff::kFontTitle] = page.fonts[kTitleFont];
    staff.m_fonts[CStaff::kFontCategory] = page.fonts[kCategoryFont];
    staff.m_fonts[CStaff::kFontComposer] = page.fonts[kComposerFont];
    // Line space is written only when the height changed, so an unchanged staff keeps its exact
    // stored value rather than one cut to tenths.
    if (page.height != opened.height) {
        mask |= PageLayout::kApplyLineSpace;
        // Whole tenths of a millimetre at the document's zoom; the hundredths
        // are rounded first so that 8.4 held as 8.3999996 stays 84 tenths.
        const int tenths = static_cast<int>(std::lround(page.height * 100.0f)) / 10;
        staff.m_lineSpace = static_cast<float>(tenths) * doc.m_scaleY;
        // The bottom is set to the top minus the new line space.
        staff.m_rect.bottom = static_cast<int>(static_cast<float>(staff.m_rect.top) - staff.m_lineSpace);
    }
    if (page.pageBreak != (staff.HasPageBreak() != 0)) mask |= PageLayout::kApplyStaffFlags;
    // The page break is always written; only a change sets the staff-flags bit.
    staff.SetPageBreak(page.pageBreak);
    staff.InvalidateLayout();
    doc.SetModifiedFlag(true);
    return mask;
}

}  // namespace vantra
