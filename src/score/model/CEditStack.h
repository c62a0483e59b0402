#pragma once

#include <cstddef>
#include <list>
#include <memory>

#include "platform/ArchiveObject.h"
#include "score/model/CEditBlock.h"

namespace vantra {

// The undo (or redo) history of a score view: a stack of edit blocks whose
// top is the tail. The stack owns its blocks.
class CEditStack : public ArchiveObject {
public:
    CEditStack() = default;
    CEditStack(const CEditStack&) = delete;
    CEditStack& operator=(const CEditStack&) = delete;

    const char* GetArchiveClassName() const override { return "CEditStack"; }

    // Pushes a block; returns it for the caller to fill.
    CEditBlock* Push(std::unique_ptr<CEditBlock> block);
    CEditBlock* AddTail(std::unique_ptr<CEditBlock> block) { return Push(std::move(block)); }
    // Removes the top block and hands it to the caller; null when empty.
    std::unique_ptr<CEditBlock> Pop();
    // The top block, left on the stack; null when empty.
    CEditBlock* GetTop() const { return m_blocks.empty() ? nullptr : m_blocks.back().get(); }
    // Deletes every block, and with them their saved copies.
    void Clear();
    int GetDepth() const { return static_cast<int>(m_blocks.size()); }
    bool IsEmpty() const { return m_blocks.empty(); }
    // The blocks, the bottom first, to be looked at.
    const std::list<std::unique_ptr<CEditBlock>>& Blocks() const { return m_blocks; }

private:
    std::list<std::unique_ptr<CEditBlock>> m_blocks;
};

}  // namespace vantra
