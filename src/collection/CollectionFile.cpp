#include "collection/CollectionFile.h"

#include "collection/ByteReader.h"
#include "collection/ByteWriter.h"
#include "collection/CollectionFileError.h"
#include "platform/GzipFile.h"
#include "platform/Text.h"
#include "platform/Windows1252.h"

#include <algorithm>

namespace vantra {

namespace {

// A plain line always holds eight TABs; a run of text with six or more is
// taken as the first line after a table state this program does not know.
constexpr long kFirstLineMinTabs = 6;

bool IsTextByte(char c) {
    const auto b = static_cast<unsigned char>(c);
    return b >= 0x20 || c == '\t';
}

bool EndsLine(std::string_view bytes, size_t pos) {
    return pos < bytes.size() &&
           (bytes[pos] == '\n' || (bytes[pos] == '\r' && pos + 1 < bytes.size() && bytes[pos + 1] == '\n'));
}

// Where the lines begin behind a table state of unknown form: the first run
// of text bytes that ends a line and holds enough TABs to be a row. No such
// run: the collection has no rows.
size_t FindFirstLine(std::string_view bytes, size_t from) {
    size_t start = from;
    while (start < bytes.size()) {
        size_t end = start;
        while (end < bytes.size() && IsTextByte(bytes[end])) ++end;
        if (EndsLine(bytes, end) &&
            std::count(bytes.begin() + static_cast<long>(start), bytes.begin() + static_cast<long>(end),
                       '\t') >= kFirstLineMinTabs)
            return start;
        start = end + 1;
    }
    return bytes.size();
}

std::string_view NextLine(std::string_view bytes, size_t& pos) {
    const size_t lf = bytes.find('\n', pos);
    const size_t end = lf == std::string_view::npos ? bytes.size() : lf;
    std::string_view line = bytes.substr(pos, end - pos);
    pos = lf == std::string_view::npos ? bytes.size() : lf + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

// Lines up to the end of the data, the first empty line or the 0x00 end mark.
std::vector<std::string> ReadLines(std::string_view bytes) {
    std::vector<std::string> lines;
    size_t pos = 0;
    while (pos < bytes.size()) {
        const std::string_view line = NextLine(bytes, pos);
        if (line.empty() || line[0] == '\0') break;
        if (!std::all_of(line.begin(), line.end(), IsTextByte))
            throw CollectionFileError(
                "The file is not a collection file, or it is damaged: "
                "a line holds control characters.");
        lines.push_back(Windows1252::ToUtf8(line));
    }
    return lines;
}

void WriteLines(ByteWriter& out, const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
        out.Bytes(Windows1252::FromUtf8(text::Remove(text::Remove(line, '\r'), '\n')));
        out.Bytes("\r\n");
    }
    out.U8(0);
}

bool StartsWithFilterFlag(std::string_view bytes) {
    if (bytes.size() < 4) return false;
    const uint32_t flag = ByteReader(bytes).U32();
    return flag == 0 || flag == 1;
}

// Reads this program's layout section at the reader's position (just after
// the tag) and returns where the lines begin.
size_t ReadOwnLayout(std::string_view bytes, ByteReader& in, CollectionFileContents& contents) {
    const uint16_t version = in.U16();
    const uint32_t size = in.U32();
    const bool filterShown = contents.m_layout.m_filterShown;
    contents.m_layout = CollectionLayout::DecodeSection(in.Bytes(size), version);
    contents.m_layout.m_filterShown = filterShown;
    contents.m_layoutKnown = true;
    return bytes.size() - in.Remaining();
}

size_t ReadLayoutBlock(std::string_view bytes, CollectionFileContents& contents) {
    if (!StartsWithFilterFlag(bytes)) return 0;  // no table state at all: the lines start at once
    ByteReader in(bytes);
    contents.m_layout.m_filterShown = in.U32() == 1;
    if (bytes.substr(4, CollectionFile::kLayoutTag.size()) != CollectionFile::kLayoutTag)
        return FindFirstLine(bytes, 4);
    in.Bytes(CollectionFile::kLayoutTag.size());
    return ReadOwnLayout(bytes, in, contents);
}

}  // namespace

std::string CollectionFile::Encode(const CollectionLayout& layout, const std::vector<std::string>& lines) {
    ByteWriter out;
    out.U32(layout.m_filterShown ? 1 : 0);
    out.Bytes(kLayoutTag);
    const std::string section = layout.EncodeSection();
    out.U16(CollectionLayout::kVersion);
    out.U32(static_cast<uint32_t>(section.size()));
    out.Bytes(section);
    WriteLines(out, lines);
    return out.Result();
}

std::string CollectionFile::EncodeTransfer(const std::vector<std::string>& lines) {
    ByteWriter out;
    WriteLines(out, lines);
    return out.Result();
}

CollectionFileContents CollectionFile::Decode(std::string_view bytes) {
    CollectionFileContents contents;
    contents.m_layout = CollectionLayout::Default();
    const size_t linesStart = ReadLayoutBlock(bytes, contents);
    contents.m_lines = ReadLines(bytes.substr(linesStart));
    return contents;
}

std::vector<std::string> CollectionFile::DecodeTransfer(std::string_view bytes) {
    return ReadLines(bytes);
}

CollectionFileContents CollectionFile::Read(const std::filesystem::path& path) {
    return Decode(GzipFile::ReadAll(path));
}

void CollectionFile::Write(const std::filesystem::path& path, const CollectionLayout& layout,
                           const std::vector<std::string>& lines) {
    GzipFile::WriteAllAtomically(path, Encode(layout, lines));
}

}  // namespace vantra
