#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace vantra {

// How tooltips look, from the user's setting: rich tips with title, rules
// and help link; plain tips with the body only; or none at all.
enum class SuperTipStyle { Rich = 0, Plain = 1, None = 2 };
SuperTipStyle SuperTipStyleFromSetting(int value);

// One control's tip: a title line with a picture, a rule, the body, a rule
// and a bold footer that links to the control's help.
struct SuperTipInfo {
    int controlId = 0;
    int width = 0;  // maximum width in pixels; 0 means 212
    std::string title;
    std::string body;
    std::string footer;
    bool titleRule = false;
    bool footerRule = false;
    int titlePicture = 0;   // 0 none; 1 help sign, 2 information sign; above: an icon id
    int bodyPicture = 0;    // 0 none, else a picture id drawn left of the body
    int footerPicture = 0;  // as titlePicture
    int helpKey = 0;        // the key (code 112: F1) that opens help while the tip shows
    uint32_t helpId = 0;
    uint32_t colour1 = 0xFFFFFF;  // background colours (0x00BBGGRR); 1 and 3 also colour the rules
    uint32_t colour2 = 0xF6F2F2;
    uint32_t colour3 = 0xE0D4D4;
};

// Composes tips: the split of a string-table text into title and body, the
// record every control tip starts from, and the markup the tip window
// renders.
class SuperTipMarkup {
public:
    static constexpr int kDefaultWidth = 212;
    // How long a shown tip stays before it hides itself.
    static constexpr int kDisplayTimeMs = 60000;
    static constexpr int kHelpKeyF1 = 112;
    static constexpr std::string_view kHelpFooter = "<a msg=\"F1\">Click here for more help.</a>";

    // "Title\nBody": the first line (trimmed) is the title when more text
    // follows the line break; otherwise the whole text is the body.
    static std::pair<std::string, std::string> SplitTitle(std::string_view text);
    // The record of a control's tip: its title and body from text (split
    // when title is empty), the help footer and the information and help
    // signs, the rules, F1 as help key and the control's context help id.
    static SuperTipInfo ForControl(int controlId, std::string_view text, std::string_view title = {},
                                   int bodyPicture = 0);
    // The markup for the style; empty when the tip adds nothing (empty body,
    // no tips).
    static std::string Build(const SuperTipInfo& info, SuperTipStyle style);
    // The body as shown: lines trimmed, empty ones dropped, joined directly.
    static std::string BodyText(std::string_view body);
    // A background colour darkened for its rule (each channel x 195 / 255).
    static uint32_t RuleColour(uint32_t colour);
    static std::string HexColour(uint32_t colour);  // "#RRGGBB"

private:
    static std::string TitleLine(const SuperTipInfo& info);
    static std::string FooterLine(const SuperTipInfo& info);
};

}  // namespace vantra
