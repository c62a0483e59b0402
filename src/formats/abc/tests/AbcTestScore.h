/*
 * Builds small in-memory scores for the ABC tests and hands back references to what it adds, so
 * tests can alter staffs, bars and notes after they are made. Each staff is stacked below the
 * current last staff, or at the print origin when there is none. Pipe writes the time signature,
 * tempo and kind into the document's default format before building, so a new staff takes them
 * through the build context. Bar takes over the bar a new pipe staff comes with, if any, and
 * otherwise appends. One flag tracks this for the whole score, so bars go to the pipe staff made
 * last.
 */
#pragma once

#include <memory>
#include <string>

#include "score/document/CVantraDoc.h"
#include "score/model/CBar.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"
#include "score/model/StaffBuildContext.h"

namespace vantra::abctest {

// Builds small scores for the ABC tests: title, text and pipe staffs, bars
// in a time signature, and notes by pitch and length in 64ths.
class TestScore {
public:
    // One bar per staff, so a new pipe staff brings no more than the bar Bar takes over.
    TestScore() { m_doc.m_defaultFormat.barsPerStaff = 1; }

    CVantraDoc& Doc() { return m_doc; }

    CStaff& Title(const std::string& title, const std::string& composer = {}, const std::string& category = {}) {
        StaffBuildContext context = m_doc.MakeStaffBuildContext();
        auto staff = std::make_unique<CStaff>(CStaff::kFlagTitle, context, NextTop());
        staff->m_titleText = title;
        staff->m_composerText = composer;
        staff->m_categoryText = category;
        return *m_doc.AddStaff(std::move(staff));
    }

    CStaff& Text(const std::string& left, const std::string& right = {}) {
        // An untitled title staff: the left text goes in the composer field and the right text in
        // the category.
        CStaff& staff = Title("", left, right);
        return staff;
    }

    // A pipe staff whose first bar shows the time signature.
    CStaff& Pipe(int beats, int unit, int tempo = 80) {
        DefaultStaffFormat& format = m_doc.m_defaultFormat;
        format.beats = static_cast<uint8_t>(beats);
        format.beatUnit = static_cast<uint8_t>(unit);
        format.timeSigKind = 6;
        format.tempo = static_cast<uint16_t>(tempo);
        format.kind = CStaff::kKindPipe;
        StaffBuildContext context = m_doc.MakeStaffBuildContext();
        auto staff = std::make_unique<CStaff>(context, NextTop(), 0);
        // Clears the flags the constructor set; tests add group flags afterwards.
        staff->m_flags = 0;
        // The next Bar call takes over this staff's existing bar instead of adding one.
        m_firstBarFree = true;
        return *m_doc.AddStaff(std::move(staff));
    }

    // The staff's first bar the first time, then a new bar at its end.
    CBar& Bar(CStaff& staff, int barLine = CBar::kBarLineSingle) {
        CBar* bar;
        // A staff made without a bar gets a new one even when the flag is set.
        if (m_firstBarFree && staff.GetLastBar()) {
            bar = staff.GetLastBar();
            m_firstBarFree = false;
        } else {
            const Rect r = staff.m_rect;
            auto made = std::make_unique<CBar>(&staff, r.left, r.top, r.right, r.bottom, 0x3002u, 0);
            bar = made.get();
            staff.AddBar(std::move(made));
        }
        bar->SetBarLineType(barLine);
        return *bar;
    }

    // Lengths are in 64ths: 32 is a half note and is written as A8 under L:1/16.
    CNote& Note(CBar& bar, int pitch, int length, uint32_t flags = 0) {
        auto note = std::make_unique<CNote>();
        note->m_pitch = static_cast<uint8_t>(pitch);
        note->m_duration = static_cast<uint16_t>(length);
        note->m_flags = flags;
        CNote& made = *note;
        bar.AddNote(std::move(note));
        return made;
    }

    CNote& Grace(CBar& bar, int pitch, int shape = 0) {
        // A gracenote is a note one 64th long whose shape is written after its pitch, as {g3} for
        // shape 3.
        CNote& note = Note(bar, pitch, 1);
        note.m_shape = static_cast<uint8_t>(shape);
        return note;
    }

private:
    int NextTop() {
        const CStaff* last = m_doc.m_staffs.GetTail();
        return last ? last->m_rect.bottom : m_doc.m_printRectOrigin.top;
    }

    CVantraDoc m_doc;
    bool m_firstBarFree = false;
};

// Pipe pitches.
inline constexpr int kLowG = 4, kLowA = 5, kB = 6, kC = 7, kD = 8, kE = 9, kF = 10, kHighG = 11, kHighA = 12;
// Notes at this pitch are written as rests.
inline constexpr int kRest = 21;
inline constexpr uint32_t kBeamed = CNote::kFlagBeamJoined;

}  // namespace vantra::abctest
