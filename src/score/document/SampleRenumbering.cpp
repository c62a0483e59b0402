#include "score/document/SampleRenumbering.h"

#include <cstdint>

#include "score/document/CVantraDoc.h"
#include "score/model/CBar.h"
#include "score/model/CStaff.h"

namespace vantra {

int RenumberedSample(int sample, const std::vector<int>& numbers, int fallback) {
    if (sample <= 0 || static_cast<size_t>(sample) >= numbers.size()) return sample;
    const int now = numbers[static_cast<size_t>(sample)] > 0 ? numbers[static_cast<size_t>(sample)] : fallback;
    return now > 0 ? now : sample;
}

bool RenumberSamples(CVantraDoc& doc, const std::vector<int>& numbers, int fallback) {
    bool changed = false;
    const auto renumber = [&](uint8_t& sample) {
        const int now = RenumberedSample(sample, numbers, fallback);
        if (now > 0xFF || now == sample) return;
        sample = static_cast<uint8_t>(now);
        changed = true;
    };
    renumber(doc.m_defaultFormat.instrument);
    for (const auto& staff : doc.m_staffs) {
        if (staff->IsTitleStaff()) continue;
        renumber(staff->m_instrument);
        for (const auto& bar : staff->m_bars) renumber(bar->m_instrument);
    }
    if (changed) doc.SetModifiedFlag();
    return changed;
}

}  // namespace vantra
