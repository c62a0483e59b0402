#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Rect.h"
#include "score/model/FontRecord.h"

namespace vantra {

// The typed application fields that ApplyConfiguration copies from the
// numbered settings, so the rest of the program reads numbers instead of
// parsing texts again. The setting each field comes from is given beside it.
struct AppFields {
    static constexpr int kGraceTableSize = 15;
    static constexpr int kIntegrityCommandForm = 33692;
    static constexpr int kIntegrityCommandParts = 33693;

    int m_bPlayWhileComposing = 0;   // 1
    int m_bContinuePlaying = 0;      // 2
    int m_nRecentTunesAtStart = 0;   // 3
    int m_bLoadLastProject = 0;      // 266
    int m_bNoBeamHandles = 0;        // 186
    int m_bNoStaffBarHandles = 0;    // 187
    int m_nPlaybackMode = 0;         // set by the play commands, cleared by every load
    int m_bScrollWhilePlaying = 0;   // 4
    int m_nOption5 = 0;              // 5, into new documents' default format
    int m_bAmericanNames = 0;        // 6
    std::string m_strLocaleName;     // the date and time locale chosen from 6

    std::uint32_t m_crBouncingNote = 0;      // 7
    std::uint32_t m_crHighlightBeat = 0;     // 8, bit 24: also printed
    std::uint32_t m_crModifiedPosition = 0;  // 9, bit 24: also printed
    int m_bAbcWarning = 0;                   // 10
    int m_bAutoAdvance = 0;                  // 11
    int m_bEmbellishmentGroup = 0;           // 12

    FontSpec m_fontTitle;       // 16 to 23
    FontSpec m_fontCategory;    // 25 to 32
    FontSpec m_fontComposer;    // 34 to 41
    FontSpec m_fontAnnotation;  // 43 to 50
    FontSpec m_fontChord;       // 52 to 59
    FontSpec m_fontHeader;      // 61 to 68
    FontSpec m_fontFooter;      // 70 to 77
    FontSpec m_fontStaff;       // 79 to 86

    int m_nDefaultScale = 0;             // 88: the ScaleWord of new documents
    Rect m_rcMargins;                    // 90, 89, 92, 91 in 0.1 mm
    int m_bMirrorMargins = 0;            // 14
    float m_fLineSpace = 0;              // 93, 0.1 mm
    float m_fMinSpaceAbove = 0;          // 265, 0.1 mm
    std::uint8_t m_nBarsPerNewLine = 0;  // 94
    std::uint8_t m_nStaffsPerInsert = 1; // set to 1 by every load
    std::uint8_t m_nVariationAlign = 0;  // 95
    std::uint8_t m_keySignature = 0;     // 96 (bits 0-3), 97 (bit 4), 98 (bit 5)
    std::uint32_t m_formatFlags = 0;     // 99
    int m_bRememberShapeModifier = 0;    // 100
    int m_nOleServerState = -1;          // -1 not yet known, 0 not registered, 1 registered

    std::string m_strTimeSignature;      // 103
    std::uint16_t m_timeSigKind = 0;     // 103, parsed
    std::uint8_t m_timeSigBeats = 0;
    std::uint8_t m_timeSigUnit = 0;
    std::string m_strTimeSignatureList;  // 104

    int m_bOption105 = 0;         // 105
    int m_nTooltipDelay = 0;      // 129, ms
    int m_nSecondKeyDelay = 0;    // 299, ms
    int m_bClassicTooltips = 0;   // 130
    int m_bAltSelection = 0;      // 101
    int m_bShadeSelection = 0;    // 298
    int m_nMenuStyle = 2;         // 131
    std::string m_strHeaderText;  // 183
    std::string m_strFooterText;  // 184

    int m_bPlayGroupsAsParts = 0;       // 106
    int m_nOutputDevice = 0;            // 107
    int m_nGraceOpenness = 0;           // 108
    int m_nPointingEmphasis = 0;        // 109
    int m_nBeatEmphasis = 0;            // 110
    std::uint8_t m_nDefaultSample = 0;  // 111
    std::uint8_t m_nSampleKind = 0;     // SampleKind of the default sample; 0 without one
    std::uint16_t m_wTempo = 0;         // 112 (low byte), 113 (high byte)
    int m_nLeadInBeats = 0;             // 115
    int m_bGraceByTempo = 0;            // 116
    int m_bStrictTempo = 0;             // 117
    int m_nIntegrityMode = 0;           // 189
    int m_nIntegrityCommand = kIntegrityCommandForm;
    int m_bMetronome = 0;               // 296
    int m_nMetronomeSample = 0;         // 297, index + 1 (0 none)
    std::uint32_t m_dwUpdateCheck = 0;  // 318

    // Entries 0 to 9 from 118 to 127; 10 to 14 the current instrument's set.
    std::array<int, kGraceTableSize> m_graceTable{};

    // The sample library's descriptions and gracenote sets (five per sample).
    int m_nSampleCount = 0;
    std::vector<std::string> m_sampleNames;
    std::vector<unsigned> m_instrumentGraceSets;
    int m_nCurrentStyleSet = -1;
};

}  // namespace vantra
