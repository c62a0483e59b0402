/*
 * Decodes and encodes UTF-8 through one checking step, DecodeAt, which both Decode and IsValid
 * use, so the two accept exactly the same sequences. Decode replaces each byte that starts no
 * well-formed sequence with U+FFFD and moves on by one byte. Append writes one to four bytes and
 * substitutes U+FFFD for values it cannot encode.
 */
#include "platform/Utf8.h"

namespace vantra {
namespace {

// The length of the sequence a lead byte starts and the bits it carries;
// 0 for a byte that cannot start one.
int SequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    // Lead bytes 0xC0 and 0xC1 are excluded because they could only start overlong two-byte forms;
    // bytes above 0xF4 could only start values past U+10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

bool Valid(char32_t cp, int length) {
    static constexpr char32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
    // The per-length minimum rejects overlong forms the lead byte does not catch, such as E0 80 80
    // for U+0000. Surrogates are never valid code points.
    if (cp < kMinimum[length] || cp > 0x10FFFF) return false;
    return cp < 0xD800 || cp > 0xDFFF;
}

// The length of the well-formed sequence at text[i], its code point in cp;
// 0 when none starts there.
int DecodeAt(std::string_view text, size_t i, char32_t& cp) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const int length = SequenceLength(lead);
    // The length is checked before any continuation byte is read, so a sequence cut off at the end
    // is rejected without reading past it.
    if (length == 0 || i + length > text.size()) return 0;
    // 0x7F >> length keeps the lead byte's payload bits: 0x1F for length 2, 0x0F for 3 and 0x07
    // for 4.
    cp = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (next & 0x3F);
    }
    return Valid(cp, length) ? length : 0;
}

}  // namespace

std::u32string Utf8::Decode(std::string_view utf8) {
    std::u32string out;
    out.reserve(utf8.size());
    size_t i = 0;
    while (i < utf8.size()) {
        char32_t cp = 0;
        const int length = DecodeAt(utf8, i, cp);
        if (length == 0) {
            out.push_back(kReplacement);
            // Advancing by one byte lets the next byte start afresh: C3 41 decodes as U+FFFD
            // followed by 'A'.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += length;
    }
    return out;
}

bool Utf8::IsValid(std::string_view bytes) {
    size_t i = 0;
    while (i < bytes.size()) {
        char32_t cp = 0;
        const int length = DecodeAt(bytes, i, cp);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

void Utf8::Append(std::string& out, char32_t cp) {
    // Surrogates and values above U+10FFFF become U+FFFD, so the output is always well-formed.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::string Utf8::Encode(std::u32string_view codePoints) {
    std::string out;
    for (char32_t cp : codePoints) Append(out, cp);
    return out;
}

}  // namespace vantra
