#pragma once

#include <memory>
#include <vector>

#include "playback/CSampleBlock.h"

namespace vantra {

// The blocks of one sample in block order; an entry may be empty (null).
// Owns its blocks. AddBlock stores at the append counter and moves it on.
class CSampleBlockArray {
public:
    // Deletes every block and sizes the array to n empty entries.
    void Reset(int n);
    void AddBlock(std::unique_ptr<CSampleBlock> block);
    void DeleteAll();

    int GetSize() const { return static_cast<int>(m_blocks.size()); }
    CSampleBlock* GetAt(int n) const;

private:
    std::vector<std::unique_ptr<CSampleBlock>> m_blocks;
    int m_next = 0;
};

}  // namespace vantra
