#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Plain records of a score read from a foreign text format, holding the values
// the score model stores (pitch bytes, lengths in 64ths, flag and mark words).
// The readers decide every value here; a builder only copies them into
// CStaff, CBar and CNote objects and places them on the page.
namespace vantra {

// Bits of the note flags word.
inline constexpr uint32_t kNoteDot = 0x1;
inline constexpr uint32_t kNoteTuplet = 0x2;
inline constexpr uint32_t kNoteTie = 0x4;
inline constexpr uint32_t kNoteManualDuration = 0x10;
inline constexpr uint32_t kNoteFermata = 0x400;
inline constexpr uint32_t kNoteDoubleDot = 0x800;
inline constexpr uint32_t kNoteAccidentalMask = 0xC000;
inline constexpr uint32_t kNoteSharp = 0x4000;
inline constexpr uint32_t kNoteNatural = 0x8000;
inline constexpr uint32_t kNoteFlat = 0xC000;
inline constexpr uint32_t kNoteAbbreviationMask = 0x7F000000;
inline constexpr int kNoteAbbreviationShift = 24;
inline constexpr uint32_t kNoteInvisible = 0x80000000;

// Bits of the bar flags word.
inline constexpr uint32_t kBarTypeMask = 0x2F;
inline constexpr uint32_t kBarShowClef = 0x4000;
inline constexpr uint32_t kBarShowTimeSignature = 0x8000;
inline constexpr uint32_t kBarSegno = 0x10000;
inline constexpr uint32_t kBarFine = 0x40000;
inline constexpr uint32_t kBarDalSegno = 0x100000;
inline constexpr uint32_t kBarDaCapoAlFine = 0x600000;

// Bar-line types in the low bits of the bar flags word.
inline constexpr int kBarLineSingle = 2;
inline constexpr int kBarLineFinal = 3;
inline constexpr int kBarLineDouble = 4;
inline constexpr int kBarLinePartStart = 5;
inline constexpr int kBarLineEndRepeat = 6;
inline constexpr int kBarLineStartRepeat = 7;

// Bits of a half of the note mark word (repeats and endings).
inline constexpr uint32_t kMarkLineOpenStart = 0x400;
inline constexpr uint32_t kMarkLineOpenEnd = 0x800;

// Staff flags words.
inline constexpr uint16_t kStaffTitleOrText = 0x1;
inline constexpr uint16_t kStaffFirstOfTune = 0x8;

// Pitch bytes of pipe staffs.
inline constexpr int kPitchLowG = 4;
inline constexpr int kPitchHighA = 12;
inline constexpr int kPitchRest = 21;

// The pipe scale in the order of the pitch bytes 4 to 12.
inline constexpr const char* kPipePitchLetters = "GABCDEFga";

// The pitch byte of a pipe letter (G A B C D E F g a), or -1.
int PipePitchOfLetter(char letter);
// The letter of a pipe pitch byte 4..12, or 0.
char PipeLetterOfPitch(int pitch);
// The accidental flags a pipe note of that pitch byte carries: the chanter's
// C and F sound sharp.
uint32_t PipeSharpFlags(int pitch);

struct ImportedTimeSignature {
    int kind = 2;  // 0 "2/4", 1 "3/4", 2 common, 3 cut, 4 "6/8", 5 "9/8", 6 other, 7 none shown
    int beats = 4;
    int unit = 4;

    // The kind a staff takes when its source gives no time signature: none
    // is shown, the bars still count counted's beats and unit.
    static constexpr int kNoneShown = 7;
    static ImportedTimeSignature Unshown(const ImportedTimeSignature& counted) {
        return {kNoneShown, counted.beats, counted.unit};
    }

