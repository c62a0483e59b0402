#pragma once

#include <string>
#include <string_view>

namespace vantra {

// The text of an ABC string in double quotes (a note's annotation or chord
// text), both ways.
//
// ABC escapes a backslash as "\\", a percent sign, which would start a
// comment, as "\%", and any character as "\u" and four hex digits; it has
// no form for a double quote inside a string that both abcm2ps and
// abc2midi take: abcm2ps reads "\"o" as an o umlaut and abc2midi splits
// "&quot;" at its semicolon. So the writer gives other programs
// typographic quotes for the text's straight ones, and a remark before
// the string tells this program's reader to make them straight again.
class AbcTextString {
public:
    // The text in double quotes, as abcm2ps and abc2midi both read it: a
    // backslash doubled, a percent sign as "\u0025" (abc2midi takes "\%"
    // for a comment too), straight quotes as typographic ones (opening
    // before a character other than a blank where no letter or digit
    // stands before, closing elsewhere) and, in a text that has straight
    // quotes, its own typographic quotes as "\u201c" and "\u201d". A text
    // that ends with a backslash (and blanks) gets one blank more, for
    // abc2midi reads a backslash right before the closing quote as an
    // escaped quote.
    //
    // Within a remark, which other programs pass over, a straight quote
    // goes out as "\"" and needs no remark.
    static std::string Quoted(std::string_view text, bool inRemark);

    // Whether Quoted writes typographic quotes for straight ones in the text.
    static bool ChangesQuotes(std::string_view text);

    // Where the string that opens at the quote at ends: the index of its
    // closing quote, past escaped characters ("\"", "\\"), or the line's
    // size when it is not closed.
    static size_t ClosingQuote(std::string_view line, size_t at);

    // The text of a string's inside, written by this program or another:
    // "\\", "\"", "\%", "\&" and "\u"/"\U" with four or eight hex digits
    // made plain (other backslash sequences kept as written), the blank
    // Quoted adds after a closing backslash taken off, and with
    // straightQuotes (the remark read before the string) typographic double
    // quotes made straight.
    static std::string Text(std::string_view inside, bool straightQuotes);
};

}  // namespace vantra
