#pragma once

#include <filesystem>
#include <string_view>

#include "platform/AtomicFile.h"

namespace vantra {

// A PDF file that a printer writes by its name (the toolkit's PDF printer,
// which takes a file name and says nothing when a write fails), saved as
// every other file is: the printer writes a temporary file beside the one
// chosen, which replaces it only when the whole PDF is there. A printer
// that ran out of room leaves a PDF cut off somewhere; that one is refused
// and the file that was there stays as it was.
class PrintedPdfFile {
public:
    // Makes the temporary file; throws FileError (a write-protected file,
    // a folder that cannot be written) naming the file chosen.
    explicit PrintedPdfFile(std::filesystem::path target);

    // Where the printer is to write.
    const std::filesystem::path& WritePath() const { return m_file.TempPath(); }

    // The printer has finished: a whole PDF replaces the file chosen. Throws
    // FileError naming the file chosen with the likely cause (the disk
    // full, the file-size limit) when the PDF is not whole or cannot be put
    // in place; the temporary is removed then.
    void Commit();

    // Whether pdf is a whole file as the toolkit writes it: one classic
    // cross reference table, found by the startxref before the closing
    // %%EOF, each object it lists starting where it says.
    static bool IsWhole(std::string_view pdf);

private:
    AtomicFile m_file;
};

}  // namespace vantra
