#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "formats/abc/AbcExportState.h"
#include "formats/abc/AbcWriterOptions.h"

namespace vantra {

class CStaff;
class CVantraDoc;

// Writes a score as ABC text: each title staff with a title starts a tune,
// the pipe staffs after it are its music (one music line or more each), text
// staffs become "I:" lines; drum and other staffs are left out. Lines end
// with CR LF; the text is UTF-8.
class AbcWriter {
public:
    AbcWriter(const CVantraDoc& doc, AbcWriterOptions options);

    std::string Write();

    static std::string WriteDocument(const CVantraDoc& doc, const AbcWriterOptions& options) {
        return AbcWriter(doc, options).Write();
    }

    // Writes the document to path through a temporary file that replaces the
    // old one only when complete, then clears the document's modified flag.
    // Throws FileError (the old file unharmed, the flag unchanged).
    static void SaveFile(CVantraDoc& doc, const std::filesystem::path& path, const AbcWriterOptions& options);

    // A heading text as one line of plain text ("<br>" as backslash-n, the
    // separator as backslash-t, tags and field codes removed).
    static std::string PlainText(std::string_view text);

private:
    void FindUnpairedStartRepeats();
    void LinkLines();
    void WriteTuneHeader(const CStaff& staff);
    bool CloseTuneWithoutMusic();
    void WriteHeaderAndFooter();
    void WriteHeading(std::string_view directive, const std::string& heading, const std::string& byDefault);
    static bool IsBlank(std::string_view heading);
    void WriteTextStaff(const CStaff& staff);
    void WritePipeStaff(const CStaff& staff);
    void OpenTuneForMusic();
    void UpdateVoice(const CStaff& staff);
    void WriteSettingsLine(const CStaff& staff);
    void Finish();

    const CVantraDoc& m_doc;
    AbcWriterOptions m_options;
    RepeatStructure m_structure;
    AbcExportState m_state;
};

}  // namespace vantra
