/*
 * Edits a PDF held whole in a string without rewriting it. FindInfo locates the trailer's /Info
 * object, its dictionary and the cross reference table startxref points to. Add inserts an entry
 * just after the dictionary's "<<" and then shifts every later table offset and the startxref
 * number by the inserted length; it works on a copy and assigns it only at the end, so any failure
 * leaves the input untouched. Blank instead overwrites an entry with exactly as many spaces, so no
 * offset changes.
 */
#include "platform/PdfInfoEntry.h"

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "platform/Utf8.h"

namespace vantra {

namespace {

// An entry is a ten-digit offset, a space, a five-digit generation, a space, the type letter
// (index 17) and two end-of-line bytes.
constexpr size_t kEntrySize = 20;   // "oooooooooo ggggg n \n"
constexpr size_t kOffsetDigits = 10;

// The number after word in the file's last part (the trailer and startxref).
std::optional<long long> NumberAfter(const std::string& pdf, std::string_view word, size_t& at) {
    // rfind takes the last occurrence, which is where the trailer and startxref lie; strtoll skips
    // the whitespace after word.
    at = pdf.rfind(word);
    if (at == std::string::npos) return std::nullopt;
    const char* start = pdf.c_str() + at + word.size();
    char* end = nullptr;
    const long long value = std::strtoll(start, &end, 10);
    if (end == start || value < 0) return std::nullopt;
    return value;
}

void AppendByte(std::string& out, unsigned char byte) {
    if (byte == '(' || byte == ')' || byte == '\\') out += '\\';
    out += static_cast<char>(byte);
}

void AppendUnit(std::string& out, char16_t unit) {
    // High byte first, as UTF-16BE needs: 0xFEFF gives the bytes FE FF.
    AppendByte(out, static_cast<unsigned char>(unit >> 8));
    AppendByte(out, static_cast<unsigned char>(unit & 0xFF));
}

// Adds delta to every in-use offset of the cross reference table at xref
// that lies after position; false when the table is not one the writer
// would make.
bool MoveOffsets(std::string& pdf, size_t xref, size_t position, long long delta) {
    // Skips the "xref" line; the next line holds the subsection's first object number and its
    // entry count, and only this one subsection is read.
    size_t at = pdf.find('\n', xref);
    if (at == std::string::npos) return false;
    char* end = nullptr;
    // The first object number is parsed only to reach the count after it.
    std::strtoll(pdf.c_str() + at + 1, &end, 10);
    const long long count = std::strtoll(end, &end, 10);
    if (count <= 0 || (*end != ' ' && *end != '\n' && *end != '\r')) return false;
    size_t entry = pdf.find('\n', static_cast<size_t>(end - pdf.c_str()));
    if (entry == std::string::npos) return false;
    ++entry;
    for (long long i = 0; i < count; ++i, entry += kEntrySize) {
        // Fails on a truncated table or an entry without a space after its ten offset digits.
        if (entry + kEntrySize > pdf.size() || pdf[entry + kOffsetDigits] != ' ') return false;
        // Free entries ('f') hold no file offset and are left alone.
        if (pdf[entry + 17] != 'n') continue;
        const long long offset = std::strtoll(pdf.substr(entry, kOffsetDigits).c_str(), nullptr, 10);
        // Objects before the insertion point, including the /Info object whose dictionary is
        // widened, do not move.
        if (offset <= static_cast<long long>(position)) continue;
        char digits[kOffsetDigits + 1];
        // The zero-padded ten-digit form keeps every entry 20 bytes long, so the table layout
        // stays as it was.
        std::snprintf(digits, sizeof digits, "%010lld", offset + delta);
        pdf.replace(entry, kOffsetDigits, digits);
    }
    return true;
}

// Where the information dictionary lies: its "<<" and ">>", the cross
// reference table and the number startxref gives.
struct InfoDictionary {
    size_t open = 0;
    size_t close = 0;
    size_t xref = 0;
    long long start = 0;
};

std::optional<InfoDictionary> FindInfo(const std::string& pdf) {
    size_t infoAt = 0, startAt = 0;
    const auto info = NumberAfter(pdf, "/Info ", infoAt);
    const auto start = NumberAfter(pdf, "startxref", startAt);
    // startxref must point inside the file, and at "xref" (checked next), or the table is not a
    // classic one.
    if (!info || !start || *start >= static_cast<long long>(pdf.size())) return std::nullopt;
    const size_t xref = static_cast<size_t>(*start);
    if (pdf.compare(xref, 4, "xref") != 0) return std::nullopt;
    // The leading newline keeps object 1 from matching inside "11 0 obj".
    const std::string object = "\n" + std::to_string(*info) + " 0 obj";
    const size_t objectAt = pdf.find(object);
    if (objectAt == std::string::npos || objectAt > xref) return std::nullopt;
    const size_t open = pdf.find("<<", objectAt + object.size());
    const size_t close = pdf.find(">>", objectAt + object.size());
    // The first "<<" and ">>" after the object header must come in that order and both before the
    // table.
    if (open == std::string::npos || close == std::string::npos || close < open || close > xref) return std::nullopt;
    return InfoDictionary{open, close, xref, *start};
}


}  // namespace

std::string PdfInfoEntry::TextString(std::string_view utf8Value) {
    std::string out = "(";
    // The byte order mark marks the literal string as UTF-16BE text rather than PDFDocEncoding.
    AppendUnit(out, 0xFEFF);
    for (char32_t cp : Utf8::Decode(utf8Value)) {
        // Code points above U+FFFF become a surrogate pair: U+1F3B5 gives v = 0xF3B5, high unit
        // 0xD83C and low unit 0xDFB5.
        if (cp >= 0x10000) {
            const char32_t v = cp - 0x10000;
            AppendUnit(out, static_cast<char16_t>(0xD800 + (v >> 10)));
            AppendUnit(out, static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
        } else {
            AppendUnit(out, static_cast<char16_t>(cp));
        }
    }
    return out + ")";
}

bool PdfInfoEntry::Add(std::string& pdf, std::string_view key, std::string_view utf8Value) {
    if (utf8Value.empty() || key.empty()) return false;
    const std::optional<InfoDictionary> info = FindInfo(pdf);
    if (!info) return false;
    const std::string name = "/" + std::string(key);
    // The key counts as present only as "/Key " within the dictionary's own bytes.
    if (pdf.substr(info->open, info->close - info->open).find(name + " ") != std::string::npos) return false;
    const size_t position = info->open + 2;
    const std::string entry = "\n" + name + " " + TextString(utf8Value);
    std::string changed = pdf;
    // Offsets are moved before the insertion, while they still match the unchanged copy.
    if (!MoveOffsets(changed, info->xref, position, static_cast<long long>(entry.size()))) return false;
    changed.insert(position, entry);
    // Nine is the length of "startxref"; the number after it is rewritten: 1200 with a 40-byte
    // entry becomes 1240, since the table lies after the dictionary.
    const size_t startDigits = changed.rfind("startxref") + 9;
    const size_t digitsEnd = changed.find_first_not_of("\r\n ", startDigits);
    size_t numberEnd = digitsEnd;
    while (numberEnd < changed.size() && changed[numberEnd] >= '0' && changed[numberEnd] <= '9') ++numberEnd;
    changed.replace(digitsEnd, numberEnd - digitsEnd, std::to_string(info->start + static_cast<long long>(entry.size())));
    pdf = std::move(changed);
    return true;
}

bool PdfInfoEntry::Blank(std::string& pdf, std::string_view key) {
    if (key.empty()) return false;
    const std::optional<InfoDictionary> info = FindInfo(pdf);
    if (!info) return false;
    const std::string name = "/" + std::string(key) + " (";
    // The search starts at the dictionary's "<<" and the entry must begin before its ">>".
    const size_t at = pdf.find(name, info->open);
    if (at == std::string::npos || at > info->close) return false;
    // The literal string's end: its first ")" not escaped (a date or a
    // toolkit's text holds no nested parentheses).
    size_t end = at + name.size();
    while (end < info->close && pdf[end] != ')') end += pdf[end] == '\\' ? 2 : 1;
    // Reaching ">>" without an unescaped ")" means the value is no literal string ending inside
    // the dictionary.
    if (end >= info->close) return false;
    // Same length in and out: the key, its value and both parentheses all become spaces.
    pdf.replace(at, end + 1 - at, end + 1 - at, ' ');
    return true;
}

}  // namespace vantra
