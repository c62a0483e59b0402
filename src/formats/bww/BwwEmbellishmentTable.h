#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace vantra {

struct EmbellishmentEntry {
    std::string_view token;
    std::string_view expansion;
};

// One step of an embellishment's expansion.
struct EmbellishmentStep {
    enum class Kind {
        Note,              // a note of `pitch`; `code` changes it (below)
        OpenGroup,         // "(": the written-out movement starts (its notes are invisible)
        CloseGroup,        // ")"
        RepeatMelodyNote,  // "x": the melody note before the token is played again in the group
        Abbreviation,      // ",NN": the printed note gets abbreviation symbol NN - 34
    };
    Kind kind = Kind::Note;
    int pitch = 0;  // pitch byte 4..12
    int code = -1;  // -1 none (a plain gracenote); else the length or shape code
    int abbreviation = 0;

    bool operator==(const EmbellishmentStep&) const = default;
};

// The fixed table of embellishment tokens of the BWW and BMW formats, and the
// meaning of their expansions. An expansion reads left to right:
//   G A B C D E F g a   a gracenote of that pitch (C and F sharp)
//   digits after it     a code: 0, 6, 7 make a sixteenth played 100, 250, 400;
//                       12 a dotted eighth; 13 a dotted eighth played 500;
//                       14 an eighth played 400; any other is the gracenote shape
//   ( )                 the notes between are the written-out movement (invisible)
//   x                   the melody note before the token, played again in the group
//   ,NN                 abbreviation symbol NN - 34 for the printed note
class BwwEmbellishmentTable {
public:
    // The table in lookup order.
    static std::span<const EmbellishmentEntry> Entries();

    // The expansion of a token (exact, case-sensitive), or nothing.
    static std::optional<std::string_view> Find(std::string_view token);

    // The steps of an expansion; nothing when it holds a character outside
    // the alphabet above.
    static std::optional<std::vector<EmbellishmentStep>> Parse(std::string_view expansion);

    // The steps of a token's expansion (parsed once), or nullptr.
    static const std::vector<EmbellishmentStep>* Steps(std::string_view token);
};

}  // namespace vantra
