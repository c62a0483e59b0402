#pragma once

#include <memory>
#include <span>
#include <unordered_map>

#include "playback/CPart.h"

namespace vantra {

class CVantraView;

// The playback's own copy of one score, taken when Play starts: the sound
// thread reads and numbers only this copy, never what the score view edits.
// It remembers which edited note each copied note came from, so progress
// notices can name the notes the view shows.
class PlayScore {
public:
    // view: the score view that shows the score (only passed on in notices);
    // group and tab: the score's place among the open scores.
    PlayScore(std::span<const CStaff* const> staffs, CVantraView* view, int group = 0, int tab = 0);
    PlayScore(const PlayScore&) = delete;
    PlayScore& operator=(const PlayScore&) = delete;

    CStaffList& Staffs() { return m_staffs; }
    const CStaffList& Staffs() const { return m_staffs; }
    CVantraView* View() const { return m_view; }
    int Group() const { return m_group; }
    int Tab() const { return m_tab; }

    // Numbers the copy's staffs and bars, clears the bars' visit counters and
    // returns the largest part index.
    int NumberBars();
    // The edited note a copied note came from; null for notes made later.
    const CNote* SourceOf(const CNote* copy) const;
    // The copied note of an edited note (for the start position), or null.
    CNote* CopyOf(const CNote* source) const;
    CBar* CopyOf(const CBar* source) const;
    CStaff* CopyOf(const CStaff* source) const;

private:
    void MapStaff(const CStaff& source, CStaff& copy);
    void RelinkPartGroups();

    CStaffList m_staffs;
    CVantraView* m_view;
    int m_group;
    int m_tab;
    std::unordered_map<const CNote*, const CNote*> m_noteSources;
    std::unordered_map<const void*, void*> m_copies;
};

}  // namespace vantra
