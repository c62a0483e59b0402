#pragma once

#include <cstdint>
#include <vector>

#include "platform/Rect.h"
#include "score/model/DefaultStaffFormat.h"

namespace vantra {

class CStaff;
class PageLayout;

// The fixed page geometry that the exchange-format reader and writer work
// in: 134 % zoom, the staffs laid out page by page into the page body, the
// default staff kind pipe. Enter puts the document into it; Leave puts back
// everything Enter changed (zoom, zoom words, page and printable
// rectangles, the default staff format with its kind) and lays the staffs
// out again in the user's geometry. Staffs that were there before keep
// their exact former geometry; staffs added meanwhile are scaled to the
// user's zoom.
class ExchangeGeometry {
public:
    static constexpr float kExchangeZoom = 1.34f;
    static constexpr uint16_t kExchangeScaleWord = 134;

    // Enters the exchange geometry; always true.
    bool Enter(PageLayout& layout);
    // Leaves it again; does nothing when not entered.
    void Leave(PageLayout& layout);
    bool IsActive() const { return m_active; }

private:
    struct StaffSnapshot {
        const CStaff* staff = nullptr;
        Rect rect;
        float lineSpace = 0.0f;
        float minSpaceAbove = 0.0f;
        float exchangeLineSpace = 0.0f;
        int savedLeft = 0;
        int savedRight = 0;
        std::vector<Rect> bars;
    };

    void SaveDocument(PageLayout& layout);
    void SnapshotAndScaleStaffs(PageLayout& layout);
    void RestoreDocument(PageLayout& layout);
    void RestoreStaffLengths(PageLayout& layout);
    const StaffSnapshot* SnapshotOf(const CStaff& staff) const;
    void RestoreBars(PageLayout& layout);

    bool m_active = false;
    Rect m_printRect;
    Rect m_printRectOrigin;
    Rect m_pageRect;
    float m_scaleX = 1.0f;
    float m_scaleY = 1.0f;
    uint16_t m_scaleWord = 0;
    uint16_t m_savedScaleWord = 0;
    int m_lastPageIndex = 0;
    DefaultStaffFormat m_defaultFormat;
    std::vector<StaffSnapshot> m_staffs;
};

}  // namespace vantra
