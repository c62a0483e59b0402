#include "score/draw/PrintPreparation.h"

#include <string>

#include "platform/ArchiveError.h"
#include "score/document/CVantraDoc.h"
#include "score/document/ScaleWord.h"
#include "score/draw/HeaderFooter.h"
#include "score/draw/ImportedBars.h"
#include "score/draw/PageDrawing.h"
#include "score/draw/StaffRoom.h"
#include "score/layout/PageLayout.h"
#include "score/layout/PageLayoutFields.h"
#include "score/model/CStaff.h"

namespace vantra {

namespace {
constexpr int kPrinting = 2;
}

void PrintPreparation::Save() {
    if (m_prepared) return;
    m_savedScaleX = m_doc.m_scaleX;
    m_savedScaleY = m_doc.m_scaleY;
    m_savedScaleWord = m_doc.m_scaleWord;
    m_savedPrintState = m_doc.m_printState;
    m_savedPrinting = m_doc.m_printing;
    m_savedBorder = m_doc.m_pageSettings.border;
    m_savedPageRect = m_doc.m_pageRect;
    m_savedPrintRect = m_doc.m_printRect;
    m_savedPreviousPrintRect = m_doc.m_previousPrintRect;
    m_savedLastPageIndex = m_doc.m_lastPageIndex;
    m_savedBarsMeasuredAt = m_doc.m_barsMeasuredAt;
    m_prepared = true;
}

bool PrintPreparation::LayOutLinesOnPaper(Surface& measuring) {
    Save();
    HeaderFooter::MeasureHeights(m_doc, measuring);
    // The bars of a score laid out before (a native file saved from a
    // window) are measured, so that the paper sets their lines from what
    // their notes need rather than from edges rounded at a window's zoom.
    if (m_doc.m_imported == 0) ImportedBars::MeasureAll(m_doc, measuring);
    LayOutOnPaper(false);
    const bool imported = ImportedBars::FitOnce(m_doc, measuring);
    // Every note laid out where it prints before any is drawn: a text over
    // the staff is lifted clear of the gracenotes under it, which may stand
    // in the bars after its own, still laid out where they were measured.
    ImportedBars::MeasureAll(m_doc, measuring);
    return imported;
}

int PrintPreparation::Prepare(Surface& measuring) {
    const bool imported = LayOutLinesOnPaper(measuring);
    // A score written in the program has its titles made as high as their
    // texts: they grow here to hold the music reaching up under them too.
    // A staff whose ending brackets would come near the staff above keeps
    // room above it.
    const bool titles = !imported && ImportedBars::FitTitles(m_doc, measuring);
    if (StaffRoom::Fit(m_doc, measuring) || titles) {
        PageLayout(PageLayoutFields::Of(m_doc))
            .LayoutStaffs(nullptr, m_doc.m_printRect, m_doc.m_printRect,
                          static_cast<int>(m_doc.m_staffs.GetCount()), false, false,
                          ScaleWord::IsPageView(m_doc.m_scaleWord));
        ImportedBars::MeasureAll(m_doc, measuring);
    }
    for (auto pos = m_doc.m_staffs.GetHeadPosition(); pos;) {
        CStaff* staff = m_doc.m_staffs.GetNext(pos);
        if (staff != nullptr) staff->InvalidateLayout();
    }
    m_doc.m_printState = kPrinting;
    return PageDrawing(m_doc).NumberPages();
}

int PrintPreparation::LayOutOnPaper(bool withoutBorder) {
    Save();
    const float oldZoom = m_doc.m_scaleY;
    m_doc.m_scaleX = m_doc.m_scaleY = 1.0f;
    m_doc.m_scaleWord = static_cast<uint16_t>(m_doc.m_scaleWord | ScaleWord::kPageView);
    if (withoutBorder) m_doc.m_pageSettings.border = 0;
    // The staffs stand where the last layout put them: in the area a view
    // laid them out on (which it may have widened to span its pages since),
    // or, with no view, at the zoom they were made at: the zoom a native
    // file was saved at, or the document's for a score just imported (its
    // readers build the staffs at that zoom). Either way they go to the
    // paper at their sizes and distances divided by that zoom, so that the
    // print never depends on the zoom of the window a file was saved from.
    if (m_doc.m_previousPrintRect.IsRectNull()) {
        const Rect page = m_doc.m_pageSettings.PrintRect();
        const auto zoomed = [&](int v) { return static_cast<int>(static_cast<float>(v) * oldZoom); };
        m_doc.m_printRect = Rect(zoomed(page.left), zoomed(page.top), zoomed(page.right), zoomed(page.bottom));
    } else {
        m_doc.m_printRect = m_doc.m_previousPrintRect;
    }
    PageLayout layout(PageLayoutFields::Of(m_doc));
    if (oldZoom > 0.0f) layout.RescaleByZoom(oldZoom);
    layout.RelayoutScore(oldZoom);
    // The lines are set again on paper from their bars' measures: a window
    // holds its bar lines at its zoom, below the paper's a unit or two
    // coarser than the paper prints them, and scaled to the paper they
    // would differ with the zoom the window had.
    layout.SpreadMeasuredStaffs();
    m_doc.m_printing = true;
    return PageDrawing(m_doc).NumberPages();
}

bool PrintPreparation::SetOpenedOnPaper(CVantraDoc& doc, Surface& measuring, bool letGo) {
    if (!doc.m_freshlyOpened && doc.m_imported == 0) return false;
    doc.m_freshlyOpened = false;
    const bool imported = SetImportedOnPaper(doc, measuring);
    const bool shared = ShareCrowdedLines(doc, measuring, letGo);
    return imported || shared;
}

bool PrintPreparation::ShareCrowdedOnPaper(CVantraDoc& doc, Surface& measuring) {
    bool shared = false;
    const size_t rounds = 2 * doc.m_staffs.GetCount();
    for (size_t round = 0; round < rounds && ImportedBars::ShareCrowdedParts(doc, 1.0); ++round) {
        shared = true;
        // The bars moved stand where their old lines had them until the
        // lines are laid out again; measured where they now stand (a bar
        // opening a line shows its clef and key), and spread by what their
        // notes need, the lines tell whether one is still too full.
        PageLayout layout(PageLayoutFields::Of(doc));
        layout.LayoutStaffs(nullptr, doc.m_printRect, doc.m_printRect, static_cast<int>(doc.m_staffs.GetCount()),
                            false, false, ScaleWord::IsPageView(doc.m_scaleWord));
        ImportedBars::MeasureAll(doc, measuring);
        layout.SpreadMeasuredStaffs();
        ImportedBars::MeasureAll(doc, measuring);
    }
    return shared;
}

bool PrintPreparation::SetImportedOnPaper(CVantraDoc& doc, Surface& measuring) {
    if (doc.m_imported == 0) return false;
    SetOnPaper(doc, measuring, false);
    return true;
}

namespace {

// Replaces the staffs of doc with the ones the packed native bytes hold,
// numbered as an opened score's are. Throws ArchiveError when the bytes
// cannot be read.
void ReadStaffsBack(CVantraDoc& doc, const PackedBytes& bytes, const DocumentServices& services) {
    CVantraDoc stored(services);
    stored.LoadNativePacked(bytes);
    doc.m_lastRangeStaff = nullptr;
    doc.m_lastRangeBar = nullptr;
    doc.m_staffs = std::move(stored.m_staffs);
    doc.NumberBars();
}

}  // namespace

bool PrintPreparation::ShareCrowdedLines(CVantraDoc& doc, Surface& measuring, bool letGo) {
    // Looked for first on a copy laid out on paper (made through the native
    // format), so that a score none of whose lines crowds keeps its layout
    // as it was read. A long score the renderer holds alone is not held
    // twice for it: where the native format holds every text as it stands,
    // the score's staffs are let go while the copy is laid out, and read
    // back afterwards from the same bytes, as they were read when the score
    // was opened. The bytes are held packed, written and read a stretch at
    // a time, so that they never stand whole beside a score.
    PackedBytes stored;
    bool textKept = true;
    try {
        stored = doc.SaveNativePacked(SaveType::Current, textKept);
    } catch (const ArchiveError&) {
        return false;  // a score the native format cannot hold is printed as it stands
    }
    const bool readBack = letGo && textKept;
    DocumentServices services;
    services.defaults = doc.Services().defaults;
    if (readBack) {
        doc.m_lastRangeStaff = nullptr;
        doc.m_lastRangeBar = nullptr;
        doc.m_staffs.RemoveAll();
    }
    bool crowded = false;
    {
        CVantraDoc copy(services);
        try {
            copy.LoadNativePacked(stored);
        } catch (const ArchiveError&) {
            // Bytes the reader refuses: a score let go is opened again from
            // its file as it was first set up, and printed as it stands.
            if (readBack && doc.OnOpenDocument(doc.GetPathName())) SetImportedOnPaper(doc, measuring);
            return false;
        }
        // Bytes no score is read back from are let go before the copy is laid out.
        if (!readBack) stored.Release();
        copy.UpdateHeaderFooterFields();
        copy.NumberBars();
        // Whether a line is too full is a matter of its width alone: the
        // copy's lines are laid out and measured on paper, and the heights
        // the print then fits (titles grown, room above endings) are left
        // out, the most costly part of a long score's layout.
        PrintPreparation probe(copy);
        probe.LayOutLinesOnPaper(measuring);
        crowded = ImportedBars::ShareCrowdedParts(copy, 1.0);
        probe.Restore();
    }
    if (readBack) ReadStaffsBack(doc, stored, services);
    // The bytes are let go before the score is laid out on paper again.
    stored.Release();
    if (crowded) SetOnPaper(doc, measuring, true);
    return crowded;
}

void PrintPreparation::SetOnPaper(CVantraDoc& doc, Surface& measuring, bool shareCrowded) {
    PrintPreparation paper(doc);
    paper.Prepare(measuring);
    // Laid out on paper, the staffs stand at its scale.
    if (shareCrowded) ShareCrowdedOnPaper(doc, measuring);
    paper.Restore();
    doc.m_scaleX = doc.m_scaleY = 1.0f;
    doc.m_barsMeasuredAt = 1.0f;
    doc.m_previousPrintRect = Rect();
    // The lines shared by what their bars' notes need, as every later
    // layout sets them (the print, a window at its zoom, an edit): the bar
    // widths a file gave (a MusicXML file's) served the first fit alone,
    // and the widths kept are the ones the pages show.
    PageLayout(PageLayoutFields::Of(doc)).SpreadMeasuredStaffs();
}

void PrintPreparation::Restore() {
    if (!m_prepared) return;
    m_doc.m_scaleX = m_savedScaleX;
    m_doc.m_scaleY = m_savedScaleY;
    m_doc.m_scaleWord = static_cast<uint16_t>(m_savedScaleWord);
    m_doc.m_printState = m_savedPrintState;
    m_doc.m_printing = m_savedPrinting;
    m_doc.m_pageSettings.border = m_savedBorder;
    m_doc.m_pageRect = m_savedPageRect;
    m_doc.m_printRect = m_savedPrintRect;
    m_doc.m_previousPrintRect = m_savedPreviousPrintRect;
    m_doc.m_lastPageIndex = m_savedLastPageIndex;
    m_doc.m_barsMeasuredAt = m_savedBarsMeasuredAt;
    m_prepared = false;
}

Rect PrintPreparation::PaperRect() const {
    return m_doc.m_pageSettings.PageRect();
}

}  // namespace vantra
