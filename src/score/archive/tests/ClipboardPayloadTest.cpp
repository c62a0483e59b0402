/*
 * Tests the clipboard byte form of bars, staffs and notes. Each selection is written with
 * ClipboardPayload, read back into new objects and compared field by field with its source. It is
 * then written again, and those bytes must match the first payload exactly. Every test starts from
 * the minimal 3011 fixture loaded in SetUp, so the title staff is at 0, the pipe staff at 1 and
 * the drum staff at 2. Damaged payloads must end in ArchiveError rather than in a partial result.
 */
#include "score/archive/ClipboardPayload.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/Archive.h"
#include "score/archive/tests/ArchiveTestSupport.h"

namespace vantra {
namespace {

using namespace vantra::testing;

class ClipboardPayloadTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterScoreClasses();
        m_doc = std::make_unique<CVantraDoc>(LoadDocument(ReadFixture("minimal-3011.vt3")));
    }
    std::unique_ptr<CVantraDoc> m_doc;
};

TEST_F(ClipboardPayloadTest, ThreeBarsFromTheMiddleOfAStaffPasteBackEqual) {
    // A staff of five bars: the fixture's two pipe bars, the drum bar, and two more.
    CStaff& pipe = StaffAt(*m_doc, 1);
    // The drum staff's first bar is built into the pipe staff. The middle three bars then mix the
    // second pipe bar, a bar from another kind of staff and a copy of the first pipe bar. The
    // fifth bar is empty and stays outside the selection, so the payload is cut from inside the
    // staff rather than from its ends.
    pipe.AddBar(std::make_unique<CBar>(BarAt(StaffAt(*m_doc, 2), 0), &pipe));
    pipe.AddBar(std::make_unique<CBar>(BarAt(pipe, 0), &pipe));
    pipe.AddBar(std::make_unique<CBar>());
    ASSERT_EQ(pipe.m_bars.GetCount(), 5u);
    std::vector<const CBar*> middle = {&BarAt(pipe, 1), &BarAt(pipe, 2), &BarAt(pipe, 3)};
    std::string payload = ClipboardPayload::WriteBars(middle);

    Archive header = Archive::ForLoading(payload);
    // The payload opens with the number of items as a dword, here 3, the size of the selection.
    EXPECT_EQ(header.ReadDword(), 3u);

    std::vector<std::unique_ptr<CBar>> pasted = ClipboardPayload::ReadBars(payload);
    ASSERT_EQ(pasted.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(pasted[i]->m_rect, middle[i]->m_rect) << i;
        EXPECT_EQ(pasted[i]->m_flags, middle[i]->m_flags) << i;
        EXPECT_EQ(pasted[i]->m_notes.GetCount(), middle[i]->m_notes.GetCount()) << i;
    }
    std::vector<const CBar*> again = {pasted[0].get(), pasted[1].get(), pasted[2].get()};
    // Written again from the pasted copies, the bytes must equal the first payload, so nothing
    // read is lost or reinterpreted.
    EXPECT_EQ(ClipboardPayload::WriteBars(again), payload);
}

TEST_F(ClipboardPayloadTest, StaffPastesBackEqual) {
    for (size_t index : {0u, 1u}) {  // a title staff and a pipe staff
        const CStaff* staff = &StaffAt(*m_doc, index);
        std::vector<const CStaff*> one = {staff};
        std::string payload = ClipboardPayload::WriteStaffs(one);
        std::vector<std::unique_ptr<CStaff>> pasted = ClipboardPayload::ReadStaffs(payload);
        ASSERT_EQ(pasted.size(), 1u);
        EXPECT_EQ(pasted[0]->m_flags, staff->m_flags);
        EXPECT_EQ(pasted[0]->m_titleText, staff->m_titleText);
        EXPECT_EQ(pasted[0]->m_bars.GetCount(), staff->m_bars.GetCount());
        std::vector<const CStaff*> again = {pasted[0].get()};
        EXPECT_EQ(ClipboardPayload::WriteStaffs(again), payload);
    }
}

TEST_F(ClipboardPayloadTest, NotePastesBackEqualWithEveryField) {
    // This is the fixture note whose fields the fixture test shows holding non-zero values, so
    // most comparisons below check a value that differs from a default.
    const CNote* note = &NoteAt(BarAt(StaffAt(*m_doc, 1), 0), 0);
    std::vector<const CNote*> one = {note};
    std::string payload = ClipboardPayload::WriteNotes(one);
    std::vector<std::unique_ptr<CNote>> pasted = ClipboardPayload::ReadNotes(payload);
    ASSERT_EQ(pasted.size(), 1u);
    const CNote& n = *pasted[0];
    EXPECT_EQ(n.m_layoutPoints, note->m_layoutPoints);
    EXPECT_EQ(n.m_pitch, note->m_pitch);
    EXPECT_EQ(n.m_flags, note->m_flags);
    EXPECT_EQ(n.m_markWord, note->m_markWord);
    EXPECT_EQ(n.m_tupletWord, note->m_tupletWord);
    EXPECT_EQ(n.m_text, note->m_text);
    EXPECT_EQ(n.m_userText, note->m_userText);
    EXPECT_EQ(n.m_headOffset, note->m_headOffset);
    EXPECT_EQ(n.m_beatWord, note->m_beatWord);
    EXPECT_EQ(n.m_dynamicsWord, note->m_dynamicsWord);
    EXPECT_EQ(n.m_chipWord, note->m_chipWord);
    EXPECT_EQ(n.m_beamStates, note->m_beamStates);
    EXPECT_EQ(n.m_flourishWord, note->m_flourishWord);
    EXPECT_EQ(n.m_colourWord, note->m_colourWord);
}

TEST_F(ClipboardPayloadTest, DamagedPayloadsAreRefused) {
    std::vector<const CNote*> notes = {&NoteAt(BarAt(StaffAt(*m_doc, 1), 0), 0)};
    std::string payload = ClipboardPayload::WriteNotes(notes);
    EXPECT_THROW(ClipboardPayload::ReadBars(payload), ArchiveError);  // notes are not bars
    // Cutting one byte off the end must fail rather than paste a note with a missing tail.
    EXPECT_THROW(ClipboardPayload::ReadNotes(payload.substr(0, payload.size() - 1)), ArchiveError);
    std::string huge = payload;
    // The count is little-endian, as the font record's height bytes show, so byte 3 is its top
    // byte. The count of 1 becomes 0x7F000001, about 2.1 billion notes, far more than the
    // remaining bytes can hold, and the reader must refuse it.
    huge[3] = '\x7F';  // a count far beyond the bytes
    EXPECT_THROW(ClipboardPayload::ReadNotes(huge), ArchiveError);
}

}  // namespace
}  // namespace vantra
