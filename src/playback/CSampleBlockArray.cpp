/*
 * Keeps a sample's blocks in a vector filled in order by an append counter, which grows the vector
 * when it passes the end.
 */
#include "playback/CSampleBlockArray.h"

namespace vantra {

void CSampleBlockArray::Reset(int n) {
    DeleteAll();
    m_blocks.resize(static_cast<std::size_t>(n));
}

void CSampleBlockArray::AddBlock(std::unique_ptr<CSampleBlock> block) {
    // After Reset(3) the first three AddBlock calls fill existing entries, and a fourth grows the
    // vector by one.
    if (m_next >= GetSize()) m_blocks.resize(static_cast<std::size_t>(m_next) + 1);
    m_blocks[static_cast<std::size_t>(m_next++)] = std::move(block);
}

void CSampleBlockArray::DeleteAll() {
    m_blocks.clear();
    m_next = 0;
}

CSampleBlock* CSampleBlockArray::GetAt(int n) const {
    if (n < 0 || n >= GetSize()) return nullptr;
    return m_blocks[static_cast<std::size_t>(n)].get();
}

}  // namespace vantra
