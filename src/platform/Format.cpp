/*
 * Formats text from printf-style templates after checking them strictly. A template is parsed into
 * literal pieces and conversions, its conversion letters must equal an allowed sequence exactly,
 * and each argument must match its conversion's kind before anything is written. Text is padded
 * and cut by UTF-8 characters here. Numbers go through snprintf under the C locale, with the
 * length modifier chosen from the argument rather than the template.
 */
#include "platform/Format.h"

#include <locale.h>

#include <cstdint>
#include <cstdio>
#include <vector>

namespace vantra {
namespace {

// The caps on width and precision keep every snprintf result within the fixed buffer in Printf.
constexpr int kMaxWidth = 1000;
constexpr int kMaxPrecision = 100;
constexpr std::string_view kFlags = "-+ #0";
// The only conversion letters accepted; anything else, including %p and %n, is refused.
constexpr std::string_view kLetters = "sdiuxXcfeg";

// One conversion of a template, validated.
struct Conversion {
    // Flags are kept in template order, repeats included, and copied as they are into the printf
    // spec.
    std::string flags;
    int width = -1;      // -1: none
    int precision = -1;  // -1: none
    char letter = 0;
    size_t offset = 0;  // of the '%' in the template, for messages
};

// A template split into literal text and conversions: piece i is literal
// text when conversionIndex is -1.
struct Piece {
    std::string literal;
    int conversionIndex = -1;
};

struct ParsedTemplate {
    std::vector<Piece> pieces;
    std::vector<Conversion> conversions;
};

bool Fail(std::string* error, std::string reason) {
    if (error) *error = std::move(reason);
    return false;
}

std::string Where(size_t offset) {
    return " at offset " + std::to_string(offset);
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsFloatLetter(char c) {
    return c == 'f' || c == 'e' || c == 'g';
}

// Reads decimal digits at pos into value, refusing anything above limit.
bool ReadNumber(std::string_view t, size_t& pos, int limit, int& value, const char* what, size_t offset,
                std::string* error) {
    // The limit is checked after each digit, so the int never grows past limit*10+9 however many
    // digits follow.
    value = 0;
    for (; pos < t.size() && IsDigit(t[pos]); ++pos) {
        value = value * 10 + (t[pos] - '0');
        if (value > limit) {
            return Fail(error, std::string(what) + " above " + std::to_string(limit) + Where(offset));
        }
    }
    return true;
}

void SkipLengthModifier(std::string_view t, size_t& pos) {
    // Accepts h, hh, l or ll and drops it; PrintfSpec later adds ll or nothing according to the
    // argument.
    for (const char m : {'h', 'l'}) {
        if (pos < t.size() && t[pos] == m) {
            ++pos;
            if (pos < t.size() && t[pos] == m) ++pos;
            return;
        }
    }
}

// Flags C leaves undefined for a letter are refused rather than guessed.
bool CheckFlagsFitLetter(const Conversion& c, std::string* error) {
    // Example: %#d, %0s and %.2c are each refused; %#x, %-5s and %05.1f pass.
    const bool alternate = c.flags.find('#') != std::string::npos;
    const bool zeroPad = c.flags.find('0') != std::string::npos;
    if (alternate && std::string_view("xXfeg").find(c.letter) == std::string_view::npos)
        return Fail(error, std::string("flag '#' does not apply to %") + c.letter + Where(c.offset));
    if (zeroPad && (c.letter == 's' || c.letter == 'c'))
        return Fail(error, std::string("flag '0' does not apply to %") + c.letter + Where(c.offset));
    if (c.precision >= 0 && c.letter == 'c')
        return Fail(error, "a precision does not apply to %c" + Where(c.offset));
    return true;
}

// Parses the conversion whose '%' is at pos; pos ends after its letter.
bool ParseConversion(std::string_view t, size_t& pos, Conversion& c, std::string* error) {
    // The order follows printf: flags, width, precision, length, letter; '*' widths and numbered
    // arguments are refused because arguments are matched purely by position.
    c.offset = pos++;
    while (pos < t.size() && kFlags.find(t[pos]) != std::string_view::npos) c.flags += t[pos++];
    if (pos < t.size() && t[pos] == '*') return Fail(error, "a '*' width is not allowed" + Where(c.offset));
    if (pos < t.size() && IsDigit(t[pos])) {
        if (!ReadNumber(t, pos, kMaxWidth, c.width, "width", c.offset, error)) return false;
        if (pos < t.size() && t[pos] == '$')
            return Fail(error, "numbered arguments are not allowed" + Where(c.offset));
    }
    if (pos < t.size() && t[pos] == '.') {
        ++pos;
        if (pos < t.size() && t[pos] == '*')
            return Fail(error, "a '*' precision is not allowed" + Where(c.offset));
        if (!ReadNumber(t, pos, kMaxPrecision, c.precision, "precision", c.offset, error)) return false;
    }
    SkipLengthModifier(t, pos);
    // Example: a template ending in "%5." reaches here with nothing left after the empty precision
    // and is refused.
    if (pos >= t.size()) return Fail(error, "the template ends inside a conversion" + Where(c.offset));
    c.letter = t[pos++];
    if (kLetters.find(c.letter) == std::string_view::npos)
        return Fail(error, std::string("conversion %") + c.letter + " is not supported" + Where(c.offset));
    return CheckFlagsFitLetter(c, error);
}

bool ParseTemplate(std::string_view t, ParsedTemplate& parsed, std::string* error) {
    std::string literal;
    size_t pos = 0;
    while (pos < t.size()) {
        if (t[pos] != '%') {
            literal += t[pos++];
        } else if (pos + 1 < t.size() && t[pos + 1] == '%') {
            literal += '%';
            pos += 2;
        } else {
            Conversion c;
            if (!ParseConversion(t, pos, c, error)) return false;
            // The literal before each conversion is pushed even when empty: "%d%%" gives the
            // pieces "", conversion 0 and "%".
            parsed.pieces.push_back({std::move(literal), -1});
            literal.clear();
            parsed.pieces.push_back({{}, static_cast<int>(parsed.conversions.size())});
            parsed.conversions.push_back(std::move(c));
        }
    }
    parsed.pieces.push_back({std::move(literal), -1});
    return true;
}

std::string Letters(const std::vector<Conversion>& conversions) {
    std::string letters;
    for (const auto& c : conversions) letters += c.letter;
    return letters;
}

bool CheckSequence(const ParsedTemplate& parsed, std::string_view allowed, std::string* error) {
    const std::string letters = Letters(parsed.conversions);
    // The letters must match in order and count: allowed "ds" accepts "%d of %s" but not "%s of
    // %d" or "%d".
    if (letters == allowed) return true;
    return Fail(error, "the template's conversions \"" + letters + "\" are not the allowed \"" +
                           std::string(allowed) + "\"");
}

bool CheckArgument(const Conversion& c, const FormatArg& arg, size_t index, std::string* error) {
    const std::string which = "argument " + std::to_string(index + 1) + " for %" + c.letter;
    // %s takes only text; %f, %e and %g take a double or an integer; every other letter needs an
    // integer, and %c one from 0 to 255.
    if (c.letter == 's') return arg.String() ? true : Fail(error, which + " is not text");
    if (IsFloatLetter(c.letter))
        return (arg.Double() || arg.Int()) ? true : Fail(error, which + " is not a number");
    if (!arg.Int()) return Fail(error, which + " is not an integer");
    if (c.letter == 'c' && (*arg.Int() < 0 || *arg.Int() > 255))
        return Fail(error, which + " is outside 0 to 255");
    return true;
}

bool CheckArguments(const ParsedTemplate& parsed, std::initializer_list<FormatArg> args, std::string* error) {
    if (args.size() != parsed.conversions.size()) {
        return Fail(error, std::string(args.size() < parsed.conversions.size() ? "too few" : "too many") +
                               " arguments: " + std::to_string(args.size()) + " for " +
                               std::to_string(parsed.conversions.size()) + " conversions");
    }
    size_t i = 0;
    for (const FormatArg& arg : args) {
        if (!CheckArgument(parsed.conversions[i], arg, i, error)) return false;
        ++i;
    }
    return true;
}

// The C locale for number output, made once and shared by every thread.
locale_t CLocale() {
    // Made on the first call and never freed; if newlocale fails it stays null, and ScopedCLocale
    // then leaves the thread's locale as it is.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

// Switches this thread to the C locale while numbers are written.
class ScopedCLocale {
public:
    // uselocale changes only the calling thread and returns its previous locale, which the
    // destructor puts back.
    ScopedCLocale() : m_previous(CLocale() ? uselocale(CLocale()) : nullptr) {}
    ~ScopedCLocale() {
        if (m_previous) uselocale(m_previous);
    }
    ScopedCLocale(const ScopedCLocale&) = delete;
    ScopedCLocale& operator=(const ScopedCLocale&) = delete;

private:
    locale_t m_previous;
};

// The printf spec of a validated conversion, with the given length modifier.
std::string PrintfSpec(const Conversion& c, std::string_view length) {
    // Example: flags "-", width 8, precision 2, letter f and no length give "%-8.2f"; letter d
    // with "ll" gives "%-8.2lld".
    std::string spec(1, '%');
    spec += c.flags;
    if (c.width >= 0) spec += std::to_string(c.width);
    if (c.precision >= 0) {
        spec += '.';
        spec += std::to_string(c.precision);
    }
    spec += length;
    spec += c.letter;
    return spec;
}

template <typename T>
std::string Printf(const std::string& spec, T value) {
    // Width and precision are bounded, so this buffer holds every result;
    // a larger one is still honoured should the C library ever need it.
    std::string out(kMaxWidth + kMaxPrecision + 400, '\0');
    ScopedCLocale cLocale;
    int n = std::snprintf(out.data(), out.size(), spec.c_str(), value);
    if (n < 0) return {};
    // snprintf returns the length it needed; when that does not fit, the buffer is grown to it
    // plus the terminator and written again.
    if (static_cast<size_t>(n) >= out.size()) {
        out.resize(static_cast<size_t>(n) + 1);
        n = std::snprintf(out.data(), out.size(), spec.c_str(), value);
    }
    // The resize drops the terminator and the unused tail.
    out.resize(static_cast<size_t>(n));
    return out;
}

size_t CountUtf8Characters(std::string_view s) {
    size_t n = 0;
    for (char ch : s) {
        // Counts every byte that is not a continuation byte (10xxxxxx), so a two-byte é counts
        // once.
        if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80) ++n;
    }
    return n;
}

// The first `count` UTF-8 characters of s.
std::string_view FirstCharacters(std::string_view s, size_t count) {
    size_t seen = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        // The cut falls where character number count (from 0) starts: with count 2, "aéb" is cut
        // before b, at byte 3, leaving "aé".
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80 && seen++ == count) return s.substr(0, i);
    }
    return s;
}

std::string FormatText(const Conversion& c, std::string_view text) {
    if (c.precision >= 0) text = FirstCharacters(text, static_cast<size_t>(c.precision));
    const size_t length = CountUtf8Characters(text);
    // Padding counts characters, not bytes: "é" with %3s gets two spaces.
    const size_t pad = c.width > 0 && static_cast<size_t>(c.width) > length ? c.width - length : 0;
    const bool left = c.flags.find('-') != std::string::npos;
    std::string out;
    if (!left) out.append(pad, ' ');
    out.append(text);
    if (left) out.append(pad, ' ');
    return out;
}

std::string FormatInteger(const Conversion& c, std::int64_t v) {
    if (c.letter == 'd' || c.letter == 'i') return Printf(PrintfSpec(c, "ll"), static_cast<long long>(v));
    // A %c argument was checked to be 0 to 255, so it fits an int.
    if (c.letter == 'c') return Printf(PrintfSpec(c, ""), static_cast<int>(v));
    // A negative value that fits 32 bits shows as the 32-bit unsigned value,
    // as the program's templates were written for 32-bit integers.
    const bool fits32 = v >= INT32_MIN && v <= INT32_MAX;
    // Example: -1 with %u prints 4294967295 and with %x ffffffff; -5000000000 falls outside 32
    // bits and prints its 64-bit two's-complement form.
    const unsigned long long u = fits32 ? static_cast<std::uint32_t>(v) : static_cast<unsigned long long>(v);
    return Printf(PrintfSpec(c, "ll"), u);
}

std::string FormatOne(const Conversion& c, const FormatArg& arg) {
    // Validation has already matched the kinds, so text reaches here only for %s, and an integer
    // given to %f, %e or %g is widened to double.
    if (const std::string* s = arg.String()) return FormatText(c, *s);
    if (IsFloatLetter(c.letter)) {
        const double v = arg.Double() ? *arg.Double() : static_cast<double>(*arg.Int());
        return Printf(PrintfSpec(c, ""), v);
    }
    return FormatInteger(c, *arg.Int());
}

bool Validate(std::string_view templ, std::string_view allowed, ParsedTemplate& parsed, std::string* error) {
    return ParseTemplate(templ, parsed, error) && CheckSequence(parsed, allowed, error);
}

}  // namespace

std::optional<std::string> SafeFormat(std::string_view templ, std::initializer_list<FormatArg> args,
                                      std::string_view allowedConversions, std::string* error) {
    ParsedTemplate parsed;
    // Nothing is written unless the template and every argument pass, so a failure returns nullopt
    // with only the error set.
    if (!Validate(templ, allowedConversions, parsed, error) || !CheckArguments(parsed, args, error))
        return std::nullopt;
    std::string out;
    const FormatArg* argList = args.begin();
    for (const Piece& piece : parsed.pieces) {
        if (piece.conversionIndex < 0) {
            out += piece.literal;
        } else {
            // A conversion's index is its position both in conversions and in args, since
            // CheckArguments matched them one to one.
            out += FormatOne(parsed.conversions[piece.conversionIndex], argList[piece.conversionIndex]);
        }
    }
    return out;
}

bool IsFormatTemplateAllowed(std::string_view templ, std::string_view allowedConversions,
                             std::string* error) {
    ParsedTemplate parsed;
    // Checks the template alone, without arguments, using the same parse and sequence check as
    // SafeFormat.
    return Validate(templ, allowedConversions, parsed, error);
}

}  // namespace vantra
