#include "score/model/CEditBlock.h"

namespace vantra {

CEditBlock::CEditBlock(int command, float scale, ArchiveObject* data)
    : m_nCommand(command), m_fScale(scale), m_pData(data) {}

CEditBlock::~CEditBlock() {
    while (!m_saved.empty()) m_saved.pop_back();
    m_targets.clear();
}

std::unique_ptr<ArchiveObject> CEditBlock::TakeSavedHead() {
    if (m_saved.empty()) return nullptr;
    std::unique_ptr<ArchiveObject> object = std::move(m_saved.front());
    m_saved.pop_front();
    return object;
}

void CEditBlock::SetDataOnce(ArchiveObject* data) {
    if (m_pData == nullptr || data == nullptr) m_pData = data;
}

void CEditBlock::SetCommandOnce(int command) {
    if (m_nCommand == 0) m_nCommand = command;
}

}  // namespace vantra
