/*
 * Keeps a beat's entries in order and a running 16-bit tick sum of their notes, which
 * GetMissingLength compares with the expected length to tell a full beat from an incomplete one.
 */
#include "playback/CBeatBlock.h"

#include "score/model/CNote.h"

namespace vantra {

CNoteBeat* CBeatBlock::AddNoteBeat(std::unique_ptr<CNoteBeat> entry) {
    // Entries without a note, or of length 1 or less, leave the sum alone; the cast keeps the sum
    // 16-bit, so it wraps past 65535.
    if (entry->m_note && entry->m_note->m_duration > 1) {
        m_summedLength = static_cast<std::uint16_t>(m_summedLength + entry->m_note->m_duration);
    }
    m_entries.push_back(std::move(entry));
    return m_entries.back().get();
}

CNoteBeat* CBeatBlock::InsertFirst(std::unique_ptr<CNoteBeat> entry) {
    if (entry->m_note && entry->m_note->m_duration > 1) {
        m_summedLength = static_cast<std::uint16_t>(m_summedLength + entry->m_note->m_duration);
    }
    m_entries.insert(m_entries.begin(), std::move(entry));
    return m_entries.front().get();
}

std::uint16_t CBeatBlock::GetMissingLength() const {
    // Example: expected 192 and summed 144 give 48; a sum above the expected value wraps to a
    // large non-zero value.
    return static_cast<std::uint16_t>(m_expectedLength - m_summedLength);
}

std::unique_ptr<CNoteBeat> CBeatBlock::RemoveFirst() {
    if (m_entries.empty()) return nullptr;
    auto first = std::move(m_entries.front());
    m_entries.erase(m_entries.begin());
    return first;
}

}  // namespace vantra
