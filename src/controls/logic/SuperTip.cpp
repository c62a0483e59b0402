/*
 * Builds tooltip content from string-table text. SplitTitle and ForControl fill a SuperTipInfo
 * with a control's defaults. Build then turns it into plain body text or into markup: a title
 * table, an optional two-cell table holding a picture and the body, and a linked footer.
 * RuleColour and HexColour derive each rule's colour from background colours 1 and 3. All
 * functions are static and keep no state.
 */
#include "controls/logic/SuperTip.h"

#include <cmath>
#include <cstdio>
#include <tuple>

#include "controls/logic/HelpTopics.h"

namespace vantra {

namespace {

// Only spaces, tabs and CRs are stripped, never '\n'. A string that is all whitespace gives an
// empty view.
std::string_view Trim(std::string_view s) {
    const size_t first = s.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const size_t last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

std::string WithoutCr(std::string_view s) {
    std::string out;
    for (char c : s) {
        if (c != '\r') out += c;
    }
    return out;
}

}  // namespace

SuperTipStyle SuperTipStyleFromSetting(int value) {
    // Only 0 and 1 select a visible style; every other value, negative ones included, turns tips
    // off.
    if (value == 0) return SuperTipStyle::Rich;
    if (value == 1) return SuperTipStyle::Plain;
    return SuperTipStyle::None;
}

std::pair<std::string, std::string> SuperTipMarkup::SplitTitle(std::string_view text) {
    const size_t lf = text.find('\n');
    // "Title\n" with nothing after the break counts as having no break. The whole text, newline
    // included, becomes the body.
    if (lf == std::string_view::npos || lf + 1 >= text.size()) return {std::string(), std::string(text)};
    // Only the title is trimmed. "Save \r\nWrites" gives the title "Save" and the body "Writes".
    return {std::string(Trim(text.substr(0, lf))), std::string(text.substr(lf + 1))};
}

SuperTipInfo SuperTipMarkup::ForControl(int controlId, std::string_view text, std::string_view title,
                                        int bodyPicture) {
    SuperTipInfo info;
    info.controlId = controlId;
    info.width = kDefaultWidth;
    if (title.empty()) {
        std::tie(info.title, info.body) = SplitTitle(text);
    } else {
        info.title = std::string(title);
        info.body = std::string(text);
    }
    info.footer = std::string(kHelpFooter);
    info.titleRule = info.footerRule = true;
    // Pictures 1 and 2 become image-list indices 0 and 1 in the markup, so the title gets the
    // information sign and the footer the help sign.
    info.titlePicture = 2;
    info.footerPicture = 1;
    info.bodyPicture = bodyPicture;
    info.helpKey = kHelpKeyF1;
    info.helpId = HelpTopics::ContextId(controlId);
    return info;
}

uint32_t SuperTipMarkup::RuleColour(uint32_t colour) {
    // Each channel is scaled separately: 0xFF gives 195 (0xC3), and 242 gives 185.
    auto dark = [](uint32_t c) { return static_cast<uint32_t>(std::lround(c * 195.0 / 255.0)) & 0xFF; };
    return dark(colour & 0xFF) | dark((colour >> 8) & 0xFF) << 8 | dark((colour >> 16) & 0xFF) << 16;
}

std::string SuperTipMarkup::HexColour(uint32_t colour) {
    char buffer[8];
    // The colour is stored as 0x00BBGGRR, so the low byte is printed first to read red, green,
    // blue: 0xE0D4D4 gives "#D4D4E0". Eight bytes hold '#', six digits and the terminator.
    std::snprintf(buffer, sizeof buffer, "#%02X%02X%02X", colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
    return buffer;
}

std::string SuperTipMarkup::BodyText(std::string_view body) {
    std::string out;
    size_t start = 0;
    // The <= makes the loop also handle the text after the last '\n'. Lines are joined with no
    // separator, and blank lines add nothing: "a \n\n b" gives "ab".
    while (start <= body.size()) {
        size_t lf = body.find('\n', start);
        if (lf == std::string_view::npos) lf = body.size();
        out += Trim(body.substr(start, lf - start));
        start = lf + 1;
    }
    return out;
}

std::string SuperTipMarkup::TitleLine(const SuperTipInfo& info) {
    const std::string title = WithoutCr(info.title);
    std::string line;
    if (info.titlePicture == 0) {
        line = "<h4>" + title + "</h4><br>";
    } else if (static_cast<unsigned>(info.titlePicture) > 2) {
        line = "<table width=205px><tr><td width=18px><icon idres=" + std::to_string(info.titlePicture) +
               " width=16px height=16px></td><td><h4>" + title + "</h4></td></tr></table>";
    } else {
        line = "<table width=205px><tr><td width=20px><ilst index=" + std::to_string(info.titlePicture - 1) +
               "></td><td align=\"center\"><h4>" + title + "</h4></td></tr></table>";
    }
    if (info.titleRule) line += "<hr color=" + HexColour(RuleColour(info.colour1)) + "><br>";
    return line;
}

std::string SuperTipMarkup::FooterLine(const SuperTipInfo& info) {
    const std::string footer = WithoutCr(info.footer);
    std::string line;
    if (info.footerRule) line += "<br><hr color=" + HexColour(RuleColour(info.colour3)) + ">";
    // With no footer picture, the footer is plain bold text with no table around it.
    if (info.footerPicture == 0) return line + "<b>" + footer + "</b>";
    line += "<table><tr>";
    if (info.footerPicture > 2) {
        line += "<td width=20px><ilst idres=" + std::to_string(info.footerPicture) +
                " mask cx=16px cy=16px width=100% height=100%></td>";
    } else {
        line += "<td width=20px><ilst index=" + std::to_string(info.footerPicture - 1) + "></td>";
    }
    return line + "<td><b>" + footer + "</b></td></tr></table>";
}

std::string SuperTipMarkup::Build(const SuperTipInfo& info, SuperTipStyle style) {
    // A plain tip is the body alone, with title and footer dropped. CRs become spaces here instead
    // of being removed.
    if (info.body.empty() || style == SuperTipStyle::None) return {};
    if (style == SuperTipStyle::Plain) {
        std::string plain = info.body;
        for (char& c : plain) {
            if (c == '\r') c = ' ';
        }
        return plain;
    }
    std::string markup;
    if (!info.title.empty()) markup += TitleLine(info);
    // A body picture puts the body into the right cell of a table, with the picture in an 85 px
    // cell and the body in a 115 px one.
    if (info.bodyPicture != 0) {
        markup += "<table><tr><td width=85px><bmp idres=" + std::to_string(info.bodyPicture) + "></td><td width=115px>";
    }
    markup += BodyText(WithoutCr(info.body));
    if (info.bodyPicture != 0) markup += "</td></tr></table>";
    if (!info.footer.empty()) markup += FooterLine(info);
    return markup;
}

}  // namespace vantra
