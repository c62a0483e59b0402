#pragma once

#include <string_view>

#include "formats/abc/AbcReaderState.h"

namespace vantra {

// Reads the field lines of an ABC file ("X:", "T:", "M:", "K:", "U:", "I:",
// the settings line, ...): they start tunes, make title and text staffs and
// change the defaults that the music staffs after them take.
class AbcFieldReader {
public:
    explicit AbcFieldReader(AbcReaderState& state) : m_state(state) {}

    // A field line: its first character and the text from its third on.
    void Read(char field, std::string_view text);
    // A settings line (the text holds "Vantra[").
    void ReadSettingsLine(std::string_view text);

private:
    void StartTune();
    void OpenTitle();
    void ReadTitle(std::string_view text);
    void ReadTempo(std::string_view text);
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
