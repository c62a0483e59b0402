#pragma once

#include <memory>

#include "score/edit/NoteSheetData.h"
#include "score/model/CBar.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"

namespace vantra::testing {

// A sheet opened on the note of a one-bar staff of the given kind, the bar
// at 16 ticks a beat and the staff at 60 beats a minute.
struct NoteSheetFixture {
    explicit NoteSheetFixture(int kind, uint8_t pitch = 8, uint16_t duration = 16) {
        data.staffCopy = std::make_unique<CStaff>();
        data.staffCopy->m_kind = static_cast<uint8_t>(kind);
        data.staffCopy->m_tempo = 60;
        auto bar = std::make_unique<CBar>();
        bar->m_ticksPerBeat = 16;
        bar->m_beatUnit = 4;
        data.bar = bar.get();
        data.staffCopy->AddBar(std::move(bar));
        auto note = std::make_unique<CNote>();
        note->m_pitch = pitch;
        note->m_duration = duration;
        note->m_playLength = 1000;
        data.note = note.get();
        data.bar->AddNote(std::move(note));
        data.staffKind = kind;
        data.ticksPerBeat = 16;
        data.tempo = 60;
        data.userChipText = "chip";
    }
    CNote& Note() { return *data.note; }
    NoteSheetData data;
};

}  // namespace vantra::testing
