#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/Rect.h"
#include "score/document/PageSettings.h"
#include "score/model/DefaultStaffFormat.h"
#include "score/model/FontRecord.h"
#include "score/model/ObjectList.h"

namespace vantra {

class CStaff;
class CVantraDoc;
class LayoutReach;

// The fields of a score document that the page layout reads and writes, by
// reference. The document owns them; Of() binds them to a CVantraDoc, tests
// may bind them to plain variables.
struct PageLayoutFields {
    ObjectList<CStaff>& staffs;
    const PageSettings& page;  // paper, margins, border, mirrored margins
    const int& headerHeight;
    const int& footerHeight;
    Rect& pageRect;
    Rect& printRect;
    Rect& printRectOrigin;
    uint16_t& scaleWord;
    uint16_t& savedScaleWord;
    float& scaleX;
    float& scaleY;
    int& lastPageIndex;
    int& printState;
    DefaultStaffFormat& defaultFormat;
    const uint32_t& formatApplyMask;
    const uint32_t& formatFlags;
    const std::array<FontSpec, 3>& staffFonts;
    const std::string& notationsText;
    // Told of every layout of staffs, which may move any staff after them.
    LayoutReach* reach = nullptr;

    static PageLayoutFields Of(CVantraDoc& doc);
};

}  // namespace vantra
