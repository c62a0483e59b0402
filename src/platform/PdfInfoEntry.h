#pragma once

#include <string>
#include <string_view>

namespace vantra {

// Adds an entry such as /Author to the document information dictionary of
// a PDF that a writer without that setting produced (one classic cross
// reference table, the dictionary named by the trailer's /Info), and moves
// the table's offsets and startxref past the inserted bytes, so that the
// file stays valid. The value is written as UTF-16 text, as PDF readers
// show the title.
class PdfInfoEntry {
public:
    // Returns false, leaving pdf as it was, when the value is empty, the
    // dictionary already has the key, or the file is not laid out as
    // described (then readers would not find the entry anyway).
    static bool Add(std::string& pdf, std::string_view key, std::string_view utf8Value);
    // Overwrites the entry with spaces, so that no offset moves: a value the
    // writer sets by itself, such as the moment the file was written, is
    // then not in the file. Returns false, leaving pdf as it was, when the
    // dictionary has no such entry written as a literal string, or the file
    // is not laid out as described.
    static bool Blank(std::string& pdf, std::string_view key);
    // The value as a PDF literal string: byte order mark and UTF-16BE code
    // units in parentheses, with parentheses and backslashes escaped.
    static std::string TextString(std::string_view utf8Value);
};

}  // namespace vantra
