#pragma once

#include <string>

namespace vantra {

// The shorthand characters of BGP files that stand for gracenote groups.
class BgpShorthand {
public:
    static bool IsShorthand(char c);

    // The text "%(" + gracenote letters + ")%" a shorthand stands for, chosen
    // by the character after it (`next`), the letter of the last melody note
    // (`previousLetter`, 0 after a gracenote) and the pitch byte of the last
    // note made (`previousPitch`, -1 before any). Empty when the shorthand
    // gives no gracenotes there.
    static std::string Expand(char c, char next, char previousLetter, int previousPitch);

private:
    static std::string DoublingPair(char next);
    static std::string Doubling(char next);
    static std::string Strike(char next, char previousLetter);
    static std::string Grip(char next);
};

}  // namespace vantra
