#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "formats/abc/AbcImport.h"
#include "formats/abc/AbcLexer.h"
#include "formats/common/ScoreAssembler.h"

namespace vantra {

// Beam counting of the blank-separated note group being read.
struct AbcBeamGroup {
    int notes = 0;
    int written = 0;  // the notes the group holds itself (notes counts a tuplet's at its start)
    int ticks = 0;  // 64ths
    NoteRef first;
    bool needsManualGroup = false;
    int lastLength = 0;
    // Tuplet share being summed: notes left, ratio q/p and the sum.
    int tupletLeft = 0;
    double tupletRatio = 1.0;
    double tupletShare = 0.0;
    // A group that ended inside a beat, marked when a short note follows.
    NoteRef rememberedFirst;
    int rememberedNotes = 0;
    // The bar holds a group set by hand: the beat count after it is not the
    // layout's, so every later group of the bar is set by hand as written.
    bool handSet = false;
};

// Everything one ABC read keeps between lines: the document defaults as the
// file changes them, the staff being filled and what is collected for the
// next note.
struct AbcReaderState {
    explicit AbcReaderState(const AbcReadOptions& readOptions)
        : options(readOptions), assembler(result.score), time(readOptions.defaults.time),
          tempo(readOptions.defaults.tempoWord) {}

    const AbcReadOptions& options;
    AbcImport result;
    ScoreAssembler assembler;
    int line = 0;

    // Header.
    bool headerMode = true;
    bool titleOpen = false;
    std::unique_ptr<ImportedStaff> pendingTitle;
    int earlyTitleIndex = -1;  // a title staff stored before its "K:"
    // The title staff's settings: those read before its first field (a
    // settings line after that is a text staff's of the header).
    AbcStaffExtras titleExtras;
    bool lengthSeen = false;
    int settingsVersion = 1;
    std::vector<AbcUserSymbol> userSymbols;

    // Document defaults.
    uint16_t staffFlags = 0;
    ImportedTimeSignature time;
    int tempo = 0;
    AbcStaffSettings settings;
    int unitLength = 0;
    int nextLength = 0;
    uint32_t newBarFlags = 0;
    int previousStaff = -1;  // index in result.score.staffs
    AbcStaffExtras staffExtras;  // of the staff being filled

    // Music.
    bool barPending = false;
    uint32_t noteFlags = 0;
    uint32_t carriedFlags = 0;
    uint32_t markWord = 0;
    bool secondGroupOpening = false;
    uint32_t heldMarkWord = 0;
    // A mark remark gives the next main note its whole mark word; once one
    // was read, ending openings are only for other programs.
    std::optional<uint32_t> explicitMark;
    bool explicitMarks = false;
    uint16_t tupletWord = 0;
    int graceShape = 0;
    bool graceMode = false;
    bool inlineMode = false;
    bool endingOpen = false;
    std::vector<NoteRef> endingStack;
    NoteRef lastNote;
    NoteRef noteBefore;
    std::string annotation;
    std::string chordText;
    AbcBeamGroup beams;

    bool PartLettersAllowed() const { return settingsVersion != 0; }
    // Appends a title or text staff with its extras; returns its index.
    int AddStaff(std::unique_ptr<ImportedStaff> staff, const AbcStaffExtras& extras) {
        result.score.staffs.push_back(std::move(staff));
        result.extras.push_back(extras);
        return static_cast<int>(result.score.staffs.size()) - 1;
    }
    // Appends the music staff being filled; -1 when there is none.
    int StoreMusicStaff() {
        if (!assembler.StoreStaff()) return -1;
        result.extras.push_back(staffExtras);
        return static_cast<int>(result.score.staffs.size()) - 1;
    }
    ImportedNote* Resolve(const NoteRef& ref) { return assembler.Resolve(ref); }

    // What the reader clamped or skipped, at column (0-based) of the line
    // being read; a file full of them keeps the first kMaxNotices.
    static constexpr size_t kMaxNotices = 1000;
    std::vector<ImportProblem> notices;
    void Notice(int column, std::string what, std::string action) {
        if (notices.size() < kMaxNotices)
            notices.push_back({line, column + 1, std::move(what), std::move(action)});
    }
};

}  // namespace vantra
