#include "score/draw/BarDrawer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/Surface.h"
#include "platform/SymbolText.h"
#include "score/document/CVantraDoc.h"
#include "score/draw/AlignedStaffs.h"
#include "score/draw/DrawSettings.h"
#include "score/draw/ShownColumns.h"
#include "score/draw/SpanningMarks.h"
#include "score/model/CBar.h"
#include "score/model/CColorValue.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"
#include "score/model/CVarStack.h"

namespace vantra {

namespace {

constexpr ColorRef kEntryMarkerColour = MakeRgb(38, 226, 38);
// Staff-line glyphs drawn in one bar at most, from the first the page or
// the window shows: far more than the widest page or window holds, so only
// a damaged file's bar is cut short, instead of being drawn glyph by glyph
// for ever.
constexpr long long kMaxStaffLineGlyphs = 4096;
// Joins of a part group's bar lines drawn up or down from a bar, at most:
// more than any gap between two staffs of a page needs.
constexpr long long kMaxJoinGlyphs = 1024;
constexpr uint32_t kCodaBits = CBar::kFlagCoda | CBar::kFlagCodaSection;
constexpr uint32_t kTextSymbolBits = 0x40000 | 0x80000 | 0x100000 | 0x200000 | 0x400000 | 0x800000;
constexpr int kHeadSpot = 0;
constexpr int kTailSpot = 1;
constexpr int kHeadSelected = 0;
constexpr int kTailSelected = 1;

int Trunc(float v) {
    return static_cast<int>(v);
}

}  // namespace

void CBar::Draw(CVantraDoc* doc, Surface& surface, int x, int y, bool texts, Point point) {
    if (GetStaff() == nullptr) return;
    BarDrawer(*this, doc, surface, x, y, texts, point).Draw();
}

// ---------------------------------------------------------------- glyph tables

std::string BarDrawer::BarLineGlyph(int type) {
    static constexpr std::array<const char*, 9> kGlyphs{"", "(", ")", "*", "+", ",", "-", ".", "/"};
    return type >= 0 && type < 9 ? kGlyphs[type] : "";
}

std::string BarDrawer::JoiningGlyph(int type) {
    static constexpr std::array<const char*, 9> kGlyphs{"", "(", ")", "*", "+", ",", "*", ",", ""};
    return type >= 0 && type < 9 ? kGlyphs[type] : "";
}

int BarDrawer::SharpOffset(int index) {
    static constexpr std::array<int, 7> kOffsets{8, 5, 9, 6, 3, 7, 4};
    return kOffsets[static_cast<size_t>(std::clamp(index, 0, 6))];
}

// ---------------------------------------------------------------- set-up

BarDrawer::BarDrawer(CBar& bar, CVantraDoc* doc, Surface& surface, int x, int y, bool texts, Point point)
    : m_bar(bar), m_staff(*bar.GetStaff()), m_doc(doc), m_surface(surface), m_x(x), m_y(y), m_texts(texts),
      m_point(point) {}

int BarDrawer::Width(const std::string& text) {
    return text.empty() ? 0 : m_surface.GetTextExtent(text).cx;
}

void BarDrawer::Glyph(int x, int y, const std::string& text) {
    if (!text.empty()) m_surface.TextOut({x, y}, text);
}

void BarDrawer::Draw() {
    m_bar.m_layoutPoint = {};
    m_geo = BarGeometry::Measure(m_bar, m_surface, m_x, m_y);
    m_staff.SetIndent(5 * m_geo.space);
    m_entryColour = m_surface.GetTextColor();
    m_barGlyph = BarLineGlyph(m_bar.GetBarLineType());
    ChooseHeaderGlyphs();
    MeasureOnPaper();
    MeasureBarLine();
    MeasureStaffLines();
    MeasureHeader();
    Layout();
    PaintBackground();
    if (!m_texts || IsSpareBarAfterTheEnd()) return;
    DrawStaffLines();
    DrawClosingBarLine();
    DrawHeaderSymbols();
    if (m_bar.IsLineStart()) DrawLineStart();
    DrawSymbols();
    DrawNotes();
    if (RestsInTheDrumPart()) DrawBarRest();
    DrawEntryMarker();
    SetHandleRect();
}

// ---------------------------------------------------------------- measuring

void BarDrawer::MeasureBarLine() {
    const int type = m_bar.GetBarLineType();
    m_joinGlyph = JoiningGlyph(type);
    const Size extent = m_surface.GetTextExtent(m_barGlyph.empty() ? "(" : m_barGlyph);
    m_bar.m_layoutPoint = {extent.cx, extent.cy};
    // On the paper's scale (see MeasureOnPaper).
    const int s = m_paper.space;
    m_bar.m_endMargin = m_paper.Scaled(5 * s + m_paper.barLine);
    // Set tight, the last note may come to half a blank of a bar line, and
    // to a blank of an end repeat's dots; clef, key and time before a start
    // repeat keep a blank before it too.
    const bool dotsFirst = type == CBar::kBarLineRightRepeat || type == CBar::kBarLineRightLeftRepeat;
    const bool header = m_bar.IsLineStart() && m_bar.HasNoNotes();
    m_bar.m_endSlack = m_paper.Scaled(dotsFirst || header ? 4 * s : 9 * s / 2);
    m_barX = m_geo.rect.right - m_paper.Scaled(m_paper.barLine + s / 3);
    // A join stands on the bar line's strokes: an end repeat's are at its
    // right edge, right of its dots.
    m_joinX = type == CBar::kBarLineRightRepeat ? m_barX + extent.cx - Width(m_joinGlyph) : m_barX;
}

void BarDrawer::MeasureStaffLines() {
    const Rect& r = m_geo.rect;
    m_staffGlyph = m_staff.IsDrumStaff() && !m_staff.HasFiveLineDrumStaff() ? "E" : "$";
    const int width = Width(m_staffGlyph);
    const bool embedded = m_doc != nullptr && m_doc->m_isEmbedded;
    const int w = embedded ? width / 2 : width * 7 / 8;
    m_staffStep = std::max(1, w / 2);
    m_linesStart = r.left;
    m_linesEnd = m_barX;
    m_clip = r;
    if (m_geo.device) {
        m_linesEnd = r.right;
        if (m_bar.IsKeptTogether()) {
            const std::string previous = BarLineGlyph(m_point.y);
            if (m_texts) Glyph(r.left - Width(previous), m_geo.bottomY, previous);
            if (!m_bar.IsLineEnd()) m_linesEnd = m_clip.right = m_point.x;
            if (!m_bar.IsLineStart()) m_linesStart = m_clip.left = 0;
        }
    } else if (m_bar.IsKeptTogether() && !m_bar.IsLineEnd()) {
        m_linesEnd = r.right;
        // On paper a bar kept together with the next one runs its last staff
        // glyphs on over the next bar's first columns, as far as its own
        // width, so that the lines go on unbroken. A screen joins a run's
        // glyphs into even lines that the next bar's lines meet at its
        // start: run on under it, they would be smoothed twice there.
        if (m_surface.IsPrinting()) m_clip.right = r.right + r.Width();
    }
}

int BarDrawer::PaperMeasures::Scaled(int paper) const {
    return zoom == 1.0f ? paper : static_cast<int>(std::lround(static_cast<float>(paper) * zoom));
}

void BarDrawer::ChooseHeaderGlyphs() {
    m_sharps = m_bar.GetKeySignature();
    m_clefGlyph = m_staff.IsDrumStaff() ? ":" : "&";
    if (!m_bar.DrawsTimeSignature()) return;
    if (m_bar.m_timeSigKind == kTimeSigCommon) {
        m_beatsText = "'";
    } else if (m_bar.m_timeSigKind == kTimeSigCut) {
        m_beatsText = "\"";
    } else {
        m_beatsText = std::to_string(m_bar.m_beats);
        m_unitText = std::to_string(m_bar.m_beatUnit);
    }
}

// A screen draws the staff's font at the zoom's size, where a blank and the
// glyphs round to whole screen units: a header summed from them would stand
// off the places print gives it by a unit at each step. The header and the
// bar line's margins are set on the paper's scale instead and brought to
// the zoom once.
void BarDrawer::MeasureOnPaper() {
    const float zoom = m_staff.m_drawScale;
    const bool zoomed = !m_surface.IsPrinting() && !m_geo.device && zoom > 0.0f && zoom != 1.0f;
    LogFont old;
    if (zoomed) {
        LogFont paper = m_staff.m_fonts[CStaff::kFontStaff].logFont;
        paper.height = paper.height * 254 / 72;
        old = m_surface.SelectFont(paper);
        m_paper.zoom = zoom;
    }
    m_paper.space = Width(" ");
    m_paper.clef = Width(m_clefGlyph);
    m_paper.sharp = Width("N");
    m_paper.beats = Width(m_beatsText);
    m_paper.barLine = Width(m_barGlyph.empty() ? "(" : m_barGlyph);
    if (zoomed) m_surface.SelectFont(old);
}

void BarDrawer::MeasureHeader() {
    const Rect& r = m_geo.rect;
    const bool showsKey = m_bar.ShowsKeySignature() && m_sharps > 0;
    const bool plain = !m_bar.ShowsClef() && !showsKey && !m_bar.DrawsTimeSignature();
    const PaperMeasures& paper = m_paper;
    const int s = paper.space;
    int width = plain ? 2 * s : s;
    // Set tight, the first note comes to half a blank of the bar line or
    // of the last header glyph (the blanks after a clef and a time
    // signature, and the one after a key signature, give way), and the
    // clef, key and time signature close up to a blank apart, as pipe music
    // sets them. After a time signature the first note keeps a whole
    // blank: half of one sets a down stem or a flag against its figures.
    int leadSlack = 3 * s / 2;
    int give = 0;
    const int clefX = width;
    if (m_bar.ShowsClef()) width += paper.clef + 2 * s;
    if (showsKey) {
        if (m_bar.ShowsClef()) give += s;
        m_keyGive = paper.Scaled(give);
        m_sharpsStart = width;
        width += m_sharps * paper.sharp;
        // A blank between the key and the first note or gracenote.
        if (!m_bar.DrawsTimeSignature()) width += s;
        if (!m_bar.DrawsTimeSignature()) leadSlack = s / 2;
    }
    if (m_bar.DrawsTimeSignature()) {
        leadSlack = s;
        if (m_bar.ShowsClef() || showsKey) give += s;
        m_timeGive = paper.Scaled(give);
        m_timeX = paper.Scaled(width + 2 * s);
        width += paper.beats + 4 * s;
    }
    leadSlack += give;
    // A drum staff's flam or drag hangs left of its stroke: room for it
    // after the time signature and the bar number at a line's start.
    if (m_staff.IsDrumStaff() && (m_bar.DrawsTimeSignature() || m_bar.IsLineStart())) width += 3 * s;
    m_headerWidth = paper.Scaled(width);
    m_bar.m_headerOnPaper = width;
    // Notes under an empty bar that opens the line above (a drum roll-in
    // before the pipes start) stand after that bar's clef, key and time, in
    // a column of their own, never under them. That bar's header is taken
    // on paper and brought to this drawing's scale: its first note's place
    // may since have been turned into the units of a window's zoom.
    const bool underOpening = m_doc != nullptr && m_staff.IsAlignBars() && m_bar.IsLineStart() && !m_bar.HasNoNotes();
    const CBar* over = underOpening ? AlignedStaffs::PartnerAbove(*m_doc, m_bar) : nullptr;
    if (over != nullptr && over->HasNoNotes()) {
        const int overHeader = over->m_headerOnPaper > 0 ? paper.Scaled(over->m_headerOnPaper) : over->m_firstNoteX;
        m_headerWidth = std::max(m_headerWidth, overHeader);
    }
    m_bar.m_leadSlack = paper.Scaled(leadSlack);
    m_clefX = r.left + paper.Scaled(clefX);
    m_bar.m_firstNoteX = m_headerWidth;
}

void BarDrawer::Layout() {
    if (m_staff.m_remeasure == 0) return;
    const auto& grace = DrawSettings::Current().graceTable;
    const uint16_t filled = m_bar.m_filledTicks;
    m_bar.LayoutNotes(m_surface, m_geo.bottomY - m_geo.rect.top, m_geo.height, grace);
    // The bar's time counted otherwise than it stood (as read from a file)
    // may change the bar numbers: the score's reach names the staff.
    if (m_bar.m_filledTicks != filled && m_doc != nullptr && m_doc->m_staffs.Contains(&m_staff)) {
        m_doc->m_layoutReach.ReportRecounted(&m_staff);
    }
    m_geo.rect = m_bar.m_rect;
    m_geo.rect.OffsetRect(m_x, m_y);
}

// ---------------------------------------------------------------- background

void BarDrawer::PaintBackground() {
    const int mode = DrawSettings::Current().integrityMode;
    if (m_geo.device || m_surface.LooksPrinted() || mode == 0) return;
    Rect fill = m_bar.m_rect;
    const int down = m_surface.Mapping().DownSign();
    fill.top += 3 * down;
    fill.bottom -= 2 * down;
    if (m_bar.IsLineStart()) {
        fill.left += 2;
    } else if (m_bar.IsLineEnd()) {
        fill.right -= 2;
    }
    ColorRef colour = 0;
    if (mode == 1) {
        if (m_bar.m_filledTicks == 0) {
            colour = MakeRgb(234, 234, 255);
        } else if (m_bar.m_filledTicks == m_bar.m_capacity) {
            colour = MakeRgb(227, 255, 227);
        } else if (m_bar.m_filledTicks < m_bar.m_capacity) {
            colour = MakeRgb(255, 255, 204);
        } else {
            colour = MakeRgb(255, 214, 214);
        }
    } else {
        colour = CColorValue(static_cast<float>((m_bar.m_partNumber * 30) % 360), 0.9f, 1.0f).GetColorRef();
    }
    m_surface.FillRect(fill, colour);
    if (mode == 2 && m_bar.m_partStart != 0 && m_staff.IsGroupFirstOrSingle()) DrawPartLabel();
}

void BarDrawer::DrawPartLabel() {
    LogFont font;
    font.faceName = "Arial";
    font.weight = 700;
    font.charSet = 1;
    font.outPrecision = 2;
    font.clipPrecision = 1;
    font.height = Trunc(-24.0f * m_staff.m_drawScale);
    const LogFont oldFont = m_surface.SelectFont(font);
    const ColorRef hue = CColorValue(static_cast<float>((m_bar.m_partNumber * 30) % 360), 0.75f, 0.8f).GetColorRef();
    const ColorRef oldColour = m_surface.SetTextColor(hue);
    const Size p = m_surface.GetTextExtent("P");
    const int down = m_surface.Mapping().DownSign();
    m_surface.TextOut({m_bar.m_rect.left + p.cx / 2, m_bar.m_rect.top + down * p.cy},
                      "Part " + std::to_string(m_bar.m_partNumber));
    m_surface.SetTextColor(oldColour);
    m_surface.SelectFont(oldFont);
}

// ---------------------------------------------------------------- lines

// An empty bar after the final bar line of a tune (the spare bars a new
// staff gives, left as they were) is no part of the tune on paper: the
// staff ends at the final bar line. On the screen it stays, to type into.
bool BarDrawer::IsSpareBarAfterTheEnd() const {
    if (!m_surface.LooksPrinted() || !m_bar.HasNoNotes()) return false;
    for (const CBar* before = m_staff.GetPrevBar(&m_bar); before != nullptr; before = m_staff.GetPrevBar(before)) {
        if (before->GetBarLineType() == CBar::kBarLineThinThick) return true;
        if (!before->HasNoNotes()) return false;
    }
    return false;
}

bool BarDrawer::IsEmptyFirstDrumBar() const {
    return m_staff.IsDrumStaff() && m_bar.IsLineStart() && m_bar.HasNoNotes() && !m_bar.ShowsClef();
}

void BarDrawer::DrawStaffLines() {
    int start = m_linesStart;
    if (IsEmptyFirstDrumBar()) start = m_bar.GetBarLineType() < 3 ? m_linesEnd : m_barX;
    if (m_bar.IsLineEnd()) m_clip.right -= Width(")") / 2;
    // A bar wider than the window has its lines drawn across the columns
    // the window shows, at the places of the glyphs of the whole run: a bar
    // of thousands of notes has lines all along it, wherever it is scrolled.
    const ShownColumns shown(m_surface, 2 * Width(m_staffGlyph));
    const long long step = m_staffStep;
    long long from = start;
    if (!shown.All() && shown.Left() > start) from = start + (shown.Left() - from) / step * step;
    long long end = std::min<long long>(m_linesEnd, from + kMaxStaffLineGlyphs * step);
    if (!shown.All()) end = std::min<long long>(end, shown.Right() + step);
    // The lines across the bar are one run of staff glyphs.
    std::vector<TextPiece> run;
    for (long long x = from; x < end; x += step) run.push_back({{static_cast<int>(x), m_geo.bottomY}, m_staffGlyph});
    if (!run.empty()) m_surface.JoinedRun(run, m_clip);
}

void BarDrawer::DrawJoins(const std::string& glyph, bool withLineStart, bool clipped) {
    const int height = m_bar.m_layoutPoint.y;
    const int b = 2 * Width("|");
    const Rect& r = m_geo.rect;
    // The joining glyphs up or down the gap are one run.
    std::vector<TextPiece> run;
    auto drawAt = [&](int y) {
        if (!glyph.empty()) run.push_back({{m_joinX, y}, glyph});
        if (!withLineStart) return;
        run.push_back({{r.left, y}, ")"});
        run.push_back({{r.left - b, y}, "|"});
    };
    if (height <= 0) return;
    // A damaged or hostile file may give the bar a gap of hundreds of
    // metres: the joins stop where a page would end, as the staff lines do.
    if (m_staff.IsContinuedByNext()) {
        long long y = 0;
        for (long long i = 1; (i == 1 || y > r.bottom) && i <= kMaxJoinGlyphs; ++i) {
            y = m_geo.bottomY - i * height / 3;
            drawAt(static_cast<int>(y));
        }
    }
    if (m_staff.ContinuesPartGroup()) {
        long long y = 0;
        for (long long i = 1; (i == 1 || y < r.top - height / 3) && i <= kMaxJoinGlyphs; ++i) {
            y = m_geo.bottomY + i * height / 3;
            drawAt(static_cast<int>(y));
        }
    }
    if (!run.empty()) m_surface.TextRun(run, clipped ? &m_clip : nullptr);
}

void BarDrawer::DrawClosingBarLine() {
    if ((m_staff.GetJoinedBarLines() == 0 && !m_bar.IsLineEnd()) || (m_bar.IsLineStart() && m_bar.HasNoNotes())) {
        Glyph(m_barX, m_geo.bottomY, m_barGlyph);
        return;
    }
    const ColorRef before = m_surface.GetTextColor();
    if (m_staff.IsInPartGroup()) {
        m_clip.left = 0;
        m_clip.right *= 2;
        if (m_doc != nullptr) m_surface.SetTextColor(m_doc->m_groupBarLineColour);
        DrawJoins(m_joinGlyph, false, false);
    }
    Glyph(m_barX, m_geo.bottomY, m_barGlyph);
    m_surface.SetTextColor(before);
}

// ---------------------------------------------------------------- header

void BarDrawer::DrawHeaderSymbols() {
    const Rect& r = m_geo.rect;
    if (m_bar.ShowsClef()) {
        Glyph(m_clefX, m_geo.bottomY, m_clefGlyph);
        if (m_staff.m_draw.barNumberX == 0) m_staff.m_draw.barNumberX = m_clefX;
    }
    if (m_bar.ShowsKeySignature() && m_sharps > 0) {
        for (int i = 0; i < std::min(m_sharps, 7); ++i) {
            Glyph(r.left + m_paper.Scaled(m_sharpsStart + i * m_paper.sharp) - ClosedUp(m_keyGive),
                  Trunc(static_cast<float>(m_geo.bottomY) + SharpOffset(i) * m_geo.g), "N");
        }
    }
    if (m_bar.DrawsTimeSignature()) DrawTimeSignature();
}

int BarDrawer::ClosedUp(int give) const {
    return static_cast<int>(static_cast<float>(give) * (1.0f - std::clamp(m_bar.m_leadKeep, 0.0f, 1.0f)));
}

void BarDrawer::DrawTimeSignature() {
    const Rect& r = m_geo.rect;
    const int v = m_geo.device ? -1 : m_geo.height / 200;
    const int x = r.left + m_timeX - ClosedUp(m_timeGive);
    if (m_unitText.empty()) {
        Glyph(x, m_geo.bottomY + v, m_beatsText);
    } else {
        Glyph(x, m_geo.bottomY + v + Trunc(static_cast<float>(m_geo.height) / 4.7f), m_beatsText);
        Glyph(x + (Width(m_beatsText) - Width(m_unitText)) / 2, m_geo.bottomY + v, m_unitText);
    }
    if (m_staff.m_draw.tempoX == 0) m_staff.m_draw.tempoX = x;
}

void BarDrawer::DrawLineStart() {
    const ColorRef saved = m_surface.GetTextColor();
    if (m_staff.IsInPartGroup()) {
        const Rect& r = m_geo.rect;
        const int b = 2 * Width("|");
        m_clip.left = 0;
        m_clip.right *= 2;
        const int group = m_staff.m_flags & CStaff::kMaskPartGroup;
        if (group == CStaff::kFlagContinuedByNext) {
            if (m_doc != nullptr) m_doc->m_groupBarLineColour = m_surface.GetTextColor();
            Glyph(r.left - b, m_geo.bottomY, "}");
        }
        if (m_doc != nullptr) m_surface.SetTextColor(m_doc->m_groupBarLineColour);
        if (group == CStaff::kFlagContinuesGroup) Glyph(r.left - b, m_geo.bottomY, "{");
        Glyph(r.left, m_geo.bottomY, ")");
        Glyph(r.left - b, m_geo.bottomY, "|");
        const std::string join = m_staff.GetJoinedBarLines() != 0 ? m_joinGlyph : std::string();
        DrawJoins(join, true, true);
        Glyph(m_barX, m_geo.bottomY, m_barGlyph);
    }
    m_surface.SetTextColor(saved);
}

// ---------------------------------------------------------------- symbols

void BarDrawer::DrawSymbols() {
    const Rect& r = m_geo.rect;
    const int y = Trunc(static_cast<float>(m_geo.bottomY) + 9 * m_geo.g);
    if ((m_bar.m_flags & kCodaBits) != 0) Glyph(r.right - Width("e"), y, "e");
    if ((m_bar.m_flags & CBar::kFlagSegno) != 0) Glyph(r.right - Width("w"), y, "w");
    if ((m_bar.m_flags & kTextSymbolBits) != 0) DrawSymbolTexts();
}

void BarDrawer::DrawSymbolTexts() {
    const Rect& r = m_geo.rect;
    const int annotation = m_staff.m_fonts[CStaff::kFontAnnotation].logFont.height;
    LogFont font;
    font.faceName = "Times New Roman";
    font.italic = 1;
    font.weight = 400;
    font.charSet = 1;
    font.outPrecision = 2;
    font.clipPrecision = 1;
    font.height = m_staff.m_drawScale == 0.0f
                      ? annotation
                      : Trunc(static_cast<float>((annotation + 1) * 254 / 72) * m_staff.m_drawScale);
    const LogFont oldFont = m_surface.SelectFont(font);
    const uint32_t flags = m_bar.m_flags;
    auto right = [&](int y, const std::string& text) { m_surface.TextOut({r.right - Width(text), y}, text); };
    const std::string suffix = (flags & CBar::kFlagAlFine) ? " al fine" : ((flags & CBar::kFlagAlCoda) ? " al coda" : "");
    const int high = Trunc(static_cast<float>(m_geo.bottomY) + 13 * m_geo.g);
    if (flags & CBar::kFlagCodaSection) right(high, "coda");
    if (flags & CBar::kFlagFine) right(high, "fine");
    const bool daCapo = (flags & CBar::kFlagDaCapo) != 0;
    if (flags & CBar::kFlagDalSegno) {
        right(Trunc(static_cast<float>(r.bottom) + 6 * m_geo.g), daCapo ? "D.S." : "D.S." + suffix);
    }
    if (daCapo) right(Trunc(static_cast<float>(r.bottom) + m_geo.g), "D.C." + suffix);
    m_surface.SelectFont(oldFont);
}

// ---------------------------------------------------------------- notes

// The columns a note's ink stands over, but for what its glyphs reach
// beside them: its head, the end of its stem and the far ends of its beams.
BarDrawer::Columns BarDrawer::NoteColumns(const CNote& note) const {
    const auto across = [&](Point p) { return m_geo.rect.left + m_geo.factor * p.x; };
    Columns columns{across(note.m_layoutPoints[0]), across(note.m_layoutPoints[0])};
    for (size_t i = 1; i < note.m_layoutPoints.size(); ++i) {
        if (note.m_layoutPoints[i] == Point{}) continue;
        columns.left = std::min(columns.left, across(note.m_layoutPoints[i]));
        columns.right = std::max(columns.right, across(note.m_layoutPoints[i]));
    }
    return columns;
}

// Every note keeps its hot spots and its part in the marks that span
// notes; only the notes whose ink can reach the surface's shown columns
// are drawn.
void BarDrawer::DrawNotes() {
    SpanningMarks marks(m_bar, m_doc, m_surface, m_x, m_y, m_geo);
    const ShownColumns shown = ShownColumns::OfBar(m_surface, m_geo);
    // A head's hot spot is as wide as a head in the staff's font.
    const int headSpot = m_surface.IsPrinting() ? 0 : Width("A");
    const bool showInvisible = m_staff.ShowsInvisibleNotes() != 0;
    const bool manualColour = m_doc != nullptr && !m_doc->m_isEmbedded && !showInvisible;
    const int glyphBase = m_staff.m_fonts[CStaff::kFontStaff].alignment << 6;
    const bool reportOverflow = !m_surface.LooksPrinted() && !m_staff.NoOverflowReports();
    // Overfilled as the keys count it: a drum bar under a short pipe bar
    // is full with that bar's length.
    const int full = reportOverflow && m_doc != nullptr && m_staff.IsAlignBars() ? AlignedStaffs::FullTicks(*m_doc, m_bar)
                                                                                 : m_bar.m_capacity;
    int elapsed = 0;
    float tupletTicks = 0.0f;
    int tupletLeft = 0;
    float tupletRatio = 1.0f;
    CNote* last = m_bar.m_notes.GetTail();
    for (auto pos = m_bar.m_notes.GetHeadPosition(); pos;) {
        CNote* note = m_bar.m_notes.GetNext(pos);
        marks.BeforeNote(*note);
        if ((note->HasAbbreviation() && showInvisible) || (note->IsInvisible() && !showInvisible)) continue;
        if (!note->IsGraceNote()) {
            if (note->IsTuplet()) {
                // Inside a tuplet the ticks count at Q/P and are added at its last note.
                int p = 0, q = 0, r = 0;
                note->GetTuplet(p, q, r);
                tupletLeft = std::max(r, 1);
                tupletRatio = p > 0 ? static_cast<float>(q) / static_cast<float>(p) : 1.0f;
                tupletTicks = 0.0f;
            }
            if (tupletLeft > 0) {
                tupletTicks += static_cast<float>(note->m_duration) * tupletRatio;
                if (--tupletLeft == 0) elapsed += static_cast<int>(tupletTicks);
            } else {
                elapsed += note->m_duration;
            }
        }
        const bool overflow = reportOverflow && (elapsed > full || (elapsed == full && note->IsGraceNote()));
        m_surface.SetTextColor(m_entryColour);
        if (const Columns ink = NoteColumns(*note); shown.Reaches(ink.left, ink.right)) {
            note->Draw(m_doc, m_surface, m_geo.rect, m_geo.g, m_geo.bottomY, m_geo.factor, manualColour, false,
                       glyphBase, false, overflow ? 1 : 0);
        }
        DrawHotSpots(*note, headSpot);
        marks.AfterNote(*note, note == last);
        if (note->m_markWord != 0 && m_doc != nullptr && m_staff.m_draw.stack != nullptr) {
            m_staff.m_draw.stack->AddHead(note);
        }
    }
    m_surface.SetTextColor(m_entryColour);
}

// A drum bar that holds no note, as the drummer's part prints it: a rest
// for the bar while the pipes above it play, or, on a drum staff of its
// own, before the staff's last bar with notes. The screen leaves the bar
// empty to type into, and the pipes' empty bars stay as they are.
bool BarDrawer::RestsInTheDrumPart() const {
    if (!m_surface.LooksPrinted() || !m_staff.IsDrumStaff() || !m_bar.HasNoNotes() || IsEmptyFirstDrumBar())
        return false;
    const CStaff* pipes = m_staff.GetPartGroupHead();
    const auto own = m_staff.m_bars.Find(&m_bar);
    if (!own) return false;
    if (pipes != nullptr && pipes != &m_staff) {
        // The pipe bar above: the one at the same place in its line.
        auto mine = m_staff.m_bars.GetHeadPosition();
        auto theirs = pipes->m_bars.GetHeadPosition();
        while (mine && theirs && mine != own) {
            m_staff.m_bars.GetNext(mine);
            pipes->m_bars.GetNext(theirs);
        }
        return theirs && !pipes->m_bars.GetAt(theirs)->HasNoNotes();
    }
    for (auto later = own; later;) {
        if (!m_staff.m_bars.GetNext(later)->HasNoNotes()) return true;
    }
    return false;
}

// A whole bar's rest in the middle of the bar, hanging from the drum line
// (from the fourth line of a five-line drum staff).
void BarDrawer::DrawBarRest() {
    constexpr int kWholeRest = 93;
    const std::string rest = SymbolText::FromCode(kWholeRest);
    const int from = m_geo.rect.left + m_bar.m_firstNoteX;
    const int x = (from + m_barX - Width(rest)) / 2;
    // The glyph drawn at a head two steps under the bottom line hangs from the fourth line.
    const float steps = m_staff.HasFiveLineDrumStaff() ? -2.0f : -4.0f;
    const ColorRef previous = m_surface.SetTextColor(m_staff.m_draw.staffColour);
    Glyph(x, m_geo.bottomY + static_cast<int>(steps * m_geo.g), rest);
    m_surface.SetTextColor(previous);
}

Rect BarDrawer::WithMinimumHeight(const Rect& logical) const {
    Rect device = m_surface.LogicalToDevice(logical);
    if (std::abs(device.Height()) >= 6) return logical;
    const Rect square(device.left + 1, device.bottom - 5, device.left + 7, device.bottom + 1);
    return m_surface.DeviceToLogical(square);
}

void BarDrawer::DrawHotSpots(CNote& note, int w) {
    note.m_hotSpots.fill(Rect());
    if (m_surface.IsPrinting()) return;
    const auto& selected = note.m_hotSpotWords;  // read without setting the words
    const Rect& bar = m_bar.m_rect;
    const Point head = note.m_layoutPoints[0];
    if (!note.IsNonNote()) {
        const int left = bar.left + head.x;
        const int y0 = bar.top + head.y;
        note.m_hotSpots[kHeadSpot] = Rect(left, y0 + w / 2 - w / 4, left + w, y0 - w + w / 2 + w / 4);
        if (selected[kHeadSelected] != 0 && !m_surface.LooksPrinted())
            m_surface.InvertRect(note.m_hotSpots[kHeadSpot]);
    }
    if (m_staff.IsDrumStaff() || note.IsGraceNote() || note.m_layoutPoints[1] == Point{}) return;
    const int side = 3 * m_geo.space;
    const Point stem = note.m_layoutPoints[1];
    Rect tail;
    if (std::abs(stem.y) < std::abs(head.y)) {
        const int left = bar.left + stem.x + Trunc(3 * m_geo.g);
        tail = Rect(left, bar.top + stem.y, left + side, bar.top + stem.y - side);
    } else {
        const int left = note.m_rect.left + m_geo.space;
        tail = Rect(left, bar.top + stem.y + side, left + side, bar.top + stem.y);
    }
    note.m_hotSpots[kTailSpot] = WithMinimumHeight(tail);
    if (selected[kTailSelected] != 0 && !m_surface.LooksPrinted())
        m_surface.InvertRect(note.m_hotSpots[kTailSpot]);
}

// ---------------------------------------------------------------- entry marker and handle

void BarDrawer::DrawEntryMarker() {
    if (m_geo.device || m_surface.LooksPrinted() || DrawSettings::Current().integrityMode != 1) return;
    if (m_bar.m_autoAdvance == 0 || IsEmptyFirstDrumBar()) return;
    const Rect& r = m_geo.rect;
    const int right = r.right - m_bar.m_endMargin;
    m_surface.FillRect(Rect(right - 10, r.top - 5, right, r.top - 15), kEntryMarkerColour);
}

void BarDrawer::SetHandleRect() {
    Rect device = m_surface.LogicalToDevice(m_bar.m_rect);
    device.bottom = device.top + 8;
    device.OffsetRect(0, 1);
    m_bar.m_layoutRect = m_surface.DeviceToLogical(device);
}

}  // namespace vantra
