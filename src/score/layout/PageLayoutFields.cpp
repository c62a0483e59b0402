/*
 * Binds the page layout's field references to a document's own members, so layout reads and writes
 * its staffs, rectangles, scales and default format directly.
 */
#include "score/layout/PageLayoutFields.h"

#include "score/document/CVantraDoc.h"

namespace vantra {

PageLayoutFields PageLayoutFields::Of(CVantraDoc& doc) {
    // Brace initialization follows the struct's member order, so reordering either side mismatches
    // fields; reach takes the address of the document's member, so it is never null here.
    return PageLayoutFields{doc.m_staffs,        doc.m_pageSettings,   doc.m_headerHeight,  doc.m_footerHeight,
                            doc.m_pageRect,      doc.m_printRect,      doc.m_printRectOrigin, doc.m_scaleWord,
                            doc.m_savedScaleWord, doc.m_scaleX,        doc.m_scaleY,        doc.m_lastPageIndex,
                            doc.m_printState,    doc.m_defaultFormat,  doc.m_formatApplyMask, doc.m_formatFlags,
                            doc.m_staffFonts,    doc.m_notationsText,  &doc.m_layoutReach};
}

}  // namespace vantra
