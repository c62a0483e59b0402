/*
 * Turns one BGP shorthand character into gracenote group text of the form "%(" letters ")%". The
 * letters are chosen from the character after it, the last melody letter and the last pitch byte;
 * lowercase g and a are high G and high A. Doublings, strikes and grips use small per-note tables,
 * and Expand dispatches to them or builds the group directly.
 */
#include "formats/bgp/BgpShorthand.h"

#include <string_view>

namespace vantra {
namespace {

// The pitch byte compared with previousPitch: after this note the "'" and "=" shorthands open with
// high A instead of high G.
constexpr int kPitchC = 7;

// The expanded text of a group; empty when there are no gracenotes.
std::string Group(std::string_view letters) {
    return letters.empty() ? std::string() : "%(" + std::string(letters) + ")%";
}

}  // namespace

bool BgpShorthand::IsShorthand(char c) {
    // The view's length leaves out the literal's terminator, so '\0' is not a shorthand; the
    // escaped backslash counts as one member.
    return std::string_view("',-=\\/><^lthkWw*#").find(c) != std::string_view::npos;
}

// Each melody letter is paired with the gracenote above it, as 'B' gives "BD" and 'F' gives "Fg".
// High notes and any other character give an empty string.
std::string BgpShorthand::DoublingPair(char next) {
    switch (next) {
        case 'A':
            return "AD";
        case 'B':
            return "BD";
        case 'C':
            return "CD";
        case 'D':
            return "DE";
        case 'E':
            return "EF";
        case 'F':
            return "Fg";
        case 'G':
            return "GD";
        default:
            return "";
    }
}

// The gracenotes of "-" before the note `next` (without the opening high gracenote).
std::string BgpShorthand::Doubling(char next) {
    // High A and high G are handled here because the pair table has no entries for them.
    if (next == 'a') {
        return "ag";
    }
    if (next == 'g') {
        return "gF";
    }
    return DoublingPair(next);
}

std::string BgpShorthand::Strike(char next, char previousLetter) {
    const char* tail = nullptr;
    switch (next) {
        case 'A':
            tail = "AG";
            break;
        case 'B':
            tail = "BG";
            break;
        case 'C':
            tail = "CG";
            break;
        case 'D':
            tail = "DG";
            break;
        case 'E':
            tail = "EA";
            break;
        case 'F':
            tail = "FE";
            break;
        case 'g':
            tail = "gF";
            break;
        default:
            return "";  // before low G or high A, and any other character: no gracenotes
    }
    // The opening gracenote depends on the note before: after high G it is high A, after high A
    // there is none, otherwise it is high G. For example, 'E' after 'g' gives "aEA".
    const char* head = previousLetter == 'g' ? "a" : (previousLetter == 'a' ? "" : "g");
    return Group(std::string(head) + tail);
}

std::string BgpShorthand::Grip(char next) {
    switch (next) {
        case 'A':
            return Group("AGDG");
        case 'B':
            return Group("BGDG");
        case 'C':
            return Group("CGDG");
        case 'D':
            return Group("DGEG");
        default:
            return "";
    }
}

std::string BgpShorthand::Expand(char c, char next, char previousLetter, int previousPitch) {
    switch (c) {
        case '\'':
            return (next == 'g' || previousPitch == kPitchC) ? Group("a") : Group("g");
        case ',':
            return next == 'G' ? Group("A") : Group("G");
        case '-':
            return Group(Doubling(next));
        case '=':
            // The opening gracenote is always added, so a next character without a doubling still
            // gives a one-letter group such as "%(g)%".
            return Group((previousPitch == kPitchC ? "a" : "g") + Doubling(next));
        case '\\':
            return Strike(next, previousLetter);
        case '/':
            return previousLetter == 'D' ? Group("gDC") : Group("GDC");
        case '>':
            // After a low G the group leaves out its own opening G, as "%(DGCG)%" against
            // "%(GDGCG)%".
            return Group(std::string(previousLetter == 'G' ? "" : "G") + "DGCG");
        case '<':
            return Group("EAFA");
        case '^':
            return Group("GBG");
        case 'l':
        case 't':
            // 't' is 'l' with a closing E; after a D both use B in place of the middle D.
            return Group(std::string(previousLetter == 'D' ? "GBG" : "GDG") + (c == 't' ? "E" : ""));
        case 'h':
            return Group(std::string("gDED") + (next == 'D' ? "C" : "G"));
        case 'k':
            return Grip(next);
        case 'W':
            return Group("AGAG");
        case 'w':
            return Group("GAG");
        case '*':
        case '#':
            return Group("GDGEAFA");
        default:
            return "";
    }
}

}  // namespace vantra
