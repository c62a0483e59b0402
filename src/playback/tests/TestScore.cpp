/*
 * Builds staffs, bars and notes in memory for playback tests, owning them through `m_staffs`. Each
 * `Add` call appends to the most recent staff or bar, so a test calls `AddStaff` before `AddBar`
 * and `AddBar` before `AddNote`. Bars are numbered across the whole score by `m_bars`, so the
 * "bar.note" labels stay distinct between staffs. `Staffs` and `Copy` expose the owned staffs as
 * raw pointers to the playback code.
 */
#include "playback/tests/TestScore.h"

namespace vantra::test {

CStaff& TestScore::AddStaff(int kind, int tempo, int sample, int beats, int unit) {
    auto staff = std::make_unique<CStaff>();
    staff->m_kind = static_cast<std::uint8_t>(kind);
    staff->m_tempo = static_cast<std::uint16_t>(tempo);
    staff->m_instrument = static_cast<std::uint8_t>(sample);
    staff->m_beats = static_cast<std::uint8_t>(beats);
    staff->m_beatUnit = static_cast<std::uint8_t>(unit);
    // Staff numbers are 1-based positions in `m_staffs`, and title staffs take up a position too.
    staff->m_staffNumber = static_cast<int>(m_staffs.size()) + 1;
    m_staffs.push_back(std::move(staff));
    return *m_staffs.back();
}

CStaff& TestScore::AddTitle(const std::string& title) {
    auto staff = std::make_unique<CStaff>();
    staff->m_flags = CStaff::kFlagTitle;
    staff->m_titleText = title;
    m_staffs.push_back(std::move(staff));
    return *m_staffs.back();
}

CBar& TestScore::AddBar(int barLine, std::uint32_t flags) {
    // Needs a staff added first; the bar copies that staff's time signature, tempo and instrument
    // as they are at this moment.
    CStaff& staff = *m_staffs.back();
    auto bar = std::make_unique<CBar>();
    bar->SetTimeSignature(staff.m_beats, staff.m_beatUnit);
    bar->SetBarLineType(barLine);
    bar->m_flags |= flags;
    bar->m_tempo = staff.m_tempo;
    bar->m_instrument = staff.m_instrument;
    bar->m_gracing = 10;
    bar->m_beating = 150;
    // The count runs across every staff: after two bars on one staff, the next staff's first bar
    // is bar 3.
    bar->m_barNumber = ++m_bars;
    staff.AddBar(std::move(bar));
    return *staff.GetLastBar();
}

CNote& TestScore::AddNote(int pitch, int ticks, bool marked) {
    CBar& bar = *m_staffs.back()->GetLastBar();
    auto note = std::make_unique<CNote>(static_cast<std::uint8_t>(pitch), static_cast<std::uint16_t>(ticks), &bar);
    note->m_flags = 0;
    // One tick marks a gracenote, whose play length is set to a fixed 50 ms instead of being
    // derived.
    if (ticks == 1) note->m_playLength = 50;  // gracenotes: milliseconds
    if (marked) note->SetMarked();
    // The position is counted before the note is added, so the third note of bar 2 gets "2.3".
    note->m_text = std::to_string(m_bars) + "." + std::to_string(bar.m_notes.GetCount() + 1);
    bar.AddNote(std::move(note));
    return *bar.m_notes.GetTail();
}

void TestScore::AddBars(int n, int pitch) {
    for (int i = 0; i < n; ++i) {
        AddBar();
        AddNote(pitch);
        AddNote(pitch);
    }
}

std::vector<const CStaff*> TestScore::Staffs() const {
    std::vector<const CStaff*> staffs;
    for (const auto& staff : m_staffs) staffs.push_back(staff.get());
    return staffs;
}

std::unique_ptr<PlayScore> TestScore::Copy(CVantraView* view) const {
    const auto staffs = Staffs();
    return std::make_unique<PlayScore>(staffs, view);
}

// A null note prints "-".
std::string Label(const CNote* note) { return note ? note->m_text : "-"; }

}  // namespace vantra::test
