#include "app/MenuTheme.h"

namespace vantra {
namespace {

// By style: the bars' and panes' theme numbers, then the colours in the
// order of MenuTheme's members (bar top, bar bottom, bar line, text, menu,
// item under the mouse: fill, frame, text; pane title and its text).
constexpr MenuTheme kOfficeXpTheme{0, 0, 0xF9F8F3, 0xEBE9E0, 0xC5C2B8, 0x000000, 0xFCFCF9,
                              0xC1D2EE, 0x316AC5, 0x000000, 0xD4D0C8, 0x000000};
constexpr MenuTheme kOffice2000Theme{1, 1, 0xD4D0C8, 0xD4D0C8, 0x808080, 0x000000, 0xD4D0C8,
                                0x0A246A, 0x0A246A, 0xFFFFFF, 0xA6CAF0, 0x000000};
constexpr MenuTheme kOffice2003Theme{2, 2, 0xE3EFFF, 0x7BA2E7, 0x3B619C, 0x000000, 0xF6F6F6,
                                0xFFEEC2, 0x000080, 0x000000, 0x9EBEF5, 0x000000};
constexpr MenuTheme kWindowsXpTheme{3, 3, 0xFAF9F5, 0xECE9D8, 0xACA899, 0x000000, 0xFFFFFF,
                               0x316AC5, 0x316AC5, 0xFFFFFF, 0xECE9D8, 0x000000};
// The docking panes' theme of this look is their own number 6.
constexpr MenuTheme kVs2005Theme{4, 6, 0xFAFAF8, 0xD6D2C4, 0xB6B29F, 0x000000, 0xF6F6F6,
                            0xC1D2EE, 0x316AC5, 0x000000, 0xCCC7BA, 0x000000};

}  // namespace

MenuTheme MenuTheme::ForStyle(int style) {
    switch (style) {
        case kOfficeXp: return kOfficeXpTheme;
        case kOffice2003: return kOffice2003Theme;
        case kWindowsXp: return kWindowsXpTheme;
        case kVs2005: return kVs2005Theme;
        default: return kOffice2000Theme;
    }
}

}  // namespace vantra
