#include "view/CVantraView.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "platform/Surface.h"
#include "score/document/BarRenumbering.h"
#include "score/document/CVantraDoc.h"
#include "score/document/CheckedMath.h"
#include "score/document/ScaleWord.h"
#include "score/draw/PrintPreparation.h"
#include "score/layout/PageLayout.h"
#include "score/layout/PageLayoutFields.h"
#include "score/model/CBar.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"
#include "view/PageFramePainter.h"

namespace vantra {
namespace {

constexpr uint16_t kFitBits = ScaleWord::kFitWidth | ScaleWord::kFitHeight;

// Whether a fit mode, for the window as the input gives it, asks for
// another zoom than the one the score was laid out at. (A window without
// width keeps the zoom it had.)
bool FitIsStale(const GeometryInput& in, ZoomFactors laidOut) {
    if ((in.scaleWord & kFitBits) == 0 || in.client.Width() == 0) return false;
    const ZoomFactors fitted = ViewGeometry::Compute(in).zoom;
    return fitted.x != laidOut.x || fitted.y != laidOut.y;
}

// Sets a flag while it lives and clears it on every way out.
class FlagGuard {
public:
    explicit FlagGuard(bool& flag) : m_flag(flag) { m_flag = true; }
    ~FlagGuard() { m_flag = false; }
    FlagGuard(const FlagGuard&) = delete;
    FlagGuard& operator=(const FlagGuard&) = delete;

private:
    bool& m_flag;
};

}  // namespace

CVantraView::CVantraView(CVantraDoc& doc, ViewAppState& app, ViewHost& host, std::shared_ptr<EditHistory> history)
    : m_history(history != nullptr ? std::move(history) : std::make_shared<EditHistory>()),
      m_doc(&doc), m_app(&app), m_host(&host) {}

CVantraView::~CVantraView() = default;

bool CVantraView::IsPageView() const { return ScaleWord::IsPageView(m_doc->m_scaleWord); }

int CVantraView::EffectiveBorder() const { return m_doc->m_isEmbedded ? 0 : m_doc->m_pageSettings.border; }

int CVantraView::LayoutStaffs(CStaff* first, const Rect& oldRect, const Rect& newRect, int count, bool rescale,
                              bool paginate, float fromZoom) {
    m_doc->m_layoutReach.ReportWhole(m_doc->ChangeCount());
    PageLayout layout(PageLayoutFields::Of(*m_doc));
    if (fromZoom > 0.0f) layout.RescaleByZoom(fromZoom);
    const int visited = layout.LayoutStaffs(first, oldRect, newRect, count, rescale, false, paginate);
    // At a new zoom the lines are set again from their bars' paper measures,
    // as the print sets them: bar lines scaled from the last zoom would
    // stand a unit or two off the paper's at each change.
    if (rescale) layout.SpreadMeasuredStaffs();
    return visited;
}

// ---------------------------------------------------------------- life

void CVantraView::OnInitialUpdate() {
    m_rectUpdate.SetRectEmpty();
    m_nHitKind = 0;
    if (m_doc->m_isEmbedded) {
        m_doc->m_scaleWord = 100;
        m_doc->m_savedScaleWord = 100;
    }
    m_pCurStaff = m_doc->m_staffs.GetHead();
    OnUpdate(0);
}

void CVantraView::OnSize(Size clientPixels) {
    m_viewPort.SetClientSize(clientPixels);
    if (!m_bSizeFreeze) m_host->EndTracking();
    UpdateScrollSizes();
}

void CVantraView::MarkModified(bool updateViews) {
    m_doc->SetModifiedFlag(true);
    if (updateViews || m_pPlayNote != nullptr) {
        OnUpdate(0);
        m_host->UpdateAllViews();
    }
}

// ---------------------------------------------------------------- update

GeometryInput CVantraView::MakeGeometryInput() const {
    GeometryInput in;
    in.page = &m_doc->m_pageSettings;
    in.border = EffectiveBorder();
    in.roomAbove = m_roomAbove;
    in.headerHeight = m_doc->m_headerHeight;
    in.footerHeight = m_doc->m_footerHeight;
    in.scaleWord = m_doc->m_scaleWord;
    in.inPlaceNum = m_doc->m_oleZoomNum;
    in.inPlaceDenom = m_doc->m_oleZoomDenom;
    in.client = m_viewPort.ClientLogicalRect();
    in.current = ZoomFactors{m_fZoomX, m_fZoomY};
    return in;
}

void CVantraView::ApplyFrame(const PageFrame& frame, bool& zoomChanged) {
    m_fZoomX = frame.zoom.x;
    m_fZoomY = frame.zoom.y;
    zoomChanged = m_doc->m_scaleY != m_fZoomY;
    m_doc->SetZoom(m_fZoomX, m_fZoomY);
    m_doc->m_currentLineSpace = m_app->m_fLineSpace * m_fZoomY;
    m_doc->m_currentMinSpaceAbove = m_app->m_fMinSpaceAbove * m_fZoomY;
    m_doc->m_pageRect = frame.pageRect;
}

// A new zoom scales the staffs by the zoom's change: their sizes and
// distances on the paper stay those the print shows, whichever view (the
// continuous one has no header and footer bands) they come from.
void CVantraView::LayoutForView(bool zoomChanged, float oldZoom) {
    const int count = static_cast<int>(m_doc->m_staffs.GetCount());
    CStaff* first = zoomChanged || count == 0 ? nullptr : m_doc->m_staffs.GetHead();
    LayoutStaffs(first, m_doc->m_previousPrintRect, m_doc->m_printRect, count, zoomChanged, IsPageView(), oldZoom);
    m_doc->m_previousPrintRect = m_doc->m_printRect;
}

void CVantraView::SpanAfterLayout(const GeometryInput& in, const PageFrame& frame) {
    Rect print = m_doc->m_printRect;
    if (IsPageView()) {
        ViewGeometry::SpanPages(in, frame, m_doc->m_lastPageIndex, print, m_doc->m_totalExtent);
        m_doc->m_pageRect = frame.pageRect;
    } else {
        ViewGeometry::StripInput strip;
        const CStaff* last = m_doc->m_staffs.GetTail();
        strip.hasStaffs = last != nullptr;
        strip.lastStaffBottom = last != nullptr ? last->m_rect.bottom : 0;
        strip.embedded = m_doc->m_isEmbedded;
        strip.lineSpace = m_app->m_fLineSpace;
        ViewGeometry::SpanStrip(in, strip, frame.zoom, print, m_doc->m_extentRect, m_doc->m_pageRect,
                                m_doc->m_totalExtent);
    }
    m_doc->m_printRect = print;
}

void CVantraView::OnUpdate(int hint) {
    // While a print job has the score laid out on paper the screen waits:
    // the job puts the screen layout back when it ends.
    if (m_doc->m_printing) {
        m_host->Invalidate(nullptr);
        return;
    }
    // The staffs are laid out, measured and fitted again, all of them.
    ++m_wholeLayouts;
    m_doc->m_layoutReach.ReportWhole(m_doc->ChangeCount());
    m_nNoteNameBase = m_app->m_nNoteNameBase;
    m_doc->m_colourBouncingNote = m_app->m_crBouncingNote;
    m_doc->m_colourHighlightBeat = m_app->m_crHighlightBeat & 0xFFFFFF;
    m_doc->m_colourModifiedPosition = m_app->m_crModifiedPosition & 0xFFFFFF;
    // The page keeps the header's band above the music and the footer's
    // below it, as the printed page does.
    if (m_painter != nullptr) m_painter->MeasureHeaderFooter(*m_doc);

    // A score just opened has its lines set once, on paper as it prints,
    // before the view scales it to its zoom: an imported score's bars
    // measured and shared, lines a stored layout left too full shared out.
    // Not an edit: the score is not marked modified and nothing is undone.
    if ((m_doc->m_imported != 0 || m_doc->m_freshlyOpened) && m_painter != nullptr) m_painter->SetOpenedOnPaper(*m_doc);
    m_roomAbove = RoomAboveFirstStaff();
    const GeometryInput in = MakeGeometryInput();
    const PageFrame frame = ViewGeometry::Compute(in);
    // Before the first layout the staffs stand where the document's zoom
    // put them. (A y-up rectangle never has positive area, so "none yet" is
    // the null rectangle.)
    if (m_doc->m_previousPrintRect.IsRectNull()) {
        m_doc->m_previousPrintRect = ViewGeometry::ComputeAt(in, {m_doc->m_scaleX, m_doc->m_scaleY}).printRect;
    }
    bool zoomChanged = false;
    const float oldZoom = m_doc->m_scaleY;
    const Point centre = ScrolledCentre();
    ApplyFrame(frame, zoomChanged);
    m_doc->m_printRect = frame.printRect;
    LayoutForView(zoomChanged, oldZoom);
    // A title over a first line with endings grows to hold their brackets
    // under its texts, as on paper, and a staff whose brackets would come
    // near the staff above moves away from it; the staffs under them move
    // down.
    if (FitRoomForMarks()) LayoutForView(false, 0.0f);
    SpanAfterLayout(in, frame);
    UpdateScrollSizes();
    if (zoomChanged && oldZoom > 0.0f) KeepCentreInView(centre, m_fZoomY / oldZoom);

    if (m_doc->m_refreshStaffFlags) RefreshStaffFlags();
    // The notes take their places on the screen as they are drawn next.
    m_bRefitSelection = true;
    if (hint == kHintEndTracking) {
        m_host->EndTracking();
    } else if (hint == kHintRelayoutAll) {
        ReformatEveryMusicStaff();
        m_host->Invalidate(nullptr);
        m_host->UpdateWindow();
    } else {
        m_host->Invalidate(nullptr);
    }
}

// After an edit: whether a title had to grow to hold what the staff under it
// carries, or the room kept above the first staff changed; either way the
// staffs below move and the whole score is laid out again. Only the staffs
// the edit changed are measured again (the current staff's aligned run, and
// the staffs where the edit started and what it selected there): the rest
// of the score keeps what it was measured to need, so an edit costs its
// lines, not the score.
bool CVantraView::RoomAboveChanged() {
    if (m_painter == nullptr) return false;
    std::vector<const CStaff*> edited = std::exchange(m_editReach, {});
    for (const CStaff* staff : EditedRun()) edited.push_back(staff);
    const bool marks = FitRoomForMarks(&edited);
    const CStaff* first = m_doc->m_staffs.IsEmpty() ? nullptr : m_doc->m_staffs.GetHead();
    const bool firstEdited = std::find(edited.begin(), edited.end(), first) != edited.end();
    return (firstEdited && RoomAboveFirstStaff() != m_roomAbove) || marks;
}

// Takes down, as an edit starts, the staffs it may change besides the one
// the caret ends in: the run it starts in and the staffs its selection
// covers.
void CVantraView::NoteEditReach() {
    for (const CStaff* staff : EditedRun()) m_editReach.push_back(staff);
    if (!m_selection.IsActive()) return;
    const Rect band = m_selection.logical.Normalized();
    for (const auto& staff : m_doc->m_staffs) {
        const Rect r = staff->m_rect.Normalized();
        if (r.top <= band.bottom && band.top <= r.bottom) m_editReach.push_back(staff.get());
    }
}

// The titles grown and the room between staffs set for what the music
// carries above it, as on paper; true when any changed. With edited given,
// only those staffs and what their measures decide are measured again.
bool CVantraView::FitRoomForMarks(const std::vector<const CStaff*>* edited) {
    if (m_painter == nullptr) return false;
    const bool titles = m_painter->FitTitles(*m_doc, edited);
    const bool room = m_painter->FitRoomAbove(*m_doc, edited);
    return titles || room;
}

// In the continuous view the first staff stands under the border, above
// which nothing scrolls into sight: when what the staff carries above it
// (an ending's bracket and number lifted over a doubling, gracenotes) reaches
// higher than the border less a millimetre, the staffs go down by the rest.
// The page view has the page's top margin there, as on paper.
int CVantraView::RoomAboveFirstStaff() {
    constexpr int kClearOfTheTop = 10;
    if (IsPageView() || m_painter == nullptr || m_doc->m_staffs.IsEmpty()) return 0;
    const int reach = m_painter->ReachAbove(*m_doc, *m_doc->m_staffs.GetHead());
    return reach > 0 ? std::max(0, reach + kClearOfTheTop - EffectiveBorder()) : 0;
}

// A fit mode lays the score out again when the window as it is now asks
// for another zoom than the one the layout was made at, and only then: the
// focus coming back, or a layout just made for the window's size, leave it
// as it is.
void CVantraView::UpdateScrollSizes() {
    const Rect client = m_viewPort.ClientLogicalRect();
    if (!m_inFitUpdate && FitIsStale(MakeGeometryInput(), ZoomFactors{m_fZoomX, m_fZoomY})) {
        FlagGuard guard(m_inFitUpdate);
        OnUpdate(0);
    }
    // A score whose new staffs start without bars scrolls all the same; its
    // page step is then the printable width.
    const int barsPerStaff = std::max<int>(m_doc->m_defaultFormat.barsPerStaff, 1);
    const Size page(m_doc->m_printRect.Width() / barsPerStaff,
                    CheckedMath::SaturateTruncate(static_cast<double>(m_doc->m_currentLineSpace)));
    const Size line(page.cx / 4, page.cy / 4);
    const Size total = m_doc->m_totalExtent;
    m_viewPort.SetTotalExtent(total);
    m_host->SetScrollSizes(total, page, line);
    // A smaller extent (a zoom out) brings the scroll position back inside
    // it: the window never shows the paper beyond the score's end.
    ScrollTo(m_viewPort.ScrollPosition());
    m_bHScrollNeeded = total.cx > client.Width();
    m_bVScrollNeeded = total.cy > std::abs(client.Height());
    // The zoom box shows the percent of the score's true size.
    m_host->ZoomChanged(ScaleWord::ShownPercent(m_doc->m_scaleY));
}

// The point of the score (in scrolled device pixels) at the middle of the
// window.
Point CVantraView::ScrolledCentre() const {
    const Size client = m_viewPort.ClientSize();
    const Point at = m_viewPort.ScrollPosition();
    return Point(at.x + client.cx / 2, at.y + client.cy / 2);
}

// A zoom scales the score about its top-left corner: the point of the paper
// that stood in the middle of the window stays there, as far as the score
// reaches; a window at the score's top-left stays there.
void CVantraView::KeepCentreInView(Point centre, float scale) {
    const Size client = m_viewPort.ClientSize();
    if (m_viewPort.ScrollPosition() == Point()) return;
    ScrollTo(Point(static_cast<int>(static_cast<float>(centre.x) * scale) - client.cx / 2,
                   static_cast<int>(static_cast<float>(centre.y) * scale) - client.cy / 2));
}

// Scrolls the window to a position, brought inside the score's extent.
void CVantraView::ScrollTo(Point position) {
    const Point limit = m_viewPort.ScrollLimit();
    const Point inside(std::clamp(position.x, 0, limit.x), std::clamp(position.y, 0, limit.y));
    if (inside == m_viewPort.ScrollPosition()) return;
    m_viewPort.SetScrollPosition(inside);
    m_host->SetScrollPosition(inside);
    m_host->Invalidate(nullptr);
}

namespace {

// Whether a music bar with notes has not been laid out yet: a score just
// read from a file, whose bars stand as they were saved.
bool HasUnmeasuredBars(const CVantraDoc& doc) {
    for (const auto& staff : doc.m_staffs) {
        if (staff->IsTitleStaff()) continue;
        for (const auto& bar : staff->m_bars) {
            if (!bar->HasNoNotes() && bar->m_spacing.Natural() == 0) return true;
        }
    }
    return false;
}

}  // namespace

// Marks the first lines of tunes (flag 0x8) by the rule the page drawing
// follows, then spreads each music staff's bars again, the first bar's
// header included. Bars measured for a fit at another zoom (the paper's,
// for a score just imported, or the view's before the window took its
// size) are measured again at the view's zoom first: their widths, in the
// old units, would give the first bar too little room (or too much) for
// its clef, key and time signature before its bar line.
void CVantraView::RefreshStaffFlags() {
    const CStaff* previous = nullptr;
    TuneOpening opening;
    for (const auto& owned : m_doc->m_staffs) {
        opening.MarkFirstLine(*owned, previous);
        previous = owned.get();
    }
    const float measuredAt = m_doc->m_barsMeasuredAt;
    if (m_painter != nullptr && measuredAt != 0.0f && measuredAt != m_doc->m_scaleY) {
        m_painter->MeasureBarsAtZoom(*m_doc);
    } else if (measuredAt != 0.0f && HasUnmeasuredBars(*m_doc)) {
        // Just read at the zoom it was saved at: the bars stand as they
        // were laid out, tight lines included.
        return;
    }
    ReformatEveryMusicStaff();
}

// The bars keep the natural widths they were last measured with (a score
// just read keeps the widths it was saved with).
void CVantraView::ReformatEveryMusicStaff() {
    m_doc->m_layoutReach.ReportWhole(m_doc->ChangeCount());
    CStaff* saved = m_pCurStaff;
    for (const auto& owned : m_doc->m_staffs) {
        if (owned->IsTitleStaff()) continue;
        m_pCurStaff = owned.get();
        SpreadBarsFromCurrentStaff(false);
    }
    m_pCurStaff = saved;
}

void CVantraView::ReformatStaffs() { SpreadBarsFromCurrentStaff(true); }

// From the current staff on, each staff that aligns its bars with the one
// before is laid out with it: it is measured, its last bar reaches the
// staff's right edge and its bars are spread from the first bar's left edge
// to that edge by their measured widths. A staff that aligns with the one
// above it is laid out from the first staff of their run: the bars of the
// run share their columns, which widen for the notes of any of them, so
// every staff of it is measured before the first is spread.
void CVantraView::SpreadBarsFromCurrentStaff(bool measure) {
    if (m_pCurStaff == nullptr) return;
    PageLayout layout(PageLayoutFields::Of(*m_doc));
    const std::vector<CStaff*> run = AlignedRunOf(*m_pCurStaff);
    m_doc->m_layoutReach.Report(std::vector<const CStaff*>(run.begin(), run.end()), m_doc->ChangeCount());
    for (CStaff* staff : run) {
        // The bars are spread by what their notes need now, measured on
        // paper: a bar just inserted or filled gets its share at once, and
        // the bars come out alike at every zoom.
        if (measure && m_painter != nullptr && staff->GetFirstBar() != nullptr) m_painter->MeasureStaff(*m_doc, *staff);
    }
    for (CStaff* staff : run) {
        if (staff->GetFirstBar() != nullptr) layout.SpreadBars(*staff);
    }
    if (m_bStructureChanged) {
        m_bStructureChanged = false;
        // The lines whose numbers the edit changed (the bar numbers printed
        // at the starts of the lines after it) are drawn anew with it.
        if (RenumberReachedBars(*m_doc, m_numberingMemo, m_numberingReadAt)) {
            const auto& renumbered = m_numberingMemo.Renumbered();
            InvalidateStaffs(std::vector<const CStaff*>(renumbered.begin(), renumbered.end()));
        }
    }
}

// The staff and the staffs after it that align their bars with it, from
// the staff it aligns with when it does.
std::vector<CStaff*> CVantraView::AlignedRunOf(CStaff& staff) const {
    const auto& staffs = m_doc->m_staffs;
    auto pos = staffs.Find(&staff);
    while (pos && staffs.GetAt(pos)->IsAlignBars()) {
        auto before = pos;
        staffs.GetPrev(before);
        if (!before || staffs.GetAt(before)->IsTitleStaff()) break;
        pos = before;
    }
    std::vector<CStaff*> run;
    while (pos) {
        CStaff* next = staffs.GetNext(pos);
        if (!run.empty() && !next->IsAlignBars()) break;
        run.push_back(next);
    }
    return run;
}

// ---------------------------------------------------------------- drawing

PageFramePainter::Input CVantraView::PageFrameInput() const {
    PageFramePainter::Input in;
    in.pageView = IsPageView();
    in.pageRect = m_doc->m_pageRect;
    in.printRect = m_doc->m_printRect;
    in.margins = m_doc->m_pageSettings.margins;
    in.zoom = ZoomFactors{m_fZoomX, m_fZoomY};
    in.lastPageIndex = m_doc->m_lastPageIndex;
    in.mirroredMargins = m_doc->HasMirrorMargins();
    return in;
}

bool CVantraView::InPageMargins(Point device) const {
    if (!IsPageView()) return false;
    for (const Rect& margin : PageFramePainter::MarginRects(PageFrameInput())) {
        if (LogicalToDevice(margin).Normalized().PtInRect(device)) return true;
    }
    return false;
}

void CVantraView::OnPaint(Surface& surface) {
    if (m_doc->m_printing) return;
    PageFramePainter::Paint(surface, PageFrameInput());
    OnDraw(surface);
    m_bPainted = true;
}

void CVantraView::OnDraw(Surface& surface) {
    HideEditCaret(false);
    m_bDrawDone = false;
    if (m_doc->m_needsLayout) {
        // A score just read is laid out by its first drawing, unless the
        // window was laid out for its size already (as it is shown).
        const bool laidOut = !m_doc->m_previousPrintRect.IsRectNull();
        if (!laidOut || FitIsStale(MakeGeometryInput(), ZoomFactors{m_fZoomX, m_fZoomY})) {
            m_host->UpdateWindow();
            OnUpdate(0);
        }
        PlaceCaretAtPoint(m_doc->GetRememberedCursor());
        m_doc->SetRememberedCursor(Point());
        m_doc->m_needsLayout = false;
    }
    m_doc->m_refreshStaffFlags = false;
    if (m_rectDropFeedback.IsRectNull() && m_painter != nullptr) m_painter->DrawPages(*m_doc, surface);
    // A bar the drawing counted anew (its notes' time as the screen lays
    // them out differs from what the edit counted on paper: an invisible
    // note of a staff that shows them; a bar read from a file) may carry
    // other numbers: the bars are numbered again,
    // and drawn again when a number changed.
    if (m_doc->m_layoutReach.RecountedSince(m_numberingReadAt) &&
        RenumberReachedBars(*m_doc, m_numberingMemo, m_numberingReadAt)) {
        m_host->Invalidate(nullptr);
    }
    if (std::exchange(m_bRefitSelection, false)) RefitSelection();
    m_bUpdateRectPending = false;
    ShowEditCaret();
    m_bDrawDone = true;
    m_drawnChangeCount = m_doc->ChangeCount();
}

void CVantraView::OnEraseBackground(Surface& surface, const Rect& clipBox) {
    PageFramePainter::EraseBackground(surface, clipBox, IsPageView());
}

}  // namespace vantra
