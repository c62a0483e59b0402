/*
 * Owns edit blocks in a list whose tail is the top; Push refuses a null block, and Clear pops one
 * at a time so each block is destroyed as it leaves.
 */
#include "score/model/CEditStack.h"

namespace vantra {

CEditBlock* CEditStack::Push(std::unique_ptr<CEditBlock> block) {
    if (block == nullptr) return nullptr;
    m_blocks.push_back(std::move(block));
    return m_blocks.back().get();
}

std::unique_ptr<CEditBlock> CEditStack::Pop() {
    if (m_blocks.empty()) return nullptr;
    std::unique_ptr<CEditBlock> block = std::move(m_blocks.back());
    m_blocks.pop_back();
    return block;
}

void CEditStack::Clear() {
    while (!m_blocks.empty()) Pop();
}

}  // namespace vantra
