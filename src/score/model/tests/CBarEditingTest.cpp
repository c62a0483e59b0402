#include <gtest/gtest.h>

#include <vector>

#include "score/model/CBar.h"
#include "score/model/CEditBlock.h"
#include "score/model/CStaff.h"
#include "score/model/DeviceMapper.h"

namespace vantra {
namespace {

// A bar of a staff with notes described by pitch and duration.
class EditBar : public ::testing::Test {
protected:
    CNote* Add(int pitch, int duration, uint8_t shape = 0) {
        auto note = std::make_unique<CNote>();
        note->m_pitch = static_cast<uint8_t>(pitch);
        note->m_duration = static_cast<uint16_t>(duration);
        note->m_shape = shape;
        CNote* raw = note.get();
        m_bar->AddNote(std::move(note));
        m_notes.push_back(raw);
        return raw;
    }
    void SetUp() override {
        m_staff.m_kind = CStaff::kKindDrum;
        m_bar = m_staff.m_bars.GetAt(m_staff.AddBar(std::make_unique<CBar>()));
    }
    std::vector<int> Pitches() const {
        std::vector<int> out;
        for (const auto& note : m_bar->m_notes) out.push_back(note->m_pitch);
        return out;
    }
    std::vector<int> Durations() const {
        std::vector<int> out;
        for (const auto& note : m_bar->m_notes) out.push_back(note->m_duration);
        return out;
    }
    CStaff m_staff;
    CBar* m_bar = nullptr;
    std::vector<CNote*> m_notes;
};

class IdentityMapper : public DeviceMapper {
public:
    Rect LogicalToDevice(const Rect& r) const override { return Rect(r.left, -r.top, r.right, -r.bottom); }
};

TEST_F(EditBar, NoteFromPointScansUntilANoteLiesRightOfThePoint) {
    IdentityMapper mapper;
    EXPECT_EQ(m_bar->NoteFromPoint(mapper, nullptr, 5, 5, true), nullptr) << "empty bar";
    const int lefts[] = {0, 40, 60, 100};
    const int durations[] = {16, 1, 16, 16};
    for (int i = 0; i < 4; ++i) {
        CNote* note = Add(7, durations[i]);
        note->m_rect = Rect(lefts[i], -10, lefts[i] + 20, -50);
    }
    CNote* lastMain = nullptr;
    EXPECT_EQ(m_bar->NoteFromPoint(mapper, nullptr, 65, 20, false, &lastMain), m_notes[2]);
    EXPECT_EQ(lastMain, m_notes[2]);
    lastMain = nullptr;
    EXPECT_EQ(m_bar->NoteFromPoint(mapper, nullptr, 45, 20, false, &lastMain), m_notes[1]);
    EXPECT_EQ(lastMain, m_notes[0]) << "gracenotes are not main notes";
    EXPECT_EQ(m_bar->NoteFromPoint(mapper, nullptr, 90, 20, false), nullptr);
    EXPECT_EQ(m_bar->NoteFromPoint(mapper, nullptr, 90, 20, true), m_notes[2]) << "nearest: the last note passed";
    m_notes[2]->SetInvisible(true);
    EXPECT_EQ(m_bar->NoteFromPoint(mapper, nullptr, 90, 20, true), nullptr) << "unless it is invisible";
    EXPECT_EQ(m_bar->NoteFromPoint(mapper, m_notes[3], 105, 20, false), m_notes[3]);
}

TEST_F(EditBar, MoveNotesByShiftsTheHeads) {
    for (int i = 0; i < 4; ++i) Add(7, 16)->m_layoutPoints[0].x = 100 * i;
    EXPECT_EQ(m_bar->MoveNotesBy(m_notes[1], 30, 45, 2), 1);
    std::vector<int> xs;
    for (CNote* note : m_notes) xs.push_back(note->m_layoutPoints[0].x);
    EXPECT_EQ(xs, (std::vector<int>{0, 115, 215, 300}));
    EXPECT_EQ(m_bar->MoveNotesBy(m_notes[3], 0, 10, 5), 1) << "runs off the end safely";
}

TEST_F(EditBar, SetGroupPitchSwitchesTheWholeDrumGroup) {
    CNote* flam = Add(5, 1, CNote::kShapeFlam);
    CNote* note = Add(5, 16);
    CNote* after = Add(5, 16);
    EXPECT_EQ(m_bar->SetGroupPitch(note, 7), note);
    EXPECT_EQ(Pitches(), (std::vector<int>{7, 7, 5}));
    EXPECT_EQ(m_staff.m_remeasure, 1);
    EXPECT_EQ(m_bar->SetGroupPitch(flam, 7), flam) << "already at the pitch: nothing";
    EXPECT_EQ(m_bar->SetGroupPitch(flam, 5), note);
    EXPECT_EQ(Pitches(), (std::vector<int>{5, 5, 5}));
    EXPECT_EQ(m_bar->SetGroupPitch(after, 6), after);
    EXPECT_EQ(after->m_pitch, 6) << "a note alone may take both hands";
    m_bar->SetGroupPitch(after, 7);
    EXPECT_EQ(after->m_pitch, 5) << "any other pitch switches to the left hand";
}

TEST_F(EditBar, TripletLengthsGoBackwardsOverNotesOnly) {
    Add(8, 16);
    CNote* first = Add(8, 8);
    Add(255, 8);  // a symbol takes no length
    Add(8, 1);    // nor does a gracenote
    Add(8, 4);
    CNote* third = Add(8, 8);
    EXPECT_EQ(m_bar->PropagateNoteLength(third, nullptr, true), 0);
    EXPECT_EQ(Durations(), (std::vector<int>{16, 8, 8, 1, 8, 8}));
    EXPECT_TRUE(first->IsTuplet());
    EXPECT_EQ(first->m_tupletWord, 0x0323);
    EXPECT_FALSE(third->IsTuplet());
}

TEST_F(EditBar, ForwardLengthsAreRecordedForUndo) {
    CNote* start = Add(8, 8);
    CNote* second = Add(8, 16);
    Add(8, 1);
    CNote* third = Add(8, 4);
    Add(8, 2);
    CEditBlock block(33166, 1.0f, nullptr);
    EXPECT_EQ(m_bar->PropagateNoteLength(start, &block, false), 0);
    EXPECT_EQ(Durations(), (std::vector<int>{8, 8, 1, 8, 2}));
    ASSERT_EQ(block.m_saved.size(), 2u);
    EXPECT_EQ(static_cast<CNote*>(block.m_saved.front().get())->m_duration, 16) << "the copy holds the old value";
    EXPECT_EQ(block.m_targets, (std::list<ArchiveObject*>{second, third}));
    CNote* lone = Add(8, 4);
    EXPECT_EQ(m_bar->PropagateNoteLength(lone, nullptr, false), 1);
}

TEST_F(EditBar, ApplyNoteFlagsSpreadsTheChangedBits) {
    CNote* model = Add(8, 8);
    CNote* second = Add(8, 8);
    CNote* third = Add(8, 8);
    CNote* outside = Add(8, 8);
    second->m_flags = CNote::kFlagTuplet | CNote::kFlagSlurStart;
    CNote previous(*model, m_bar);
    model->m_flags = CNote::kFlagFermata | CNote::kFlagTied;
    model->m_duration = 12;
    m_bar->ApplyNoteFlags(model, 3, &previous, false);
    EXPECT_EQ(second->m_flags, CNote::kFlagFermata | CNote::kFlagTied | CNote::kFlagSlurStart)
        << "changed bits set, other bits kept, tuplet bit dropped";
    EXPECT_EQ(third->m_flags, CNote::kFlagFermata | CNote::kFlagTied);
    EXPECT_EQ(third->m_duration, 12);
    EXPECT_EQ(outside->m_flags, 0u);
}

TEST_F(EditBar, ApplyNoteFlagsMakesAHandBeamedGroup) {
    CNote* model = Add(8, 8);
    CNote* grace = Add(8, 1);
    CNote* middle = Add(8, 8);
    CNote* last = Add(8, 8);
    model->m_flags = CNote::kMaskManualBeam;
    m_bar->ApplyNoteFlags(model, 4, nullptr, false);
    EXPECT_EQ(model->m_flags & CNote::kMaskManualBeam, CNote::kFlagManualBeamFirst);
    EXPECT_EQ(grace->m_flags & CNote::kMaskManualBeam, 0u);
    EXPECT_EQ(middle->m_flags & CNote::kMaskManualBeam, CNote::kFlagManualBeamInner);
    EXPECT_EQ(last->m_flags & CNote::kMaskManualBeam, CNote::kMaskManualBeam);

    // Taken off again (the first note's marks made 0x1000, as a second
    // Manual Beam does): the run is cleared, its first note still starts a
    // group.
    model->m_flags = (model->m_flags & ~CNote::kMaskManualBeam) | CNote::kFlagManualBeamFirst;
    m_bar->ApplyNoteFlags(model, 4, nullptr, false);
    EXPECT_EQ(model->m_flags & CNote::kMaskManualBeam, CNote::kFlagManualBeamFirst);
    for (const CNote* note : {grace, middle, last}) EXPECT_EQ(note->m_flags & CNote::kMaskManualBeam, 0u);
}

// The run a Manual Beam acts on takes in whole the groups beamed by hand
// that it reaches into; gracenotes inside a group belong to it.
TEST_F(EditBar, ManualBeamRunTakesInWholeGroupsBeamedByHand) {
    constexpr uint32_t kFirst = CNote::kFlagManualBeamFirst, kInner = CNote::kFlagManualBeamInner,
                       kLast = CNote::kMaskManualBeam;
    // notes 0..6: plain, [first, grace, inner, last], plain, first alone
    const uint32_t marks[] = {0, kFirst, 0, kInner, kLast, 0, kFirst};
    for (uint32_t mark : marks) Add(8, mark == 0 && m_notes.size() == 2 ? 1 : 8)->m_flags = mark;
    ASSERT_TRUE(m_notes[2]->IsGraceNote());
    struct Case {
        int first, count;
        int wantFirst, wantCount;
    };
    const Case cases[] = {
        {4, 1, 1, 4},  // the group's last note, where the caret stands after Ctrl+M
        {3, 1, 1, 4},  // an inner note
        {1, 1, 1, 4},  // the group's first note
        {2, 1, 1, 4},  // a gracenote inside the group
        {0, 2, 0, 5},  // a run ending on the group's first note
        {3, 3, 1, 5},  // a run starting inside the group, ending after it
        {0, 1, 0, 1},  // a plain note alone
        {5, 1, 5, 1},  // a plain note after the group
        {6, 1, 6, 1},  // a first mark with nothing after it
    };
    for (const Case& c : cases) {
        int count = c.count;
        CNote* first = m_bar->ManualBeamRun(m_notes[static_cast<size_t>(c.first)], count);
        EXPECT_EQ(first, m_notes[static_cast<size_t>(c.wantFirst)]) << "from note " << c.first << ", " << c.count;
        EXPECT_EQ(count, c.wantCount) << "from note " << c.first << ", " << c.count;
    }
}

TEST_F(EditBar, ApplyWholeGivesOnlyTheFirstNoteTheFlags) {
    CNote* model = Add(8, 8);
    CNote* second = Add(8, 8);
    model->m_flags = CNote::kFlagDotted | CNote::kFlagFermata;
    m_bar->ApplyNoteFlags(model, 2, nullptr, true);
    EXPECT_EQ(model->m_flags, CNote::kFlagDotted | CNote::kFlagFermata);
    EXPECT_EQ(second->m_flags, 0u);
}

}  // namespace
}  // namespace vantra
