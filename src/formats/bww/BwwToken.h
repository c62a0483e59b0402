#pragma once

#include <string>

namespace vantra {

enum class BwwTokenKind {
    Word,    // a run of characters between blanks or tabs
    Quoted,  // a double-quoted text, with its definition when ",(" follows it
};

// One token of a music line of a BWW or BMW file.
struct BwwToken {
    BwwTokenKind kind = BwwTokenKind::Word;
    std::string text;  // the word, or the text between the quotes
    int line = 0;      // 1-based line of the file
    int column = 0;    // 1-based column of the first character
    size_t end = 0;    // offset in the line just after the token
    bool lastOnLine = false;
    // Quoted texts only.
    bool closed = false;         // the closing quote was found
    bool hasDefinition = false;  // ",(" followed the closing quote, and a ")" later
    std::string definition;      // the fields between "(" and ")" ("I,L,0,0,...")
    char alignLetter = '\0';     // the character five places after the closing quote

    bool operator==(const BwwToken&) const = default;
};

}  // namespace vantra
