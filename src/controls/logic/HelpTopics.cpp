#include "controls/logic/HelpTopics.h"

namespace vantra {

uint32_t HelpTopics::TopicFor(int pageHelpId, uint32_t contextId, int controlId) {
    switch (pageHelpId) {
    case 812: case 813: return contextId + 11;  // header-and-footer sheet font pages
    case 808: case 809: return contextId + 22;  // title sheet font pages
    case 803: case 807: return contextId + 33;  // staff sheet font pages
    case 801: case 802: return contextId + 44;  // note sheet font pages
    case 820: case 821: return contextId + 20;  // Sound and Format Options pages
    default: break;
    }
    if (controlId != kPreviewControlId) return contextId;
    switch (pageHelpId) {  // the preview of each bar and note page has its own topic
    case 885: return 0x832506C0;
    case 889: return 0x8325072A;
    case 459: return 0x8325072B;
    case 891: return 0x8325072C;
    case 892: return 0x8325072D;
    case 1193: return 0x8325072E;
    default: return contextId;
    }
}

}  // namespace vantra
