#include "formats/musicxml/MusicXmlBeams.h"

#include <vector>

#include "formats/musicxml/CMusicXML.h"
#include "score/layout/BarNoteLayout.h"
#include "score/layout/BeamLayout.h"
#include "score/model/CBar.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"

namespace vantra {

namespace {

constexpr int kShortest = 16;           // a note this long or longer has no beam
constexpr int kProbeHeight = 200;       // any staff height: the groups do not depend on it

// A note a beam may reach: a note of the bar's music, not a gracenote (they
// have beams of their own) nor a rest (which a beam passes over).
bool Beamable(const CNote& note, const CStaff* staff) {
    return !note.IsGraceNote() && !note.IsNonNote() && !note.IsRest() && BarNoteLayout::IsLaidOut(note, staff);
}

bool Begins(int kind) { return kind == BeamLayout::kBegin || kind == BeamLayout::kContinue; }
bool Ends(int kind) { return kind == BeamLayout::kContinue || kind == BeamLayout::kEnd; }

// For each note a beam may reach, whether the layout joins it to the one
// before, laid out on a copy of the bar.
std::vector<bool> LayoutJoins(const CBar& bar) {
    CBar probe(bar, bar.GetStaff());
    BeamLayout(probe, 0, kProbeHeight).Run();
    std::vector<bool> joins;
    for (const auto& note : probe.m_notes) {
        if (Beamable(*note, bar.GetStaff())) joins.push_back(Ends(note->GetBeamState(0)));
    }
    return joins;
}

}  // namespace

void MusicXmlBeams::Take(const CNote& note, std::string_view word) {
    for (int kind : {BeamLayout::kBegin, BeamLayout::kContinue, BeamLayout::kEnd}) {
        if (CMusicXML::kBeamWords[static_cast<size_t>(kind)] == word) m_kinds[&note] = kind;
    }
}

int MusicXmlBeams::KindOf(const CNote& note) const {
    const auto found = m_kinds.find(&note);
    return found != m_kinds.end() ? found->second : 0;
}

void MusicXmlBeams::Forget(const CBar& bar) {
    for (const auto& note : bar.m_notes) m_kinds.erase(note.get());
}

void MusicXmlBeams::Keep(CBar& bar) const {
    const CStaff* staff = bar.GetStaff();
    std::vector<CNote*> notes;  // the notes a beam may reach
    std::vector<bool> joins;    // whether the file joins each to the one before
    for (const auto& note : bar.m_notes) {
        if (!Beamable(*note, staff)) continue;
        joins.push_back(!notes.empty() && Ends(KindOf(*note)) && Begins(KindOf(*notes.back())));
        notes.push_back(note.get());
    }
    if (notes.empty() || LayoutJoins(bar) == joins) return;
    // Each group of the file by hand: its first note starts it, the notes
    // up to its last keep it open, and the last closes it; a short note the
    // file beams to none is a group of its own. The program's own groups
    // start with kFlagManualBeamFirst; a group that starts where the beat's
    // count would close it at once starts as an inner note.
    for (const uint32_t head : {CNote::kFlagManualBeamFirst, CNote::kFlagManualBeamInner}) {
        for (size_t i = 0; i < notes.size(); ++i) {
            const bool first = !joins[i];
            const bool last = i + 1 == notes.size() || !joins[i + 1];
            CNote& note = *notes[i];
            note.m_flags &= ~CNote::kMaskManualBeam;
            if (first && last) {
                if (note.m_duration < kShortest) note.m_flags |= CNote::kMaskManualBeam;
            } else {
                note.m_flags |= first ? head : (last ? CNote::kMaskManualBeam : CNote::kFlagManualBeamInner);
            }
        }
        // The rests inside a group keep it open too.
        bool open = false;
        for (const auto& note : bar.m_notes) {
            const uint32_t manual = note->m_flags & CNote::kMaskManualBeam;
            if (note->IsRest()) {
                note->m_flags &= ~CNote::kMaskManualBeam;
                if (open) note->m_flags |= CNote::kFlagManualBeamInner;
            } else if (Beamable(*note, staff)) {
                open = manual == CNote::kFlagManualBeamFirst || manual == CNote::kFlagManualBeamInner;
            }
        }
        if (LayoutJoins(bar) == joins) return;
    }
    // A grouping the layout cannot give leaves the bar to the program.
    for (const auto& note : bar.m_notes) note->m_flags &= ~CNote::kMaskManualBeam;
}

}  // namespace vantra
