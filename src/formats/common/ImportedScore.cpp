#include "formats/common/ImportedScore.h"

#include <cstring>

#include "score/model/CBar.h"

namespace vantra {

int PipePitchOfLetter(char letter) {
    if (letter == '\0') {
        return -1;
    }
    const char* found = std::strchr(kPipePitchLetters, letter);
    return found ? static_cast<int>(found - kPipePitchLetters) + kPitchLowG : -1;
}

char PipeLetterOfPitch(int pitch) {
    if (pitch < kPitchLowG || pitch > kPitchHighA) {
        return '\0';
    }
    return kPipePitchLetters[pitch - kPitchLowG];
}

uint32_t PipeSharpFlags(int pitch) {
    return (pitch == 7 || pitch == 10) ? kNoteSharp : 0;
}

int ImportedTimeSignature::BeatCount() const { return CBar::BeatCount(beats, unit); }

int ImportedTimeSignature::TicksPerBeat() const { return CBar::TicksPerBeat(beats, unit); }

bool ImportedTimeSignature::IsAllowedSize(int beats, int unit) {
    const bool unitAllowed = unit == 1 || unit == 2 || unit == 4 || unit == 8 || unit == 16;
    return beats >= 1 && beats <= 255 && unitAllowed;
}

int ImportedNote::Abbreviation() const {
    return static_cast<int>((flags & kNoteAbbreviationMask) >> kNoteAbbreviationShift);
}

void ImportedNote::SetAbbreviation(int index) {
    flags = (flags & ~kNoteAbbreviationMask) |
            ((static_cast<uint32_t>(index) << kNoteAbbreviationShift) & kNoteAbbreviationMask);
}

void ImportedNote::SetDots(int dots) {
    if (dots == 0) {
        flags &= ~(kNoteDot | kNoteDoubleDot);
    } else if (dots == 1) {
        flags |= kNoteDot;
    } else if (dots == 2) {
        flags |= kNoteDoubleDot;
    }
}

int ImportedNote::Dots() const {
    if (flags & kNoteDot) {
        return 1;
    }
    return (flags & kNoteDoubleDot) ? 2 : 0;
}

int ImportedBar::SumOfLengths() const {
    int sum = 0;
    for (const ImportedNote& note : notes) {
        sum += note.length;
    }
    return sum;
}

int ImportedBar::FilledCount() const {
    int sum = 0;
    for (const ImportedNote& note : notes) {
        if (note.length > 1) {
            sum += note.length;
        }
    }
    return sum;
}

int ImportedStaff::NoteCount() const {
    int count = 0;
    for (const ImportedBar& bar : bars) {
        count += static_cast<int>(bar.notes.size());
    }
    return count;
}

void ImportedScore::SetDefaultTimeSignature(const ImportedTimeSignature& time) {
    defaultTimeSignature = time;
    if (importUnitLength == 0) {
        importUnitLength = static_cast<double>(time.beats) / time.unit < 0.75 ? 4 : 8;
    }
}

void ImportedScore::ShowTimeFromTuneStart(size_t firstStaff, const ImportedTimeSignature& time) {
    for (size_t i = firstStaff; i < staffs.size(); ++i) {
        staffs[i]->ShowTimeWhereNone(time);
    }
}

void ImportedStaff::ShowTimeWhereNone(const ImportedTimeSignature& shown) {
    if (kind != ImportedStaffKind::Music || time.kind != ImportedTimeSignature::kNoneShown) return;
    time = shown;
    for (ImportedBar& bar : bars) {
        if (bar.time.kind == ImportedTimeSignature::kNoneShown) bar.time = shown;
    }
}

int ImportedScore::CountStaffs(ImportedStaffKind kind) const {
    int count = 0;
    for (const auto& staff : staffs) {
        count += staff->kind == kind ? 1 : 0;
    }
    return count;
}

int ImportedScore::CountBars() const {
    int count = 0;
    for (const auto& staff : staffs) {
        count += static_cast<int>(staff->bars.size());
    }
    return count;
}

int ImportedScore::CountNotes() const {
    int count = 0;
    for (const auto& staff : staffs) {
        count += staff->NoteCount();
    }
    return count;
}

}  // namespace vantra
