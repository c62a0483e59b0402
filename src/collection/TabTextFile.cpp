/*
 * Converts between lines and the bytes of a tab-delimited text file. Encode and Write produce
 * UTF-8 with one LF per line; Decode and Read skip a byte-order mark, accept UTF-8 or Windows-1252
 * and any of three line-end styles. IsValidUtf8 decides which decoding Decode uses.
 */
#include "collection/TabTextFile.h"

#include "platform/AtomicFile.h"
#include "platform/ReadFile.h"
#include "platform/Text.h"
#include "platform/Windows1252.h"

namespace vantra {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Length of the UTF-8 sequence a lead byte starts, 0 for a byte that cannot
// lead one.
size_t SequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    // 0xC0, 0xC1, continuation bytes and 0xF5 and above cannot start a sequence.
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

bool IsContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

std::string_view WithoutByteOrderMark(std::string_view bytes) {
    if (bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark) bytes.remove_prefix(kByteOrderMark.size());
    return bytes;
}

}  // namespace

bool TabTextFile::IsValidUtf8(std::string_view bytes) {
    for (size_t i = 0; i < bytes.size();) {
        const size_t n = SequenceLength(static_cast<unsigned char>(bytes[i]));
        // A sequence cut off by the end also fails; for "Caf\xE9\t" the lead 0xE9 asks for two
        // continuation bytes and the tab is not one, so the text is read as Windows-1252.
        if (n == 0 || i + n > bytes.size()) return false;
        for (size_t k = 1; k < n; ++k)
            if (!IsContinuation(bytes[i + k])) return false;
        i += n;
    }
    return true;
}

std::string TabTextFile::Encode(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines) {
        // Line breaks inside a line are removed so each line gives one text line; an empty line
        // becomes a bare LF, which Decode drops.
        bytes += text::Remove(text::Remove(line, '\r'), '\n');
        bytes += '\n';
    }
    return bytes;
}

std::vector<std::string> TabTextFile::Decode(std::string_view bytes) {
    bytes = WithoutByteOrderMark(bytes);
    const std::string utf8 = IsValidUtf8(bytes) ? std::string(bytes) : Windows1252::ToUtf8(bytes);
    // CR LF is replaced first so it counts as one break, not two.
    const std::string unified = text::Replace(text::Replace(utf8, "\r\n", "\n"), "\r", "\n");
    std::vector<std::string> lines;
    for (std::string& line : text::Split(unified, '\n'))
        if (!line.empty()) lines.push_back(std::move(line));
    return lines;
}

std::vector<std::string> TabTextFile::Read(const std::filesystem::path& path) {
    return Decode(ReadWholeFile(path));
}

void TabTextFile::Write(const std::filesystem::path& path, const std::vector<std::string>& lines) {
    WriteFileAtomically(path, Encode(lines));
}

}  // namespace vantra
