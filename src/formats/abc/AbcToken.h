#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vantra {

// One length suffix after a note letter.
struct AbcLengthSuffix {
    enum class Kind { Divide, Multiply, Broken, PlayLength };
    Kind kind = Kind::Multiply;
    int value = 0;       // divisor, factor or play length
    std::string broken;  // ">", ">>", "<" or "<<"
};

// What an ending opening ("[1", "[[2", "[1A;2B", "[P:AB]", ...) says.
struct AbcEndingOpening {
    uint32_t word = 0x800;       // the mark word collected, 0x800 = in use
    bool secondGroup = false;    // a further "[": the high half
    bool closesAtOnce = false;   // ended by "[P:...]" or by a note letter: no ending stays open
    bool resetsVersion = false;  // "[P:" seen: later capital letters are notes
    bool hasAnnotation = false;
    std::string annotation;
};

// A piece of an ABC music line. Lines are split into tokens by AbcLexer
// and read by AbcParser, which never looks at the characters again.
struct AbcToken {
    enum class Kind {
        Blank,         // ends a beam group; starts a pending bar
        StaffEnd,      // end of the line (or "*"): the staff is complete
        Continuation,  // "\" or a closing "!" at the end: the next line goes on
        Decoration,    // "!name!": text is the name with its opening "!"
        Text,          // a quoted text: text without the quotes
        Tuplet,        // "(p:q:r"
        Tie,           // "-"
        GraceOpen,
        GraceClose,
        Note,          // letter A-G, a-g, y or z with its suffixes
        BarLine,       // value: the bar type, -1 for "|" (type unchanged)
        PlayLength,    // "[I:n]" not directly after a note
        InlineOpen,    // "[I:" without a number
        EndingOpen,
        Close,         // "]"
        Mark,          // "[r:mark n]": the mark word of the next main note
        GraceShape,    // "[r:shape n]": the shape of the next gracenote
    };
    Kind kind = Kind::Blank;
    int column = 0;  // 0-based position in the line
    std::string text;
    char letter = 0;
    int pitch = 0;  // for a note: the pitch index, 21 rest, 0xFF symbol
    int accidental = -1;  // for a note: written "^" 1, "=" 2, "_" 3; -1 none
    int value = 0;
    uint32_t mark = 0;  // for a mark remark: the word
    int p = 0, q = 0, r = 0;  // tuplet counts as written, 0 when missing
    bool atLineEnd = false;   // nothing but the end of the line follows
    bool annotation = false;  // for a text: a note's annotation, whatever it starts with
    // For "]": a blank before or after it, the character after the run
    // of "]", and whether an ending opens within the next four characters.
    bool blankBefore = false;
    bool blankAfter = false;
    char following = 0;
    bool endingOpensSoon = false;
    std::vector<AbcLengthSuffix> suffixes;
    AbcEndingOpening ending;
};

}  // namespace vantra
