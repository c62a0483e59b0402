#pragma once

#include "collection/CollectionLayout.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vantra {

// What a collection file holds: the table layout and the plain lines (UTF-8).
struct CollectionFileContents {
    CollectionLayout m_layout;
    std::vector<std::string> m_lines;
    // False when the file carried no layout section this program knows (an
    // older table state, or none at all): m_layout then holds the defaults
    // with the filter flag as found.
    bool m_layoutKnown = false;
};

// The byte layout of collection files and of transfer data (clipboard and
// drag): an optional layout section, then lines ending in CR LF, then one
// 0x00 byte. Bytes are Windows-1252; text in memory is UTF-8. Files are
// written gzip-compressed and read compressed or plain.
class CollectionFile {
public:
    // The stream of a collection file (uncompressed).
    static std::string Encode(const CollectionLayout& layout, const std::vector<std::string>& lines);

    // Transfer data: the lines without a layout section.
    static std::string EncodeTransfer(const std::vector<std::string>& lines);

    // Reads a stream; throws CollectionFileError when it is damaged or is not
    // a collection at all.
    static CollectionFileContents Decode(std::string_view bytes);
    static std::vector<std::string> DecodeTransfer(std::string_view bytes);

    // Whole-file reading (gzip or plain) and writing (gzip, replacing the old
    // file only when the new one is complete). Throw FileError, ArchiveError
    // or CollectionFileError.
    static CollectionFileContents Read(const std::filesystem::path& path);
    static void Write(const std::filesystem::path& path, const CollectionLayout& layout,
                      const std::vector<std::string>& lines);

    // Marks the section of this program's own layout, after the filter flag.
    static constexpr std::string_view kLayoutTag = "VCLS";
};

}  // namespace vantra
