#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "formats/abc/AbcReaderState.h"

namespace vantra {

// Reads the field lines of an ABC file ("X:", "T:", "M:", "K:", "U:", "I:",
// the settings line, ...): they start tunes, make title and text staffs and
// change the defaults that the music staffs after them take.
class AbcFieldReader {
public:
    // A text staff: "%%text " and its text (older files: an "I:" line that
    // is not a settings line). ABC typesetters print such a line where it
    // stands, and players pass over it.
    static constexpr std::string_view kTextDirective = "text";
    // The page header and footer, as abcm2ps prints them.
    static constexpr std::string_view kHeaderDirective = "header";
    static constexpr std::string_view kFooterDirective = "footer";
    explicit AbcFieldReader(AbcReaderState& state) : m_state(state) {}

    static std::optional<std::string_view> TextDirective(std::string_view text);
    static std::optional<std::string> HeadingDirective(std::string_view text, std::string_view name);
    // A field line: its first character and the text from its third on.
    void Read(char field, std::string_view text);
    // A settings line (the text holds "Vantra[").
    void ReadSettingsLine(std::string_view text);

private:
    void StartTune();
    void OpenTitle();
    void ReadTitle(std::string_view text);
    void ReadTempo(std::string_view text);
    void CountFreeMetreIn(std::string_view beat);
    void ReadUnitLength(std::string_view text);
    void ReadMeter(std::string_view text);
    void EndHeader(std::string_view key);
    void FinishTitle();
    void ReadVoice(std::string_view text);
    void ReadUserSymbol(std::string_view text);
    void AddTextStaff(std::string_view text);
    void StoreOpenTitleEarly();
    void ApplyStaffKind(int kind);

    AbcReaderState& m_state;
};

}  // namespace vantra
