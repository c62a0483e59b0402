/*
 * Builds and maintains one staff of bars. One constructor lays out a music staff from the
 * document's default format and divides it into equal bars, another sizes a title staff from its
 * fonts, and MatchBarsOf rebuilds the bars to line up with another staff's. Copying either takes a
 * snapshot or, through CopyFrom, keeps the marked-note total of a shared part group in step. That
 * total lives on the staff at the end of a chain of group-head pointers and is cached on every
 * staff along the path. The rest finds, adds and hit-tests bars.
 */
#include "score/model/CStaff.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "score/model/DeviceMapper.h"
#include "score/model/MatchingBar.h"
#include "score/model/ScoreModelError.h"
#include "score/model/StaffBuildContext.h"

namespace vantra {

namespace {

// A part group is a short chain; a longer walk means the head pointers form
// a loop, which must not hang the program.
constexpr int kMaxGroupChain = 1000;

}  // namespace

CStaff::CStaff() = default;

CStaff::~CStaff() = default;

// A snapshot copies the counts as they are: it must not touch the live
// staffs of the group it points into.
CStaff::CStaff(const CStaff& source) : CStaff() { CopyStaff(source, false); }

// Reading never allocates: with no open notes stored, a shared empty set is returned.
const CStaff::OpenNotes& CStaff::Open() const {
    static const OpenNotes kNone;
    return m_openNotes ? *m_openNotes : kNone;
}

// Creates the open-note set on first use, so a staff that never writes one never holds one.
CStaff::OpenNotes& CStaff::OpenMade() {
    if (!m_openNotes) m_openNotes = std::make_unique<OpenNotes>();
    return *m_openNotes;
}

CStaff::CStaff(StaffBuildContext& context, int top, int32_t autoAdvance) : CStaff() {
    if (context.format == nullptr) throw ScoreModelError("A staff needs the document's default staff format.");
    DefaultStaffFormat& format = *context.format;
    m_flags = kFlagFirstTimeSignature;
    if (format.kind == kKindDrum) {
        // This writes into the shared default format, so every later staff built from the same
        // context also sees key 0.
        format.key = 0;
        if (top != 0) m_flags |= kFlagAlignBars;
    }
    m_options = context.formatFlags;
    m_rect.left = context.pageArea.left;
    m_rect.right = context.pageArea.right;
    // The staff starts no higher than the page area's top; the rect grows downward, with bottom
    // below top.
    m_rect.top = std::min(context.pageArea.top, top);
    m_rect.bottom = m_rect.top - static_cast<int>(format.lineSpace);
    TakeDefaultFormat(context);
    // Taken from the rect after the cast, so a line space of 37.5 gives bottom = top - 37 and
    // m_lineSpace 37.
    m_lineSpace = static_cast<float>(m_rect.top - m_rect.bottom);
    m_minSpaceAbove = format.minSpaceAbove;
    m_titleText = context.notationsText;
    // Fills m_fonts from its start with as many fonts as context.staffFonts holds.
    std::copy(context.staffFonts.begin(), context.staffFonts.end(), m_fonts.begin());
    m_partIndex = 0;
    m_firstBarNumber = 0;
    m_remeasure = 1;
    // Must follow TakeDefaultFormat, because the bar flags depend on m_kind.
    MakeNewBars(context, top, autoAdvance);
    m_savedLeft = m_rect.left;
    m_savedRight = m_rect.right;
}

CStaff::CStaff(uint16_t flags, const StaffBuildContext& context, int top) : CStaff() {
    if (context.format == nullptr) throw ScoreModelError("A staff needs the document's default staff format.");
    m_flags = flags;
    m_rect.left = context.pageArea.left;
    m_rect.right = context.pageArea.right;
    m_rect.top = std::min(context.pageArea.top, top);
    const FontSpec& titleFont = context.titleFonts[0];
    const FontSpec& categoryFont = context.titleFonts[1];
    // Font heights are negative, so the staff grows downward.
    const int points = titleFont.logFont.height + categoryFont.logFont.height - 10;
    // The point sum is scaled with integer arithmetic before zoom: heights -20 and -14 give -44,
    // and -44 * 254 / 72 truncates to -155, so bottom is top - 155 at zoom 1.
    m_rect.bottom = m_rect.top + static_cast<int>(static_cast<float>(points * 254 / 72) * context.zoom);
    m_origin = Point(0, 0);
    // Called before the title overrides below, which would otherwise be overwritten by the
    // format's kind and instrument.
    TakeDefaultFormat(context);
    // A title staff has no kind and no instrument of its own.
    m_kind = kKindTitle;
    m_instrument = 0;
    m_fonts[kFontStaff] = context.staffFonts[2];
    m_fonts[kFontTitle] = context.titleFonts[0];
    m_fonts[kFontCategory] = context.titleFonts[1];
    m_fonts[kFontComposer] = context.titleFonts[2];
    m_options = 0;
    m_savedLeft = m_rect.left;
    m_savedRight = m_rect.right;
}

// Time signature, tempo, sound settings, kind, key and the format words.
void CStaff::TakeDefaultFormat(const StaffBuildContext& context) {
    // Dereferences format without a check; both constructors throw before calling it when it is
    // null.
    const DefaultStaffFormat& format = *context.format;
    m_formatWord = format.formatWord;
    m_timeSigKind = format.timeSigKind;
    m_tempo = format.tempo;
    m_beats = format.beats;
    m_beatUnit = format.beatUnit;
    m_instrument = format.instrument;
    m_gracing = format.gracing;
    m_pointing = format.pointing;
    m_beating = format.beating;
    m_kind = format.kind;
    m_key = format.key;
    m_defaultWord = format.optionWords[0];
}

// Divides the staff into the format's number of bars of equal width. Only
// the first bar shows clef, key and time signature.
void CStaff::MakeNewBars(const StaffBuildContext& context, int top, int32_t autoAdvance) {
    // A format asking for zero bars still gets one. The integer width leaves the remainder unused
    // at the right: 1000 units over 3 bars gives 333 each, ending at left + 999.
    const int count = std::max<int>(context.format->barsPerStaff, 1);
    const int width = m_rect.Width() / count;
    // A drum bar shows a clef only when the staff shows a percussion clef.
    uint32_t flags = m_kind == kKindDrum ? kNewDrumBarFlags | (ShowsPercussionClef() ? CBar::kFlagShowClef : 0u)
                                         : kNewBarFlags;
    // The time signature appears only on a staff built at top 0.
    if (top == 0) flags |= CBar::kFlagShowTimeSignature;
    for (int i = 0; i < count; ++i) {
        const int left = m_rect.left + i * width;
        auto bar = std::make_unique<CBar>(this, left, m_rect.top, left + width, m_rect.bottom,
                                          i == 0 ? flags : flags & ~(CBar::kFlagShowClef | CBar::kFlagShowTimeSignature),
                                          autoAdvance);
        // Later bars also lose the key signature, leaving it and the clef on the first bar alone.
        if (i > 0) bar->SetShowKeySignature(false);
        m_bars.AddTail(std::move(bar));
    }
}

void CStaff::MatchBarsOf(const CStaff& source, int32_t autoAdvance) {
    // An empty source or the staff itself leaves the bars untouched.
    if (source.m_bars.IsEmpty() || &source == this) return;
    m_timeSigKind = source.m_timeSigKind;
    m_beats = source.m_beats;
    m_beatUnit = source.m_beatUnit;
    m_bars.RemoveAll();
    // Cleared because the bars they pointed to were just deleted; AddBar does not set them again.
    m_firstBar = nullptr;
    m_latestBar = nullptr;
    bool first = true;
    for (const auto& from : source.m_bars) {
        AddBar(MatchingBar(*this, *from, autoAdvance, first));
        first = false;
    }
    m_remeasure = 1;
}

namespace {

// A bar that follows a bar of the same key or time does not show them again.
void QuietRepeatedSignatures(const CBar* previous, CBar& bar) {
    if (previous == nullptr) return;
    if (previous->GetKeySignature() == bar.GetKeySignature()) bar.SetShowKeySignature(false);
    if (previous->m_beats == bar.m_beats && previous->m_beatUnit == bar.m_beatUnit &&
        previous->m_timeSigKind == bar.m_timeSigKind) {
        bar.SetShowTimeSignature(false);
    }
}

}  // namespace

void CStaff::SettleSignatures(CBar& bar) {
    CBar* next = GetNextBar(&bar);
    const CBar* previous = GetPrevBar(&bar);
    // When the bar has become the first of the staff, it takes over whatever opening signatures
    // the old first bar showed.
    if (previous == nullptr && next != nullptr) {
        if (next->ShowsClef()) bar.SetShowClef(true);
        if (next->ShowsKeySignature()) bar.SetShowKeySignature(true);
        if (next->ShowsTimeSignature()) bar.SetShowTimeSignature(true);
        // Only the clef is hidden on the old first bar; its key and time signatures are hidden
        // next only if they equal this bar's.
        next->SetShowClef(false);
        // The room the opening signatures take moves with them, so that the
        // staff is spread by what each bar now holds.
        std::swap(bar.m_firstNoteX, next->m_firstNoteX);
    }
    QuietRepeatedSignatures(previous, bar);
    if (next != nullptr) QuietRepeatedSignatures(&bar, *next);
}

// ---------------------------------------------------------------- copying

void CStaff::CopyFrom(const CStaff* source) {
    // A null source or a copy onto itself is ignored; otherwise the part-group total is followed.
    if (source == nullptr || source == this) return;
    CopyStaff(*source, true);
}

// With followGroup, a staff that stays in the same part group passes the
// change of its marked-note count on to the group's total, so that undoing
// an edit of marks restores the total too.
void CStaff::CopyStaff(const CStaff& source, bool followGroup) {
    // Decided before the copy replaces m_groupHead with the source's.
    const bool sameGroup = followGroup && m_groupHead != nullptr && m_groupHead == source.m_groupHead;
    const int marksBefore = m_markedNotes;
    // Read from the live chain before the copy, since m_groupMarks is about to be overwritten.
    const int totalBefore = GetPartGroupMarks();
    CopyOwnFields(source);
    CopyBars(source);
    // Taken after the bars so that nothing the bar copies did can change them.
    m_markedNotes = source.m_markedNotes;
    m_groupHead = source.m_groupHead;
    m_groupMarks = source.m_groupMarks;
    if (sameGroup && m_markedNotes != marksBefore) {
        // Restores the live total before adding the difference: with 2 marks before, 5 in the
        // source and a group total of 10, the group ends at 13 along the whole chain.
        m_groupMarks = totalBefore;
        AddToPartGroupMarks(m_markedNotes - marksBefore);
    }
}

void CStaff::CopyOwnFields(const CStaff& source) {
    // Copies layout and format fields. m_staffNumber, m_partIndex and the open notes are not among
    // them; marks and group links are left to CopyStaff.
    m_fonts = source.m_fonts;
    m_savedLeft = source.m_savedLeft;
    m_savedRight = source.m_savedRight;
    m_instrument = source.m_instrument;
    m_gracing = source.m_gracing;
    m_pointing = source.m_pointing;
    m_beating = source.m_beating;
    m_drawScale = source.m_drawScale;
    m_printing = source.m_printing;
    m_beats = source.m_beats;
    m_flags = source.m_flags;
    m_rect = source.m_rect;
    m_timeSigKind = source.m_timeSigKind;
    m_tempo = source.m_tempo;
    m_beatUnit = source.m_beatUnit;
    m_kind = source.m_kind;
    m_key = source.m_key;
    m_formatWord = source.m_formatWord;
    m_lineSpace = source.m_lineSpace;
    m_minSpaceAbove = source.m_minSpaceAbove;
    m_dynamicsSide = source.m_dynamicsSide;
    m_categoryText = source.m_categoryText;
    m_composerText = source.m_composerText;
    m_titleText = source.m_titleText;
    m_firstBarNumber = source.m_firstBarNumber;
    m_options = source.m_options;
    m_joinedBarLines = source.m_joinedBarLines;
    m_layoutCounters = source.m_layoutCounters;

    // Drawing and hit state belongs to the live staff, so the copy starts with it reset rather
    // than shared.
    m_remeasure = 1;
    m_item = nullptr;
    m_defaultWord = 0;
    m_origin = Point();
    m_drawBytes = {};
    m_textHeight = 0;
    m_hotRect = Rect();
    m_varStack = nullptr;
}

// Bars present in both staffs are assigned in place, the rest of the
// source's bars appended as copies, and bars beyond the source's count
// deleted.
void CStaff::CopyBars(const CStaff& source) {
    // Rebuilt from the copied bars below, so they never point at bars that are about to be
    // removed.
    m_firstBar = nullptr;
    m_latestBar = nullptr;
    CBarList::Position target = m_bars.GetHeadPosition();
    for (const auto& sourceBar : source.m_bars) {
        CBar* bar;
        if (target) {
            bar = m_bars.GetNext(target);
            bar->AssignFrom(sourceBar.get());
            // The reused bar is pointed back at this staff after taking the source bar's contents.
            bar->SetStaff(this);
        } else {
            bar = m_bars.GetAt(m_bars.AddTail(std::make_unique<CBar>(*sourceBar, this)));
        }
        if (m_firstBar == nullptr) m_firstBar = bar;
        m_latestBar = bar;
    }
    while (target) {
        // The position is saved before advancing, because RemoveAt ends it.
        CBarList::Position surplus = target;
        m_bars.GetNext(target);
        m_bars.RemoveAt(surplus);
    }
}

// ---------------------------------------------------------------- accessors

void CStaff::SetStaffType(int kind) {
    // A kind in the pipe-to-other range is stored; any other kind leaves a title staff a title
    // staff and makes every other staff a pipe staff.
    if (kind >= kKindPipe && kind <= kKindOther) {
        m_kind = static_cast<uint8_t>(kind);
    } else {
        m_kind = IsTitleStaff() ? kKindTitle : kKindPipe;
    }
}

void CStaff::SetProportionalSpacing(bool on) {
    m_options = on ? (m_options | kOptionProportionalSpacing) : (m_options & ~kOptionProportionalSpacing);
}

void CStaff::NumberStaff(int& count) {
    // A title staff gets 0 and resets the running count, so staff, staff, title, staff are
    // numbered 1, 2, 0, 1.
    count = IsTitleStaff() ? 0 : count + 1;
    m_staffNumber = count;
}

void CStaff::GetSavedExtent(int& left, int& right) const {
    left = m_savedLeft;
    right = m_savedRight;
}

void CStaff::SetSavedExtent(int left, int right) {
    m_savedLeft = left;
    m_savedRight = right;
}

// ---------------------------------------------------------------- part groups

void CStaff::SetPartGroupHead(CStaff* head) {
    // One is taken off the old group before the head is cleared, while the chain can still be
    // walked; one is added to the new group only after the head is set.
    if (m_groupHead != nullptr && head == nullptr) AddToPartGroupMarks(-1);
    m_groupHead = head;
    if (head != nullptr && m_markedNotes != 0) AddToPartGroupMarks(1);
}

int CStaff::GetPartGroupMarks() const {
    // Follows head pointers to the staff that is its own head. A null head on the way, or a chain
    // longer than kMaxGroupChain, gives 0.
    const CStaff* staff = this;
    for (int step = 0; step < kMaxGroupChain; ++step) {
        if (staff->m_groupHead == nullptr) return 0;
        if (staff->m_groupHead == staff) return staff->m_groupMarks;
        staff = staff->m_groupHead;
    }
    return 0;
}

void CStaff::AddToPartGroupMarks(int delta) {
    // The new total never drops below 0 and is written to every staff on the path to the head. If
    // the path ends at a null head, that staff's count is set to 0 instead.
    const int total = std::max(GetPartGroupMarks() + delta, 0);
    CStaff* staff = this;
    for (int step = 0; step < kMaxGroupChain; ++step) {
        if (staff->m_groupHead == nullptr) {
            staff->m_groupMarks = 0;
            return;
        }
        staff->m_groupMarks = total;
        if (staff->m_groupHead == staff) return;
        staff = staff->m_groupHead;
    }
}

// ---------------------------------------------------------------- bars

CBar* CStaff::GetPrevBar(const CBar* bar) const {
    CBarList::Position pos = m_bars.Find(bar);
    if (!pos) return nullptr;
    // At the head of the list the position becomes empty, so the first bar has no previous bar to
    // return.
    m_bars.GetPrev(pos);
    return m_bars.GetAt(pos);
}

CBar* CStaff::GetNextBar(const CBar* bar) const {
    CBarList::Position pos = m_bars.Find(bar);
    if (!pos) return nullptr;
    m_bars.GetNext(pos);
    return m_bars.GetAt(pos);
}

CBar* CStaff::GetBarAt(int index) const {
    if (index < 0) return nullptr;
    // Negative indices are refused here; larger ones are left to FindIndex.
    return m_bars.GetAt(m_bars.FindIndex(static_cast<size_t>(index)));
}

int CStaff::GetBarIndex(const CBar* bar) const {
    int index = 0;
    for (const auto& each : m_bars) {
        if (each.get() == bar) return index;
        ++index;
    }
    return -1;
}

CBarList::Position CStaff::AddBar(std::unique_ptr<CBar> bar) {
    // Points the bar at this staff; m_firstBar and m_latestBar are not updated.
    bar->SetStaff(this);
    return m_bars.AddTail(std::move(bar));
}

CBarList::Position CStaff::InsertBarAfter(CBarList::Position pos, std::unique_ptr<CBar> bar) {
    bar->SetStaff(this);
    return m_bars.InsertAfter(pos, std::move(bar));
}

// True when the device point lies in the bar; stop is set when it lies in
// the line header of the first bar of a line, which no bar owns.
bool CStaff::BarHit(const DeviceMapper& mapper, const CBar& bar, int x, int y, bool& stop) const {
    const Point point(x, y);
    // Logical rects have bottom below top, so the device rect is normalized before PtInRect can
    // match.
    if (!mapper.LogicalToDevice(bar.m_rect).Normalized().PtInRect(point)) return false;
    stop = bar.IsLineStart() && mapper.LogicalToDevice(bar.m_layoutRect).Normalized().PtInRect(point);
    return true;
}

CBar* CStaff::HitTestBar(const DeviceMapper& mapper, CBar* hint, int x, int y, int& count) const {
    if (m_bars.IsEmpty()) return nullptr;
    bool stop = false;
    // The hint is tried first. If it misses, every bar is scanned, the hint included.
    if (hint != nullptr && BarHit(mapper, *hint, x, y, stop)) return stop ? nullptr : hint;
    for (const auto& bar : m_bars) {
        if (BarHit(mapper, *bar, x, y, stop)) return stop ? nullptr : bar.get();
        // Adds to the caller's count for each bar passed before a hit and never resets it.
        ++count;
    }
    return nullptr;
}

int CStaff::GetClampedCentreY(const Rect& rect, int offset, bool twice) const {
    // With twice, the centre is moved by 4 * offset here and by 4 * offset more in the comparison
    // below.
    int centre = rect.top + rect.Height() / 2;
    if (twice) centre += 4 * offset;
    if (offset > 0) {
        const float limit = static_cast<float>(rect.top) - m_minSpaceAbove;
        // Magnitudes are compared, so the clamp applies when the shifted centre is nearer zero
        // than the limit; the result is then set from the limit instead of the rect.
        if (std::abs(centre + 4 * offset) < std::fabs(limit)) {
            return static_cast<int>(limit - static_cast<float>(twice ? 8 * offset : 4 * offset));
        }
    }
    return centre;
}

std::unique_ptr<CBar> MatchingBar(CStaff& staff, const CBar& from, int32_t autoAdvance, bool opensStaff) {
    // A drum staff keeps its full new-bar flags; any other staff starts without a clef.
    const uint32_t flags = staff.IsDrumStaff() ? CStaff::kNewDrumBarFlags : CStaff::kNewBarFlags & ~CBar::kFlagShowClef;
    // The bar takes its left and right from the source bar and its top and bottom from this staff,
    // so bar lines line up across staffs.
    auto bar = std::make_unique<CBar>(&staff, from.m_rect.left, staff.m_rect.top, from.m_rect.right,
                                      staff.m_rect.bottom, flags, autoAdvance);
    bar->m_timeSigKind = from.m_timeSigKind;
    bar->SetTimeSignature(from.m_beats, from.m_beatUnit);
    bar->SetBarLineType(from.GetBarLineType());
    // Only the bar that opens the staff shows the clef and follows the source's time-signature
    // visibility; every other bar hides its key signature.
    if (opensStaff) {
        bar->SetShowClef(true);
        bar->SetShowTimeSignature(from.ShowsTimeSignature() != 0);
    } else {
        bar->SetShowKeySignature(false);
    }
    return bar;
}

}  // namespace vantra
