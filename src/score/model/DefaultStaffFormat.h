#pragma once

#include <array>
#include <cstdint>

namespace vantra {

// The document's format for new music staffs, field by field as the staff
// takes it. Lengths are already multiplied by the document's zoom.
struct DefaultStaffFormat {
    uint16_t timeSigKind = 0;  // the kinds of ParseTimeSignature
    uint8_t beats = 2;
    uint8_t beatUnit = 4;
    uint16_t tempo = 0;        // low and high byte: two tempo values
    uint16_t staffFlags = 0;   // StaffFlagWord bits the Insert Staff command adds
    uint16_t formatWord = 0;
    float lineSpace = 0.0f;    // staff height
    float minSpaceAbove = 0.0f;
    uint8_t instrument = 0;    // 1-based, 0 none
    int32_t gracing = 0;
    int32_t pointing = 0;
    int32_t beating = 0;
    uint8_t kind = 0;          // StaffType
    uint8_t key = 0;           // KeySignatureByte
    uint8_t barsPerStaff = 1;
    uint8_t staffsPerInsert = 1;
    // The first becomes a new staff's m_defaultWord; the second is read by the
    // score view; the third and fourth are highlight colours.
    std::array<int32_t, 4> optionWords{};

    bool operator==(const DefaultStaffFormat&) const = default;
};

}  // namespace vantra