    // Beats counted in the bar and the ticks (64ths of a whole note) of
    // each, as the score model's bars count them.
    int BeatCount() const;
    int TicksPerBeat() const;
    int BarTicks() const { return BeatCount() * TicksPerBeat(); }
    // True for 1 to 255 beats of a whole, half, quarter, eighth or sixteenth.
    static bool IsAllowedSize(int beats, int unit);
    bool operator==(const ImportedTimeSignature&) const = default;
};

struct ImportedNote {
    int pitch = 0;
    int length = 0;  // 64ths of a whole note, dots included; 1 is a gracenote
    int shape = 0;   // gracenote shape
    // Play length the reader fixed. Without one, a note with kNoteManualDuration
    // takes the application's gracenote value of its shape; others are computed.
    std::optional<int> playLength;
    uint32_t flags = 0;
    uint32_t markWord = 0;
    uint16_t tupletWord = 0;
    std::string annotation;  // "^" + text (above the staff), or empty
    int sourceLine = 0;      // line of the file that made the note
    int id = 0;              // serial number given by the reader

    bool IsGraceNote() const { return length == 1; }
    bool IsRest() const { return pitch == kPitchRest; }
    int Abbreviation() const;
    void SetAbbreviation(int index);
    void SetInvisible() { flags |= kNoteInvisible; }
    bool IsInvisible() const { return (flags & kNoteInvisible) != 0; }
    // 0 none, 1 single dot, 2 double dot.
    void SetDots(int dots);
    int Dots() const;
};

struct ImportedBar {
    uint32_t flags = 0;
    ImportedTimeSignature time;
    bool showKeySignature = true;
    std::vector<ImportedNote> notes;

    int BarType() const { return static_cast<int>(flags & kBarTypeMask); }
    void SetBarType(int type) {
        flags = (flags & ~kBarTypeMask) | (static_cast<uint32_t>(type) & kBarTypeMask);
    }
    // Sum of all note lengths, and of those above gracenote length (the filled count).
    int SumOfLengths() const;
    int FilledCount() const;
};

enum class ImportedStaffKind { Title, Text, Music };

struct ImportedStaff {
    ImportedStaffKind kind = ImportedStaffKind::Music;
    uint16_t flagsWord = 0;
    // Title staffs: the three heading texts. Text staffs: the text with its
    // alignment in composerText (tab text tab centred, text tab tab left, text right).
    std::string titleText;
    std::string categoryText;
    std::string composerText;
    // Music staffs.
    ImportedTimeSignature time;
    int tempoWord = 0;
    // The source opens the line with its time signature again, the metre
    // unchanged: the line shows it.
    bool restatesTime = false;
    std::vector<ImportedBar> bars;
    int sourceLine = 0;

    int NoteCount() const;

    // A music staff that shows no time signature, and its bars that show
    // none, take time (a tune's first signature counts from its start).
    void ShowTimeWhereNone(const ImportedTimeSignature& time);
};

// The document's defaults when reading starts: music staffs made before the
// file sets a time signature or tempo take these.
struct ImportDefaults {
    ImportedTimeSignature time;
    int tempoWord = 84;
};

struct ImportedScore {
    std::vector<std::unique_ptr<ImportedStaff>> staffs;
    // The document defaults the reader changed (applied after the staffs).
    std::optional<int> defaultTempoWord;
    std::optional<ImportedTimeSignature> defaultTimeSignature;
    int importUnitLength = 0;  // 0, or 4 or 8 after a time signature
    std::optional<std::string> pageFooter;

    // Makes time the document's time signature; the first one also fixes the
    // import unit length: 4 for bars shorter than three quarters, else 8.
    void SetDefaultTimeSignature(const ImportedTimeSignature& time);
    // The first time signature a tune names counts from its first line: the
    // music staffs from firstStaff on that show none yet, and their bars
    // that show none, take time.
    void ShowTimeFromTuneStart(size_t firstStaff, const ImportedTimeSignature& time);

    int CountStaffs(ImportedStaffKind kind) const;
    int CountBars() const;
    int CountNotes() const;
};

}  // namespace vantra
