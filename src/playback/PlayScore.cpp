/*
 * Builds the playback's own copy of a score. Each staff is copied with its part index taken back
 * from the source, and a walk over source and copy in step records which copied staff, bar and
 * note stands for each edited one, and which edited note each copied note came from. Group heads
 * are then pointed at copies. NumberBars numbers the copies, and the lookups give null for
 * pointers they never recorded.
 */
#include "playback/PlayScore.h"

#include <vector>

#include "score/model/BarNumbering.h"

namespace vantra {

PlayScore::PlayScore(std::span<const CStaff* const> staffs, CVantraView* view, int group, int tab)
    : m_view(view), m_group(group), m_tab(tab) {
    for (const CStaff* source : staffs) {
        auto copy = std::make_unique<CStaff>(*source);
        // The staff copy leaves the part index to the document's grouping:
        // playback needs the score's own.
        copy->SetPartIndex(source->GetPartIndex());
        MapStaff(*source, *copy);
        m_staffs.AddTail(std::move(copy));
    }
    // This runs only after the loop because a group head may be a staff copied later; relinking
    // earlier would find no copy for it.
    RelinkPartGroups();
}

void PlayScore::MapStaff(const CStaff& source, CStaff& copy) {
    // Staffs, bars and notes share one map keyed by address; each CopyOf casts back to the type it
    // was asked for.
    m_copies[&source] = &copy;
    auto sourceBar = source.m_bars.GetHeadPosition();
    auto copyBar = copy.m_bars.GetHeadPosition();
    // Bars and then notes are paired by position, stopping at the shorter list.
    while (sourceBar && copyBar) {
        const CBar* fromBar = source.m_bars.GetNext(sourceBar);
        CBar* toBar = copy.m_bars.GetNext(copyBar);
        m_copies[fromBar] = toBar;
        auto fromNote = fromBar->m_notes.GetHeadPosition();
        auto toNote = toBar->m_notes.GetHeadPosition();
        while (fromNote && toNote) {
            const CNote* from = fromBar->m_notes.GetNext(fromNote);
            CNote* to = toBar->m_notes.GetNext(toNote);
            m_noteSources[to] = from;
            m_copies[from] = to;
        }
    }
}

// A copy's part-group head still names the edited staff: point it at the
// copy of that staff instead.
void PlayScore::RelinkPartGroups() {
    for (auto& staff : m_staffs) {
        // A head whose staff was not copied gets null from CopyOf, so it is cleared.
        if (staff->m_groupHead) staff->m_groupHead = CopyOf(staff->m_groupHead);
    }
}

int PlayScore::NumberBars() {
    std::vector<CStaff*> staffs;
    int staffCount = 0;
    for (auto& staff : m_staffs) {
        staff->NumberStaff(staffCount);
        staffs.push_back(staff.get());
    }
    const int maxPart = BarNumbering::NumberBars(staffs);
    for (CStaff* staff : staffs) {
        for (auto& bar : staff->m_bars) bar->ResetPlayCount();
    }
    return maxPart;
}

const CNote* PlayScore::SourceOf(const CNote* copy) const {
    const auto it = m_noteSources.find(copy);
    return it == m_noteSources.end() ? nullptr : it->second;
}

CNote* PlayScore::CopyOf(const CNote* source) const {
    const auto it = m_copies.find(source);
    return it == m_copies.end() ? nullptr : static_cast<CNote*>(it->second);
}

CBar* PlayScore::CopyOf(const CBar* source) const {
    const auto it = m_copies.find(source);
    return it == m_copies.end() ? nullptr : static_cast<CBar*>(it->second);
}

CStaff* PlayScore::CopyOf(const CStaff* source) const {
    const auto it = m_copies.find(source);
    return it == m_copies.end() ? nullptr : static_cast<CStaff*>(it->second);
}

}  // namespace vantra
