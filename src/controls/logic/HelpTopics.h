#pragma once

#include <cstdint>

namespace vantra {

// Context help of the pages, panels and dialogs: each control's help id is
// 0x8325 in the high word and its control id in the low word; the pages
// that several sheets build from one template move it to a topic of their
// own.
class HelpTopics {
public:
    static constexpr uint32_t kControlPrefix = 0x8325;
    static constexpr int kPreviewControlId = 1635;

    static uint32_t ContextId(int controlId) {
        return kControlPrefix << 16 | (static_cast<uint32_t>(controlId) & 0xFFFF);
    }
    // The topic a help request opens on a page with help id pageHelpId, for
    // the control controlId whose context id is contextId.
    static uint32_t TopicFor(int pageHelpId, uint32_t contextId, int controlId);
};

}  // namespace vantra
