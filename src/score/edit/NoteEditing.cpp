// The bar's note edits on behalf of the score view: entering and replacing
// notes at a point, entering and deleting them at the current note.

#include <cmath>
#include <cstdlib>
#include <memory>

#include "score/edit/NoteEditRules.h"
#include "score/edit/ScoreEditView.h"
#include "score/model/CBar.h"
#include "score/model/CEditBlock.h"
#include "score/model/CStaff.h"
#include "score/model/ScoreEnvironment.h"

namespace vantra {

namespace {

// The note under a device point and the last note passed on the way there.
struct PointHit {
    CNoteList::Position hit;
    CNoteList::Position lastPassed;
};

// A note's hit area over the bar's height: the staff's hit width from the
// note's head.
Rect HitArea(const CBar& bar, const CNote& note, int hitWidth) {
    const int left = bar.m_rect.left + note.m_layoutPoints[0].x;
    return Rect(left, bar.m_rect.top, left + hitWidth, bar.m_rect.bottom);
}

PointHit FindNoteAtPoint(const CBar& bar, const ScoreEditView& view, Point point) {
    PointHit result;
    const int hitWidth = bar.GetStaff() != nullptr ? bar.GetStaff()->m_noteHitWidth / 10 : 0;
    for (auto pos = bar.m_notes.GetHeadPosition(); pos;) {
        const auto here = pos;
        CNote* note = bar.m_notes.GetNext(pos);
        const Rect device = view.LogicalToDevice(HitArea(bar, *note, hitWidth)).Normalized();
        if (device.PtInRect(point)) {
            result.hit = here;
            return result;
        }
        if (device.left > point.x) break;
        result.lastPassed = here;
    }
    return result;
}

void MarkForMeasuring(CBar& bar, ScoreEditView& view) {
    CStaff* staff = bar.GetStaff();
    if (staff == nullptr) return;
    staff->m_remeasure = 1;
    if (view.InvalidatesAtOnce()) view.InvalidateLogical(staff->m_rect);
}

void MakeCurrent(ScoreEditView& view, CBar& bar, CNote* note) {
    view.SetCurrentStaff(bar.GetStaff());
    view.SetCurrentBar(&bar);
    view.SetCurrentNote(note);
}

// Replaces the hit note in place (saving a copy in the block) or makes a new
// note after the last note passed; the note takes pitch and duration.
CNote* EnterAtPoint(CBar& bar, const PointHit& found, CEditBlock* block, int pitch, int duration) {
    CNote* note = bar.m_notes.GetAt(found.hit);
    if (note != nullptr) {
        if (block != nullptr) {
            block->AddSaved(std::make_unique<CNote>(*note));
            block->SetCommandOnce(NoteEditRules::kUndoModifyNote);
        }
        NoteEditRules::CountNote(bar, note->m_duration, -1);
    } else {
        auto fresh = NoteEditRules::MakeNote(bar, pitch, duration);
        note = fresh.get();
        if (found.lastPassed) {
            bar.InsertNoteAfter(found.lastPassed, std::move(fresh));
        } else {
            bar.m_notes.AddHead(std::move(fresh));
        }
    }
    note->m_duration = static_cast<uint16_t>(duration);
    note->m_pitch = static_cast<uint8_t>(pitch);
    NoteEditRules::CountNote(bar, duration, +1);
    if (block != nullptr) block->AddTarget(note);
    return note;
}

// The duration for a command at the current note: given, else the first
// pending value, else the view's default, else one by the time signature.
int ResolveDuration(const CBar& bar, ScoreEditView& view, int duration, uint32_t& flags) {
    if (duration >= 1) return duration;
    const int pending = view.TakePendingValue();
    if (pending != 0) {
        if (pending < 0) flags |= CNote::kFlagDotted;
        return std::abs(pending);
    }
    if (view.DefaultNoteValue() != 0) return view.DefaultNoteValue();
    return NoteEditRules::UnchosenValue(bar);
}

// Puts a note where the view wants a new note: after the current note (or
// at the head) or at the end.
CNote* PlaceNote(CBar& bar, ScoreEditView& view, std::unique_ptr<CNote> note, bool afterCurrent) {
    note->m_bar = &bar;
    CNote* raw = note.get();
    if (!afterCurrent) {
        bar.AddNote(std::move(note));
        return raw;
    }
    const auto at = bar.m_notes.Find(view.CurrentNote());
    if (at) {
        bar.InsertNoteAfter(at, std::move(note));
    } else {
        bar.m_notes.AddHead(std::move(note));
    }
    return raw;
}

bool ApplyResolvedCommand(CBar& bar, ScoreEditView& view, int command, int duration, uint32_t flags, int pitch,
                          std::unique_ptr<CNote> given);

bool PassToNextBarWhenFull(CBar& bar, ScoreEditView& view, int command, int duration, uint32_t flags, int pitch,
                           std::unique_ptr<CNote>& given, bool& result) {
    if (bar.m_filledTicks < view.FullAt(bar)) return false;
    if (bar.GetAutoAdvance() != 0) {
        CStaff* staff = bar.GetStaff();
        CBar* next = staff != nullptr ? staff->GetNextBar(&bar) : nullptr;
        if (next == nullptr && staff != nullptr) next = view.BarAfterStaff(*staff);
        // With no bar after it the bar stays ready to pass notes on, so that
        // every note typed on says why it overfills, and goes on once a bar
        // is added.
        if (next != nullptr) {
            // A full bar the note comes into passes it on again while it is
            // still ready to (typed full, no note passed on from it yet): a
            // piper typing on over bars already full finds the note in the
            // first bar with room. A full bar not ready takes it, overfilled.
            bar.ClearAutoAdvance();
            view.Beep();
            result = ApplyResolvedCommand(*next, view, command, duration, flags, pitch, std::move(given));
            return true;
        }
    }
    if (duration > CNote::kGraceDuration) view.BarOverfilled(bar);
    return false;
}

bool DeleteCurrent(CBar& bar, ScoreEditView& view) {
    const auto at = bar.m_notes.Find(view.CurrentNote());
    if (!at) return false;
    std::unique_ptr<CNote> removed = bar.m_notes.RemoveAt(at);
    NoteEditRules::CountNote(bar, removed->m_duration, -1);
    view.SetCurrentNote(nullptr);
    return true;
}

bool InsertNew(CBar& bar, ScoreEditView& view, int duration, uint32_t flags, int pitch) {
    std::unique_ptr<CNote> note = NoteEditRules::MakeNote(bar, pitch, duration);
    note->m_flags |= flags;
    const CNote* current = bar.m_notes.Contains(view.CurrentNote()) ? view.CurrentNote() : nullptr;
    note->m_layoutPoints[0].x = current != nullptr ? current->m_rect.right - bar.m_rect.left : bar.m_firstNoteX;
    NoteEditRules::CountNote(bar, duration, +1);
    const bool after = view.NewNotePlace() == ScoreEditView::NotePlace::AfterCurrent;
    // The new note becomes current with its bar and staff: after an
    // auto-advance that is the next bar, where the following notes go.
    MakeCurrent(view, bar, PlaceNote(bar, view, std::move(note), after));
    return true;
}

bool InsertGiven(CBar& bar, ScoreEditView& view, std::unique_ptr<CNote> given) {
    if (given == nullptr) return false;
    NoteEditRules::CountNote(bar, given->m_duration, +1);
    MakeCurrent(view, bar, PlaceNote(bar, view, std::move(given), true));
    return true;
}

bool ApplyResolvedCommand(CBar& bar, ScoreEditView& view, int command, int duration, uint32_t flags, int pitch,
                          std::unique_ptr<CNote> given) {
    bool passed = false;
    if (PassToNextBarWhenFull(bar, view, command, duration, flags, pitch, given, passed)) return passed;
    bool done = false;
    if (command == NoteEditRules::kDelete) {
        done = DeleteCurrent(bar, view);
    } else if (command == NoteEditRules::kInsertGiven) {
        done = InsertGiven(bar, view, std::move(given));
    } else if (command == NoteEditRules::kInsertOrReplace) {
        const int resolved = NoteEditRules::HandPitch(bar.GetStaff(), pitch);
        const auto pitchFlags = resolved < 0 ? std::nullopt : NoteEditRules::PitchFlags(bar.GetStaff(), bar, resolved);
        if (!pitchFlags) return false;
        done = InsertNew(bar, view, duration, flags | *pitchFlags, resolved);
    }
    MarkForMeasuring(bar, view);
    return done;
}

}  // namespace

int ScoreEditView::FullAt(const CBar& bar) const { return bar.m_capacity; }

bool ScoreEditView::CtrlHeld() const { return ScoreEnvironment::Current().IsCtrlKeyDown(); }

// Every note that overfills a bar says so again, so that the line keeps
// saying it while notes go on into that bar. With no bar after it (the
// last bar of the line, nothing to go on to) the way to add one is named.
void ScoreEditView::BarOverfilled(const CBar& bar) {
    SayOverfilled(bar, "Full bar: the note overfills it.",
                  "The bar is full and no bar follows it: the note overfills it.");
}

void ScoreEditView::NoteOutgrewBar(const CBar& bar) {
    SayOverfilled(bar, "The note no longer fits: the bar is overfilled.",
                  "The note no longer fits and no bar follows: the bar is overfilled.");
}

void ScoreEditView::SayOverfilled(const CBar& bar, const char* withBarAfter, const char* withoutBarAfter) {
    Beep();
    const bool barAfter = HasBarAfter(bar);
    Explain(std::string(barAfter ? withBarAfter : withoutBarAfter) +
            (barAfter ? " Tab goes on to the next bar."
                      : " Insert > Bar (Ctrl+Shift+B) adds a bar, Insert Staff from a right click under the staff a line."));
}

bool ScoreEditView::HasBarAfter(const CBar& bar) const {
    const CStaff* staff = bar.GetStaff();
    return staff != nullptr && (staff->GetNextBar(&bar) != nullptr || BarAfterStaff(*staff) != nullptr);
}

bool CBar::InsertNoteAtPoint(ScoreEditView& view, int x, int y, int command, int duration, int modifier, int pitch,
                             CEditBlock* block) {
    if (pitch < 0 || (pitch > 22 && pitch < CNote::kPitchNonNote)) return false;
    const auto pitchFlags = NoteEditRules::PitchFlags(m_staff, *this, pitch);
    if (!pitchFlags) return false;
    uint32_t flags = *pitchFlags;
    const PointHit found = FindNoteAtPoint(*this, view, Point(x, y));
    duration = NoteEditRules::ApplyModifier(duration, modifier, flags);
    CNote* hit = m_notes.GetAt(found.hit);
    if (duration > CNote::kGraceDuration && m_filledTicks + duration - (hit != nullptr ? hit->m_duration : 0) > m_capacity) {
        view.BarOverfilled(*this);
    }
    bool done = false;
    if (command == NoteEditRules::kInsertOrReplace) {
        const Point logical = view.DeviceToLogical(Point(x, y));
        CNote* note = EnterAtPoint(*this, found, block, pitch, duration);
        note->m_flags |= flags;
        note->m_layoutPoints[0] = Point(logical.x - m_rect.left, logical.y);
        MakeCurrent(view, *this, note);
        done = true;
    }
    MarkForMeasuring(*this, view);
    return done;
}

bool CBar::ApplyNoteCommand(ScoreEditView& view, int command, int duration, uint32_t flags, int pitch,
                            std::unique_ptr<CNote> note) {
    duration = ResolveDuration(*this, view, duration, flags);
    if ((flags & CNote::kFlagDotted) && command != NoteEditRules::kInsertGiven) duration += duration / 2;
    return ApplyResolvedCommand(*this, view, command, duration, flags, pitch, std::move(note));
}

}  // namespace vantra
