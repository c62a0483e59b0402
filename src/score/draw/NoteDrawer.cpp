/*
 * Draws one note or gracenote of a staff onto a Surface, using glyphs of the staff's symbol font
 * and pen lines for the beams. CNote::Draw packs its arguments into Options and runs a NoteDrawer.
 * The constructor maps the note's layout points (head, stem end and three beam ends) from bar
 * units to surface units. Draw then picks a text colour, takes the gracenote or note path, puts
 * back the surface's entry colour and adds the flourish. PrepareOtherUpStem may move the head,
 * stem and glyph base, so it must run before the stem, tail, beams and head are drawn.
 */
#include "score/draw/NoteDrawer.h"

#include <algorithm>
#include <cmath>
#include <vector>
#include <cstdlib>

#include "platform/Surface.h"
#include "platform/SymbolText.h"
#include "score/document/CVantraDoc.h"
#include "score/draw/DrawSettings.h"
#include "score/model/CBar.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"

namespace vantra {

namespace {

// Bit of m_flags that gives a gracenote the joined head "I" instead of a glyph chosen by its
// shape.
constexpr uint32_t kFlagJoinedGrace = 0x8;
// Colour used when overflow is 1; ChooseColour applies it last, so it overrides every other
// choice.
constexpr ColorRef kOverflowRed = MakeRgb(255, 0, 0);
// Stem pieces drawn for one note at most: far more than a page's height
// needs, so a damaged file's stem is cut short instead of drawn for ever.
constexpr int kMaxStemPieces = 1024;
// Gracenote shape whose stem hangs down from the head; it also sets the x offset of the stem and
// beams to 0.
constexpr int kShapeStemDown = 12;

std::string Sym(int code) {
    return SymbolText::FromCode(code);
}

}  // namespace

// ---------------------------------------------------------------- CNote

void CNote::Draw(const CVantraDoc* doc, Surface& surface, Rect barRect, float g, int bottomY, int scale,
                 bool manualColour, bool highlight, int glyphBase, bool preview, int overflow) {
    // The drawer keeps its own copy of the options, so PrepareOtherUpStem can raise glyphBase
    // without changing the caller's value.
    NoteDrawer::Options options{barRect, g, bottomY, scale, manualColour, highlight, glyphBase, preview, overflow};
    NoteDrawer(*this, doc, surface, options).Draw();
}

// Stacks the flourish glyphs at the head's x, starting 14 g past bottomY; each glyph's code is
// 0xB0 or 0xB2 plus the mark or symbol value. A symbol of 0 draws nothing at all.
void CNote::DrawFlourish(Surface& surface, float g, int headX, int bottomY) const {
    const int symbol = GetFlourishSymbol();
    if (symbol == 0) return;
    float y = static_cast<float>(bottomY) + 14.0f * g;
    if (GetAccent() != 0) y += 2.5f * g;
    // Captures y by reference, so each glyph lands at the y reached so far.
    auto out = [&](int code) { surface.TextOut({headX, static_cast<int>(y)}, SymbolText::FromCode(code)); };
    if (GetFlourishBottomMark() != 0) {
        out(0xB0 + GetFlourishBottomMark());
        y += 2.5f * g;
    }
    out(0xB2 + symbol);
    // The flicks share the symbol's y, because y only advances after them.
    if (HasFlourishFlicks()) out(0xB0);
    y += 6.5f * g;
    if (IsFlourishDouble()) {
        out(0xB2 + symbol);
        y += 6.5f * g;
    }
    if (GetFlourishTopMark() != 0) out(0xB0 + GetFlourishTopMark());
}

// ---------------------------------------------------------------- glyph choices

int NoteDrawer::RestCode(int duration) {
    // Counts the halvings of duration/2 down to zero. For duration 2, d is 1, giving 1 halving and
    // code 98; for 64, d runs 32, 16, 8, 4, 2, 1, giving 6 halvings and code 93.
    int halvings = 0;
    for (int d = duration / 2; d > 0; d /= 2) ++halvings;
    // Durations outside 2..127 have no rest glyph of their own; they take the
    // nearest one instead of a neighbouring symbol of the font.
    return std::clamp(99 - halvings, 93, 98);
}

// A joined gracenote always takes "I". Shapes 0–3, 4–7 and 8–9 take three glyphs above glyphBase,
// and 10 takes "M". Shapes above 10, kShapeStemDown among them, return empty text, which Text
// skips.
std::string NoteDrawer::GraceHeadText(int shape, bool joined, int glyphBase) {
    if (joined) return "I";
    if (shape <= 3) return Sym(glyphBase + 0x4A);
    if (shape <= 7) return Sym(glyphBase + 0x4B);
    if (shape <= 9) return Sym(glyphBase + 0x4C);
    if (shape == 10) return "M";
    return {};
}

// Any accent other than 1 or 2 gives 0. Code 0x82 serves both the alternate accent 1 and the plain
// accent 2.
int NoteDrawer::DrumAccentCode(int accent, bool alternate) {
    if (accent == 1) return alternate ? 0x82 : 0x83;
    if (accent == 2) return alternate ? 0x8E : 0x82;
    return 0;
}

// Dotted values share the tail of their base value: 3 draws like 2, 6 and 7 like 4, and 12 and 14
// like 8.
int NoteDrawer::TailCode(int duration, int glyphBase) {
    switch (duration) {
    case 2: case 3: return glyphBase + 0x48;
    case 4: case 6: case 7: return glyphBase + 0x47;
    case 8: case 12: case 14: return glyphBase + 0x46;
    default: return 0;
    }
}

// ---------------------------------------------------------------- set-up

NoteDrawer::NoteDrawer(CNote& note, const CVantraDoc* doc, Surface& surface, const Options& options)
    : m_note(note), m_doc(doc), m_surface(surface), m_o(options) {
    m_staff = note.GetStaff();
    m_device = surface.GetMapMode() == MapMode::Device;
    // Scales a bar-relative point and offsets it by the bar's corner: with left 100, scale 2 and
    // p.x 5, x becomes 110.
    auto at = [&](Point p) { return Point{m_o.barRect.left + m_o.scale * p.x, m_o.barRect.top + m_o.scale * p.y}; };
    m_head = at(note.m_layoutPoints[0]);
    m_stem = at(note.m_layoutPoints[1]);
    for (int i = 0; i < 3; ++i) m_beams[i] = at(note.m_layoutPoints[2 + i]);
    m_stemX = m_stem.x;
    // Compares magnitudes, since y values may be negative under a logical mapping. With the head
    // at |y| 300 and the stem end at |y| 260, the direction is -1.
    m_direction = std::abs(m_stem.y) < std::abs(m_head.y) ? -1 : 1;
    m_penWidth = m_device ? 1 : 2;
}

bool NoteDrawer::HasStemEnd() const {
    // An all-zero layout point means the slot is unused; the same test marks missing beams in both
    // beam loops.
    return m_note.m_layoutPoints[1] != Point{};
}

void NoteDrawer::Text(Point p, const std::string& text) {
    // Empty text is skipped, so glyph helpers that return nothing draw nothing.
    if (!text.empty()) m_surface.TextOut(p, text);
}

int NoteDrawer::Width(const std::string& text) {
    return m_surface.GetTextExtent(text).cx;
}

void NoteDrawer::Draw() {
    // Without a rect, bar or staff the note draws nothing, and that includes the flourish.
    if (m_note.m_rect.IsRectNull() || m_note.GetBar() == nullptr || m_staff == nullptr) return;
    // Cleared on every draw; only PrepareOtherUpStem sets the head shift again.
    m_note.m_headShift = 0;
    m_entryColour = m_surface.GetTextColor();
    m_colour = m_entryColour;
    // A highlight keeps whatever colour the surface already has.
    if (!m_o.highlight) ChooseColour();
    if (m_colour != m_entryColour) m_surface.SetTextColor(m_colour);
    if (m_note.IsGraceNote()) {
        DrawGraceNote();
    } else {
        DrawNote();
    }
    // Restores the entry colour, undoing both the chosen colour and the colour for a manual tail
    // offset.
    if (m_surface.GetTextColor() != m_entryColour) m_surface.SetTextColor(m_entryColour);
    // The flourish is drawn in the restored entry colour, and never while highlighting.
    if (!m_o.highlight) m_note.DrawFlourish(m_surface, m_o.g, m_head.x, m_o.bottomY);
}

// ---------------------------------------------------------------- colour

bool NoteDrawer::IsSingledOut() const {
    return m_note.IsInvisible() && !m_o.preview;
}

// A manual head offset takes precedence over a beat mark.
NoteDrawer::ColourMeaning NoteDrawer::MeaningOf(const CNote& note) {
    if (note.HasManualHeadOffset()) return ColourMeaning::PlacedByHand;
    if (note.IsBeatMarked()) return ColourMeaning::Beat;
    return ColourMeaning::Staff;
}

// Each later step overrides the earlier ones: the staff's meaning colours, then the colours for a
// singled-out note, then the note's own colour, then overflow red. When printing, the meaning
// colours apply only if the settings print them. Those two meaning colours leave m_colourChosen
// false, so the beams keep the entry colour.
void NoteDrawer::ChooseColour() {
    const DrawSettings& settings = DrawSettings::Current();
    const bool printing = m_surface.LooksPrinted();
    const ColourMeaning meaning = MeaningOf(m_note);
    if (meaning == ColourMeaning::PlacedByHand) {
        if (!printing || settings.PrintsModifiedPosition()) m_colour = m_staff->m_draw.modifiedColour;
    } else if (meaning == ColourMeaning::Beat) {
        if (!printing || settings.PrintsHighlightBeat()) m_colour = m_staff->m_draw.beatColour;
    }
    if (IsSingledOut()) {
        if (m_note.HasManualHeadOffset() && m_doc != nullptr) {
            // The mask keeps the low 24 bits and drops any high byte of the stored value.
            m_colour = m_doc->m_colourModifiedPosition & 0xFFFFFF;
        } else if (m_note.IsBeatMarked() && m_doc != nullptr) {
            m_colour = m_doc->m_colourHighlightBeat & 0xFFFFFF;
        } else {
            m_colour = m_staff->m_fonts[CStaff::kFontStaff].colour & 0xFFFFFF;
        }
        m_colourChosen = true;
    }
    if (m_note.HasNoteColour() && (!printing || m_note.IsNoteColourPrinted())) {
        m_colour = m_note.GetNoteColour();
        m_colourChosen = true;
    }
    if (m_o.overflow == 1) {
        m_colour = kOverflowRed;
        m_colourChosen = true;
    }
}

ColorRef NoteDrawer::BeamColour() const {
    return m_colourChosen ? m_colour : m_entryColour;
}

// ---------------------------------------------------------------- accidentals and ledgers

void NoteDrawer::DrawAccidental(bool grace) {
    // The accidental indexes a four-entry table, and entry 0 has code 0. The glyph is drawn in the
    // staff's colour and ends at the head's x because it is shifted left by its own width.
    if (!m_note.ShowsAccidental(*m_staff)) return;
    const int accidental = m_note.GetAccidental();
    static constexpr std::array<int, 4> kGrace{0, 0xAA, 0xAB, 0xAC};
    static constexpr std::array<int, 4> kNote{0, 'N', 'O', 'P'};
    const std::string text = Sym(grace ? kGrace[accidental] : kNote[accidental]);
    const ColorRef previous = m_surface.SetTextColor(m_staff->m_draw.staffColour);
    Text(m_head.x - Width(text), m_head.y, text);
    m_surface.SetTextColor(previous);
}

// Pitch 0 gets one mark at the head. Pitches 12–20 get a mark for each even k from the pitch down
// to 12, raised by pitch-k units. Pitch 15 gives marks at 1 g and 3 g; pitch 14 gives marks at 0
// and 2 g.
void NoteDrawer::DrawLedgers(int code) {
    const int pitch = m_note.m_pitch;
    if (pitch == 0) Text(m_head, Sym(code));
    if (pitch <= 11 || pitch > 20) return;
    for (int k = pitch; k >= 12; --k) {
        if (k % 2 == 0) Text(m_head.x, m_head.y - Up(static_cast<float>(pitch - k)), Sym(code));
    }
}

// ---------------------------------------------------------------- gracenotes

void NoteDrawer::DrawGraceNote() {
    DrawAccidental(true);
    // Offset of the stem and beams to the right of the stem point; a stem-down gracenote sets it
    // to 0.
    int x0 = Width("%");
    if (m_o.highlight) {
        // While highlighting, only the accidental and the joined head are drawn.
        Text(m_head, "I");
        return;
    }
    if (m_note.IsNonNote()) {
        // A non-note draws a space, which is not empty, so Text does draw it.
        Text(m_head, " ");
        return;
    }
    Text(m_head, GraceHeadText(m_note.m_shape, (m_note.m_flags & kFlagJoinedGrace) != 0, m_o.glyphBase));
    DrawLedgers(0x40);
    if (HasStemEnd()) {
        const bool stemDown = m_note.m_shape == kShapeStemDown;
        if (stemDown) x0 = 0;
        DrawGraceStem(x0);
        DrawGraceBeams(x0, stemDown);
    }
    // The fermata goes at the larger of a spot just past the stem end (or past the head when there
    // is no stem) and a spot 9 g past bottomY.
    const int fermataY = HasStemEnd() ? std::max(m_stem.y + Up(1.0f), m_o.bottomY + Up(9.0f))
                                      : std::max(m_head.y + Up(6.0f), m_o.bottomY + Up(9.0f));
    if (m_note.HasFermata()) Text(m_head.x, fermataY, "~");
}

// Repeats the "y" glyph every 15 g from the lower edge, clipped to the bar's width between the
// head and the stem end. With piece 30 and length 70, k runs 2 and 1, giving glyphs at +60, +30
// and 0.
void NoteDrawer::DrawGraceStem(int x0) {
    const bool stemDown = m_note.m_shape == kShapeStemDown;
    const int topEdge = stemDown ? m_head.y : m_stem.y;
    const int bottomEdge = stemDown ? m_stem.y : m_head.y;
    const Rect clip(m_o.barRect.left, topEdge, m_o.barRect.right, bottomEdge);
    const float piece = 15.0f * m_o.g;
    const int length = std::abs(topEdge - bottomEdge);
    const int x = m_stemX + x0;
    // The stem's pieces are one run of glyphs.
    std::vector<TextPiece> run;
    // Uses fabs because g may be negative; the pieces still step by the signed value.
    if (static_cast<float>(length) > std::fabs(piece)) {
        for (int k = static_cast<int>(static_cast<float>(length) / std::fabs(piece)); k >= 1; --k) {
            run.push_back({{x, bottomEdge + static_cast<int>(static_cast<float>(k) * piece)}, "y"});
        }
    }
    run.push_back({{x, bottomEdge}, "y"});
    m_surface.TextRun(run, &clip);
}

// Fills the beam thickness with parallel lines spaced step apart on the down side: with thickness
// 3 and step 2, lines are drawn at t = 0 and t = 2.
void NoteDrawer::BeamLines(Point from, Point to, int thickness, int step, int down) {
    for (int t = 0; t < thickness; t += step) {
        m_surface.MoveTo({from.x, from.y + down * t});
        m_surface.LineTo({to.x, to.y + down * t});
    }
}

void NoteDrawer::DrawGraceBeams(int x0, bool stemDown) {
    // Negating g for a stem-down gracenote turns the gap between stacked beams the other way.
    const float g = stemDown ? -m_o.g : m_o.g;
    // The thickness is at least 1, so every present beam draws at least one line.
    const int thickness = std::max(1, std::abs(static_cast<int>(0.4f * m_o.g)));
    const int gap = static_cast<int>(1.3f * g);
    Point start{m_stemX + x0, m_stem.y};
    std::array<Point, 3> ends = m_beams;
    if (stemDown) {
        // The beams hang from the stem's lower end and stack upwards.
        const int lift = static_cast<int>(1.45f * static_cast<float>(thickness)) * -m_surface.Mapping().DownSign();
        start.y += lift;
        ends[0].y += lift;
        // Beams after the first take their end y from the beam before them, not from their layout
        // points.
        for (int i = 1; i < 3; ++i) ends[i].y = ends[i - 1].y - gap;
    }
    const Pen previous = m_surface.SelectPen({PenStyle::Solid, m_penWidth, BeamColour()});
    const int down = m_surface.Mapping().DownSign();
    for (int i = 0; i < 3; ++i) {
        // The start moves by one gap per beam even when a beam is skipped, so every beam keeps its
        // own level.
        if (i > 0) start.y -= gap;
        if (m_note.m_layoutPoints[2 + i] == Point{}) continue;
        BeamLines(start, {ends[i].x + x0, ends[i].y}, thickness, m_penWidth, down);
    }
    m_surface.SelectPen(previous);
}

// ---------------------------------------------------------------- notes and rests

void NoteDrawer::DrawNote() {
    if (m_o.highlight) {
        // Highlight draws only the rest glyph or the head: "B" for durations under 31, "A"
        // otherwise.
        Text(m_head, m_note.IsRest() ? Sym(RestCode(m_note.m_duration)) : (m_note.m_duration < 31 ? "B" : "A"));
        return;
    }
    DrawAccidental(false);
    if (m_note.m_duration < 64) PrepareOtherUpStem();
    // This colour changes the text only; m_colourChosen stays as it is, so the beams are
    // unaffected.
    if (m_note.HasManualTailOffset() && m_o.manualColour && m_doc != nullptr &&
        (!m_surface.LooksPrinted() || DrawSettings::Current().PrintsModifiedPosition())) {
        m_colour = m_doc->m_colourModifiedPosition & 0xFFFFFF;
        m_surface.SetTextColor(m_colour);
    }
    // The stem, tail and beams are drawn before the head or rest.
    if (HasStemEnd()) {
        DrawNoteStem();
        if (!m_note.IsRest()) DrawTail();
        DrawNoteBeams();
    }
    if (m_note.IsRest()) {
        // A rest with no stem end stops here: it gets no ledgers, drum marks, abbreviation or
        // fermata.
        if (!DrawRest()) return;
    } else {
        DrawHead();
    }
    if (m_staff->IsDrumStaff()) {
        DrawDrumMarks();
    } else {
        DrawLedgers('?');
    }
    DrawAbbreviation();
    DrawFermata();
}

void NoteDrawer::PrepareOtherUpStem() {
    // Applies only on an "other" staff, when the stem end lies above the head and the note has a
    // stem end.
    if (!m_staff->IsOtherStaff() || m_direction != -1 || !HasStemEnd()) return;
    m_otherUpStem = true;
    const int headWidth = Width("A");
    m_note.m_headShift = headWidth * m_o.scale;
    m_head.x += m_note.m_headShift;
    m_head.y += Up(0.25f);
    m_stem.y -= Up(5.5f);
    // Raising the glyph base by 32 moves the tail codes TailCode returns.
    m_o.glyphBase += 32;
    // Up stems stand at the head's right edge.
    m_stemX = m_head.x + Width(m_note.m_duration < 31 ? "B" : "A") - Width("x");
}

// The clip spans the bar's width for an other-voice up stem, and otherwise a strip 3 g wide from
// the head. The "x" glyphs repeat every 3/4 of 6 g from the lower edge. With g 4, sixG is 24 and
// step 18; a length of 60 gives k 3, 2, 1 plus the base glyph.
void NoteDrawer::DrawNoteStem() {
    Rect clip;
    if (m_otherUpStem) {
        clip = Rect(m_o.barRect.left, m_stem.y, m_o.barRect.right, m_head.y);
    } else {
        clip = Rect(m_head.x, m_head.y, m_head.x + static_cast<int>(3.0f * std::fabs(m_o.g)), m_stem.y);
    }
    const int sixG = std::abs(static_cast<int>(6.0f * m_o.g));
    const int step = sixG * 3 / 4;
    // The lower edge is the larger y under device mapping and the smaller y otherwise; up points
    // the opposite way.
    const int lower = m_device ? std::max(clip.top, clip.bottom) : std::min(clip.top, clip.bottom);
    const int length = std::abs(clip.top - clip.bottom);
    const int up = m_device ? -1 : 1;
    // The stem's pieces are one run of glyphs.
    std::vector<TextPiece> run;
    // The step > 0 test prevents a division by zero when 6 g truncates below 4. The cap limits the
    // number of pieces.
    if (length > sixG && step > 0) {
        for (int k = std::min(length / step, kMaxStemPieces); k >= 1; --k) run.push_back({{m_stemX, lower + up * k * step}, "x"});
    }
    run.push_back({{m_stemX, lower}, "x"});
    m_surface.TextRun(run, &clip);
}

void NoteDrawer::DrawTail() {
    // A note joined by a beam gets no tail.
    if (m_note.IsJoinedByBeam()) return;
    const int code = TailCode(m_note.m_duration, m_o.glyphBase);
    if (code != 0) Text(m_stemX, m_stem.y, Sym(code));
}

void NoteDrawer::DrawNoteBeams() {
    // When 0.7 g truncates to 0, BeamLines draws no lines.
    const int thickness = std::abs(static_cast<int>(0.7f * m_o.g));
    const int toHead = m_direction * (m_device ? -1 : 1);
    const int step = static_cast<int>(1.7f * std::fabs(m_o.g)) * toHead;
    // Flat beams keep each end at the start's y: drum staffs always, and pipe staffs that set flat
    // beams.
    const bool flat = m_staff->IsDrumStaff() || (m_staff->IsPipeStaff() && m_staff->HasFlatBeams());
    const Pen previous = m_surface.SelectPen({PenStyle::Solid, m_penWidth, BeamColour()});
    Point start{m_stemX, m_stem.y};
    for (int i = 0; i < 3; ++i) {
        // Each further beam starts 1.7 g nearer the head.
        if (i > 0) start.y += step;
        if (m_note.m_layoutPoints[2 + i] == Point{}) continue;
        Point end{m_beams[i].x, flat ? start.y : m_beams[i].y};
        // The beamed neighbours shorten their up stems by the same amount.
        if (m_otherUpStem && !flat) end.y -= Up(5.5f);
        BeamLines(start, end, thickness, 1, toHead);
    }
    m_surface.SelectPen(previous);
}

// Returns whether the rest has a stem end; DrawNote stops when it does not.
bool NoteDrawer::DrawRest() {
    const std::string rest = Sym(RestCode(m_note.m_duration));
    Text(m_head, rest);
    const std::string dots = m_note.IsDoubleDotted() ? "DD" : (m_note.IsDotted() ? "D" : "");
    // The dots sit 1.5 rest-widths to the right and 7 units up.
    if (!dots.empty()) Text(m_head.x + static_cast<int>(1.5 * Width(rest)), m_head.y + Up(7.0f), dots);
    return HasStemEnd();
}

void NoteDrawer::DrawHead() {
    // Non-drum notes on even pitches use the "C" dots instead of "D".
    const bool raised = !m_staff->IsDrumStaff() && m_note.m_pitch % 2 == 0;
    const char* dots = "";
    if (m_note.IsDoubleDotted()) {
        dots = raised ? "CC" : "DD";
    } else if (m_note.IsDotted()) {
        dots = raised ? "C" : "D";
    }
    // Beside an up stem of the other voice the dots move right past it.
    const bool clearStem = *dots && m_otherUpStem && !m_note.IsJoinedByBeam() && m_note.m_duration < 16;
    const std::string head = std::string(m_note.m_duration < 31 ? "B" : "A") + (clearStem ? "  " : "") + dots;
    Text(m_head, head);
    // Drum pitch 6 draws the head a second time, 2 units past bottomY.
    if (m_staff->IsDrumStaff() && m_note.m_pitch == 6) Text(m_head.x, m_o.bottomY + Up(2.0f), head);
}

void NoteDrawer::DrawDrumMarks() {
    const ColorRef previous = m_surface.SetTextColor(m_staff->m_draw.staffColour);
    const int code = DrumAccentCode(m_note.GetAccent(), m_staff->HasAlternateDrumAccents());
    if (code != 0) Text(m_head.x, m_o.bottomY + Up(7.0f), Sym(code));
    // The roll glyph is 0x85 for durations over 15 and 0x84 otherwise, placed at the stem end.
    if (m_note.HasDrumRoll() && HasStemEnd()) Text(m_stemX, m_stem.y, Sym(m_note.m_duration > 15 ? 0x85 : 0x84));
    m_surface.SetTextColor(previous);
}

// Abbreviations 1–13 draw glyph 0x68+n, so 3 gives 0x6B. Values 1–4 sit by the head or the bottom
// line; values 5–13 sit by the stem end.
void NoteDrawer::DrawAbbreviation() {
    const int n = m_note.GetAbbreviation();
    if (n < 1 || n > 13) return;
    int y = 0;
    if (n <= 4) {
        const int a = m_head.y + Up(2.0f);
        const int b = m_o.bottomY + Up(9.0f);
        // Takes min in device units and max otherwise, which picks the same side under both
        // mappings.
        y = m_device ? std::min(a, b) : std::max(a, b);
    } else {
        const float drop = m_device ? 3.0f : 4.0f;
        const int a = m_o.bottomY - Up(drop);
        const int b = m_stem.y - Up(drop);
        y = m_device ? std::max(a, b) : std::min(a, b);
    }
    Text(m_head.x, y, Sym(0x68 + n));
}

void NoteDrawer::DrawFermata() {
    if (!m_note.HasFermata()) return;
    const int n = m_note.GetAbbreviation();
    // The fermata rises 2 more units when an abbreviation from 1 to 4 takes its place.
    const float e = (n >= 1 && n <= 4) ? 2.0f : 0.0f;
    const int a = m_head.y + Up(2.0f + e);
    const int b = m_o.bottomY + Up(9.0f + e);
    Text(m_head.x, m_device ? std::min(a, b) : std::max(a, b), "z");
}

}  // namespace vantra
