/*
 * Applies a sample renumbering table to a score and to its undo and redo histories. A Renumbering
 * object keeps a reference to the table and a copy of the fallback. It rewrites each uint8_t
 * sample field it is handed through RenumberedSample and remembers whether any field changed. The
 * document overload feeds it the default format and every non-title staff with its bars;
 * RenumberStack feeds it the saved defaults, staffs and bars of one edit stack.
 */
#include "score/document/SampleRenumbering.h"

#include <cstdint>

#include "score/document/CVantraDoc.h"
#include "score/model/CBar.h"
#include "score/model/CStaff.h"
#include "score/model/EditHistory.h"

namespace vantra {

namespace {

// Renumbers the sample fields it is given, counting the changes.
class Renumbering {
public:
    Renumbering(const std::vector<int>& numbers, int fallback) : m_numbers(numbers), m_fallback(fallback) {}

    void Sample(uint8_t& sample) {
        const int now = RenumberedSample(sample, m_numbers, m_fallback);
        // A result over 0xFF cannot fit the byte, so the field keeps its old number and is not
        // counted; an unchanged number is not counted either, so Changed reports only real
        // rewrites.
        if (now > 0xFF || now == sample) return;
        sample = static_cast<uint8_t>(now);
        m_changed = true;
    }
    void Staff(CStaff& staff) {
        Sample(staff.m_instrument);
        for (const auto& bar : staff.m_bars) Sample(bar->m_instrument);
    }
    bool Changed() const { return m_changed; }

private:
    const std::vector<int>& m_numbers;
    int m_fallback;
    bool m_changed = false;
};

void RenumberStack(CEditStack& stack, Renumbering& renumbering) {
    for (const auto& block : stack.Blocks()) {
        // Blocks without saved defaults are skipped; saved objects that are neither staffs nor
        // bars are left as they are.
        if (block->m_defaults) renumbering.Sample(block->m_defaults->format.instrument);
        for (const auto& saved : block->m_saved) {
            if (auto* staff = dynamic_cast<CStaff*>(saved.get())) {
                if (!staff->IsTitleStaff()) renumbering.Staff(*staff);
            } else if (auto* bar = dynamic_cast<CBar*>(saved.get())) {
                renumbering.Sample(bar->m_instrument);
            }
        }
    }
}

}  // namespace

int RenumberedSample(int sample, const std::vector<int>& numbers, int fallback) {
    if (sample <= 0 || static_cast<size_t>(sample) >= numbers.size()) return sample;
    // With numbers {0, 3, 0} and fallback 5, sample 1 becomes 3 and sample 2 (deleted, 0) becomes
    // 5, while sample 3 lies past the table and stays 3. A fallback of 0 or less keeps a deleted
    // sample's old number.
    const int now = numbers[static_cast<size_t>(sample)] > 0 ? numbers[static_cast<size_t>(sample)] : fallback;
    return now > 0 ? now : sample;
}

bool RenumberSamples(CVantraDoc& doc, const std::vector<int>& numbers, int fallback) {
    Renumbering renumbering(numbers, fallback);
    renumbering.Sample(doc.m_defaultFormat.instrument);
    for (const auto& staff : doc.m_staffs) {
        if (!staff->IsTitleStaff()) renumbering.Staff(*staff);
    }
    if (renumbering.Changed()) doc.SetModifiedFlag();
    return renumbering.Changed();
}

void RenumberSamples(EditHistory& history, const std::vector<int>& numbers, int fallback) {
    Renumbering renumbering(numbers, fallback);
    // Both stacks share one Renumbering whose Changed result is never read, so this overload
    // neither marks anything modified nor reports a change.
    RenumberStack(history.undo, renumbering);
    RenumberStack(history.redo, renumbering);
}

}  // namespace vantra
