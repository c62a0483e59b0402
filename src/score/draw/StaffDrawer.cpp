#include "score/draw/StaffDrawer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/Format.h"
#include "platform/Text.h"
#include "platform/Surface.h"
#include "score/document/CVantraDoc.h"
#include "score/draw/StaffSkyline.h"
#include "score/draw/HtmlHeading.h"
#include "score/draw/TitleBlock.h"
#include "score/model/CBar.h"
#include "score/model/CColorValue.h"
#include "score/model/CStaff.h"
#include "score/model/CVarStack.h"

namespace vantra {

namespace {

constexpr const char* kTempoTemplate = "<font face=VTSymbols size=%dpt>%%c</font> = %%d";
constexpr int kTitleInsetX = 10;
constexpr int kOverfullGap = 10;
constexpr int kOverfullWidth = 15;
constexpr ColorRef kOverfullColour = MakeRgb(220, 0, 0);
constexpr int kTitleInsetY = 3;
// How far the treble clef's curl reaches over the top staff line, in pitch
// steps: the symbol font's clef glyph inks up to 1449 units over its
// baseline, the bottom line, whose staff lines stand 1000 units tall at
// 125 units a step.
constexpr float kTrebleClefReach = (1449.0f - 1000.0f) / 125.0f;
// The gap a mark over the lines keeps from the top line, and the bar
// number at a line's start from the clef's curl under it, in pitch steps.
constexpr float kMarkOverLines = 1.5f;
constexpr float kMarkOverClef = 1.0f;

int Trunc(float v) {
    return static_cast<int>(v);
}

// Restores what the staff drawing changed on the surface.
struct SurfaceStateGuard {
    Surface& surface;
    explicit SurfaceStateGuard(Surface& s) : surface(s) { surface.SaveState(); }
    ~SurfaceStateGuard() { surface.RestoreState(); }
    SurfaceStateGuard(const SurfaceStateGuard&) = delete;
    SurfaceStateGuard& operator=(const SurfaceStateGuard&) = delete;
};

}  // namespace

// ---------------------------------------------------------------- CStaff entry points

void CStaff::Draw(CVantraDoc* doc, Surface& surface, int x, int y, bool texts) {
    if (IsTitleStaff()) {
        DrawTitleStaff(doc, surface, x, y, texts);
    } else if ((m_flags & kFlagNoMusicDrawing) == 0) {
        DrawMusicStaff(doc, surface, x, y, texts);
    }
}

void CStaff::DrawMusicStaff(CVantraDoc* doc, Surface& surface, int x, int y, bool texts) {
    StaffDrawer(*this, doc, surface, x, y).DrawMusicStaff(texts);
}

void CStaff::DrawTitleStaff(CVantraDoc* doc, Surface& surface, int x, int y, bool texts) {
    if (texts) StaffDrawer(*this, doc, surface, x, y).DrawTitleStaff();
}

// ---------------------------------------------------------------- templates

std::optional<std::string> StaffDrawer::TakeFieldTemplate(std::string& text, const std::string& name,
                                                         const std::string& defaultTemplate) {
    const std::string open = "&[" + name;
    const size_t at = text.find(open);
    if (at == std::string::npos) return std::nullopt;
    const std::string withTemplate = open + "+";
    if (size_t custom = text.find(withTemplate, at); custom != std::string::npos) {
        const size_t start = custom + withTemplate.size();
        const size_t close = text.find(']', start);
        const size_t end = close == std::string::npos ? text.size() : close;
        std::string templ = text.substr(start, end - start);
        text.erase(custom, (close == std::string::npos ? text.size() : close + 1) - custom);
        return templ;
    }
    const std::string plain = open + "]";
    if (size_t code = text.find(plain, at); code != std::string::npos) {
        text.erase(code, plain.size());
        return defaultTemplate;
    }
    return std::nullopt;
}

std::string StaffDrawer::FormatTempo(const std::string& templ, int beatUnit, int tempo) {
    const char note = beatUnit == 8 ? 'd' : 'c';
    if (auto text = SafeFormat(templ, {note, tempo}, "cd")) return *text;
    // A template that shows the tempo alone is as good.
    if (auto text = SafeFormat(templ, {tempo}, "d")) return *text;
    return "Error in format " + templ;
}

std::string StaffDrawer::FormatBarNumber(const std::string& templ, int number) {
    if (templ.empty()) return {};
    if (auto text = SafeFormat(templ, {number}, "d")) return *text;
    return "Error in format " + templ;
}

// ---------------------------------------------------------------- music staff

StaffDrawer::StaffDrawer(CStaff& staff, CVantraDoc* doc, Surface& surface, int x, int y)
    : m_staff(staff), m_doc(doc), m_surface(surface), m_x(x), m_y(y) {}

void StaffDrawer::PrepareScale() {
    m_staff.m_drawScale = m_doc != nullptr ? m_doc->m_scaleY : 1.0f;
    m_staff.m_printing = 0;
    if (m_surface.IsPrinting()) {
        m_staff.m_printing = 1;
        m_staff.m_drawScale = 1.0f;
    }
}

void StaffDrawer::SelectStaffFont() {
    LogFont font = m_staff.m_fonts[CStaff::kFontStaff].logFont;
    font.height = Trunc(static_cast<float>(font.height * 254 / 72) * m_staff.m_drawScale);
    m_surface.SelectFont(font);
}

void StaffDrawer::ChooseColours() {
    CStaff::DrawState& state = m_staff.m_draw;
    state.staffColour = m_staff.m_fonts[CStaff::kFontStaff].colour & 0xFFFFFF;
    state.beatColour = m_doc != nullptr ? m_doc->m_colourHighlightBeat & 0xFFFFFF : 0;
    state.modifiedColour = m_doc != nullptr ? m_doc->m_colourModifiedPosition & 0xFFFFFF : 0;
    if ((m_staff.m_flags & CStaff::kFlagShowInvisible) != 0 && !m_surface.LooksPrinted()) {
        for (uint32_t* colour : {&state.staffColour, &state.beatColour, &state.modifiedColour}) {
            CColorValue pale(*colour);
            pale.MakePaleShade();
            *colour = pale.GetColorRef();
        }
    }
}

void StaffDrawer::DrawMusicStaff(bool texts) {
    SurfaceStateGuard guard(m_surface);
    PrepareScale();
    SelectStaffFont();
    ChooseColours();
    m_surface.SetTextColor(m_staff.m_draw.staffColour);
    m_surface.SetBkMode(BackgroundMode::Transparent);
    m_surface.SetTextAlign(kTextBaseline);
    m_staff.m_textHeight = m_surface.GetTextMetrics().height;
    m_staff.LetOpenNotesGo();
    m_staff.m_openHairpin = {};
    m_staff.m_openChip = {};
    CStaff::DrawState& state = m_staff.m_draw;
    state.firstDrawnBar = state.lastDrawnBar = nullptr;
    state.barNumberX = state.tempoX = 0;
    state.endings.clear();
    state.textsAbove.clear();
    const int down = m_surface.GetMapMode() == MapMode::Device ? -1 : 1;
    m_g = static_cast<float>(down * m_staff.m_textHeight) / 20.0f;
    CVarStack stack;
    state.stack = &stack;
    // The stack lives only for this pass, whatever ends it.
    struct StackRelease {
        CStaff::DrawState& state;
        ~StackRelease() { state.stack = nullptr; }
    } release{state};
    DrawBars(texts);
    if (texts) DrawStaffTexts();
    if (texts) MarkOverfull();
    if (texts && state.lastDrawnBar != nullptr) m_staff.DrawVariationLines(m_doc, m_surface, m_x, m_y);
    m_staff.m_remeasure = 0;
    m_staff.m_hotRect = m_staff.m_rect;
    m_staff.m_hotRect.right = m_staff.m_hotRect.left + m_staff.GetIndent();
}

// A staff whose bars, kept at the widths their notes need, run past its end
// is marked on screen by a red band beside its right edge; the page prints
// what there is.
void StaffDrawer::MarkOverfull() {
    const CBar* last = m_staff.GetLastBar();
    if (m_surface.LooksPrinted() || last == nullptr || last->m_rect.right <= m_staff.m_rect.right) return;
    Rect band(m_staff.m_rect.right + kOverfullGap, m_staff.m_rect.top, m_staff.m_rect.right + kOverfullGap + kOverfullWidth,
              m_staff.m_rect.bottom);
    band.OffsetRect(m_x, m_y);
    m_surface.FillRect(band, kOverfullColour);
}

void StaffDrawer::ApplyAutoFormat(CBar& bar, bool first) {
    if (!m_staff.IsAutoFormat()) return;
    if (!first) {
        bar.SetShowClef(false);
        return;
    }
    // A drum staff's first bar keeps a clef the user asked for: with it the
    // bar takes notes.
    bar.SetShowClef(m_staff.DrawsClef() != 0 || (m_staff.IsDrumStaff() && bar.ShowsClef() != 0));
    bar.SetShowTimeSignature(m_staff.ShowsFirstTimeSignature() != 0);
    bar.SetShowKeySignature(m_staff.ShowsKeySignature() != 0);
}

Rect StaffDrawer::InkBand(const Rect& box) {
    Rect band = box.Normalized();
    band.InflateRect(0, band.Height());
    return band;
}

// A bar is drawn when its ink may show. On screen a bar's staff lines end
// at its right edge, where the next bar's begin, whether or not the two are
// kept together (on paper the glyphs of a bar kept together run on under
// the next bar's first columns, but paper is drawn whole).
bool StaffDrawer::IsBarVisible(const CBar& bar) const {
    Rect r = InkBand(bar.m_rect);
    r.OffsetRect(m_x, m_y);
    if (m_staff.IsInPartGroup() && m_staff.m_draw.firstDrawnBar == nullptr) r.left = 0;
    return m_surface.RectVisible(r);
}

void StaffDrawer::DrawBars(bool texts) {
    CStaff::DrawState& state = m_staff.m_draw;
    int index = 0;
    CBar* lastBar = m_staff.GetLastBar();
    for (auto pos = m_staff.m_bars.GetHeadPosition(); pos; ++index) {
        CBar* bar = m_staff.m_bars.GetNext(pos);
        if (m_staff.m_remeasure != 0) {
            bar->SetLineEnd(bar == lastBar);
            bar->SetLineStart(index == 0);
        }
        ApplyAutoFormat(*bar, index == 0);
        if (!m_surface.IsPrinting() && m_staff.m_remeasure == 0 && !IsBarVisible(*bar)) continue;
        bar->Draw(m_doc, m_surface, m_x, m_y, texts, Point{});
        ++state.drawnBars;
        if (state.firstDrawnBar == nullptr) state.firstDrawnBar = bar;
        state.lastDrawnBar = bar;
    }
}

// ---------------------------------------------------------------- staff texts

Rect StaffDrawer::MarkRect(int recordedX, float above) const {
    Rect rect = m_staff.m_rect;
    rect.OffsetRect(m_x, m_y);
    if (recordedX != 0) rect.left = recordedX + m_staff.GetIndent() / 2 - m_x;
    rect.top = m_staff.GetClampedCentreY(rect, Trunc(m_g), false) + Trunc(above * m_g);
    return rect;
}

// A mark over a five-line staff (a tempo, a bar number) hangs down from the
// top of its rectangle; its foot stands gap steps above the top staff line
// (a step and a half, or clear of a clef's curl), however tall the
// annotation font is. A one-line drum staff
// keeps the mark where the height above its centre puts it.
Rect StaffDrawer::AboveTheLines(const std::string& text, Rect rect, float gap) {
    if (text.empty() || (m_staff.IsDrumStaff() && !m_staff.HasFiveLineDrumStaff())) return rect;
    Rect staff = m_staff.m_rect;
    staff.OffsetRect(m_x, m_y);
    const int topLine = m_staff.GetClampedCentreY(staff, Trunc(m_g), true) + Trunc(8.0f * m_g);
    const Rect measured = HtmlHeading::DrawHeading(m_surface, false, text, m_staff.m_fonts[CStaff::kFontAnnotation],
                                                   m_staff.m_drawScale, rect, false);
    const int up = m_g < 0 ? -1 : 1;
    const int lowest = topLine + Trunc(gap * m_g) + up * std::abs(measured.Height());
    if (up * (lowest - rect.top) > 0) rect.top = lowest;
    return rect;
}

// A mark above the staff stands clear of the notes under it: their heads,
// stems and gracenotes (flams and drags on a drum staff).
Rect StaffDrawer::ClearOfTheNotes(const std::string& text, Rect rect) {
    if (text.empty()) return rect;
    const Rect measured = HtmlHeading::DrawHeading(m_surface, false, text, m_staff.m_fonts[CStaff::kFontAnnotation],
                                                   m_staff.m_drawScale, rect, false);
    const float up = m_surface.GetMapMode() == MapMode::Device ? -std::fabs(m_g) : std::fabs(m_g);
    rect.top = StaffSkyline::TopAbove(m_staff, m_x, m_y, rect.left, rect.left + std::abs(measured.Width()), rect.top,
                                      std::abs(measured.Height()), up);
    return rect;
}

void StaffDrawer::DrawMark(const std::string& text, const Rect& rect) {
    if (text.empty()) return;
    const unsigned oldAlign = m_surface.SetTextAlign(kTextBaseline);
    HtmlHeading::DrawHeading(m_surface, true, text, m_staff.m_fonts[CStaff::kFontAnnotation], m_staff.m_drawScale,
                             rect, false);
    m_surface.SetTextAlign(oldAlign);
}

void StaffDrawer::DrawStaffTexts() {
    std::string text = m_staff.m_titleText;
    const int annotationSize = std::abs(m_staff.m_fonts[CStaff::kFontAnnotation].logFont.height);
    const std::string tempoDefault = SafeFormat(kTempoTemplate, {annotationSize}, "d").value_or("");
    if (auto templ = TakeFieldTemplate(text, "Tempo", tempoDefault)) {
        const std::string tempo = FormatTempo(*templ, m_staff.m_beatUnit, m_staff.m_tempo);
        DrawMark(tempo,
                 ClearOfTheNotes(tempo, AboveTheLines(tempo, MarkRect(m_staff.m_draw.tempoX, 16.0f), kMarkOverLines)));
    }
    const int group = m_staff.m_flags & CStaff::kMaskPartGroup;
    const bool numbered = m_staff.PrintsBarNumbers() && (group == 0 || group == CStaff::kFlagContinuedByNext);
    std::optional<std::string> barTemplate = TakeFieldTemplate(text, "Barno", "%d");
    if (!barTemplate && numbered) barTemplate = m_staff.GetFirstBarNumber() < 2 ? "" : "%d";
    if (barTemplate) {
        const std::string number = FormatBarNumber(*barTemplate, m_staff.GetFirstBarNumber());
        // Over a treble clef that opens the line the number stands clear of
        // its curl, as engravers set it; a drum clef stays within the lines.
        const bool overClef = m_staff.m_draw.barNumberX != 0 && !m_staff.IsDrumStaff();
        const float gap = overClef ? kTrebleClefReach + kMarkOverClef : kMarkOverLines;
        DrawMark(number, AboveTheLines(number, MarkRect(m_staff.m_draw.barNumberX, 12.0f), gap));
    }
    if (text.empty()) return;
    Rect rect = m_staff.m_rect;
    rect.OffsetRect(m_x, m_y);
    const unsigned oldAlign = m_surface.SetTextAlign(kTextLeft | kTextTop);
    HtmlHeading::DrawHeading(m_surface, true, text, m_staff.m_fonts[CStaff::kFontAnnotation], m_staff.m_drawScale,
                             rect, false);
    m_surface.SetTextAlign(oldAlign);
}

// ---------------------------------------------------------------- title staff

namespace {

struct TitleTexts {
    std::array<std::string, 3> texts;
    std::array<FontSpec, 3> fonts;
};

// A text staff's text stands in the column its tabs give it: "text, tab,
// tab" at the left, "tab, text, tab" in the centre (the text alone where
// its font says). The tabs themselves are not drawn.
void TakeTabColumn(std::string& text, FontSpec& font) {
    if (text.find('\t') == std::string::npos) return;
    const std::vector<std::string> columns = text::Split(text, '\t');
    int column = -1;
    for (size_t i = 0; i < columns.size(); ++i) {
        if (columns[i].empty()) continue;
        if (column >= 0 || columns.size() != 3) return;
        column = static_cast<int>(i);
    }
    if (column < 0) return;
    text = columns[static_cast<size_t>(column)];
    font.alignment = std::clamp(font.alignment, 0, 8) / 3 * 3 + column;
}

TitleTexts ExpandTitleTexts(const CStaff& staff, const CVantraDoc* doc) {
    TitleTexts t;
    const std::array<const std::string*, 3> raw{&staff.m_titleText, &staff.m_categoryText, &staff.m_composerText};
    const std::array<int, 3> fonts{CStaff::kFontTitle, CStaff::kFontCategory, CStaff::kFontComposer};
    for (size_t i = 0; i < raw.size(); ++i) {
        t.texts[i] = doc != nullptr ? doc->ExpandFieldCodes(*raw[i], staff.GetPageNumber()) : *raw[i];
        t.fonts[i] = staff.m_fonts[static_cast<size_t>(fonts[i])];
    }
    TakeTabColumn(t.texts[2], t.fonts[2]);
    return t;
}

// A title staff's rectangle less the insets the title texts keep from its edges.
Rect InsetTitle(Rect r, const Surface& surface) {
    const int down = surface.Mapping().DownSign();
    r.left += kTitleInsetX;
    r.right -= kTitleInsetX;
    r.top += down * kTitleInsetY;
    r.bottom -= down * kTitleInsetY;
    return r;
}

Rect TitleInner(const CStaff& staff, const Surface& surface, int x, int y) {
    Rect r = staff.m_rect;
    r.OffsetRect(x, y);
    return InsetTitle(r, surface);
}

// Across, a text keeps its alignment in the whole width; down, its line.
Rect PlaceOfBox(const Rect& inner, const Rect& box, int down) {
    const int top = inner.top + down * box.top;
    return Rect(inner.left, top, inner.right, top + down * box.Height());
}

float TitleScale(const CVantraDoc* doc, const Surface& surface) {
    return surface.IsPrinting() ? 1.0f : (doc != nullptr ? doc->m_scaleY : 1.0f);
}

// Measures the texts at scale and places them clear of each other in inner,
// keeping clearance (the surface's units) free below them.
CStaff::HeadingPlan PlanTitleTexts(Surface& surface, const TitleTexts& t, const Rect& inner, float scale,
                                   int clearance) {
    const int height = std::max(0, std::abs(inner.Height()) - clearance);
    CStaff::HeadingPlan plan;
    std::array<TitleBlock::Text, 3> measured{};
    for (size_t i = 0; i < t.texts.size(); ++i) {
        const FontSpec& font = t.fonts[i];
        const Rect r = HtmlHeading::DrawHeading(surface, false, t.texts[i], font, scale, inner, false);
        measured[i] = {std::abs(r.Width()), std::abs(r.Height()), font.alignment};
        if (measured[i].height == 0) measured[i].width = 0;
    }
    // Texts keep half the smaller one's height between them.
    int gap = 0;
    for (const auto& m : measured) {
        if (m.width > 0) gap = gap == 0 ? m.height / 2 : std::min(gap, m.height / 2);
    }
    const TitleBlock block(measured, std::abs(inner.Width()), height, gap);
    for (size_t i = 0; i < measured.size(); ++i) {
        const TitleBlock::Placed& p = block.Places()[i];
        plan.boxes[i] = Rect(p.x, p.y, p.x + measured[i].width, p.y + measured[i].height);
    }
    plan.height = block.Height() + clearance;
    return plan;
}

CStaff::HeadingPlan ComputeTitlePlan(const CStaff& staff, Surface& surface, const TitleTexts& t, const Rect& inner,
                                     float scale) {
    return PlanTitleTexts(surface, t, inner, scale, static_cast<int>(static_cast<float>(staff.m_textClearance) * scale));
}

// Places the texts once for what they are and where they go; the plan is
// kept in the staff and used until any of it changes.
const CStaff::HeadingPlan& PlanTitle(CStaff& staff, const CVantraDoc* doc, Surface& surface, const TitleTexts& t,
                                     const Rect& inner, float scale) {
    const int clearance = static_cast<int>(static_cast<float>(staff.m_textClearance) * scale);
    const int height = std::max(0, std::abs(inner.Height()) - clearance);
    std::string key = std::to_string(std::abs(inner.Width())) + "|" + std::to_string(height) + "|" +
                      std::to_string(scale) + "|" + std::to_string(static_cast<int>(surface.GetMapMode()));
    for (size_t i = 0; i < t.texts.size(); ++i) {
        const FontSpec& font = t.fonts[i];
        key += "|" + t.texts[i] + "|" + font.logFont.faceName + "|" + std::to_string(font.logFont.height) + "|" +
               std::to_string(font.logFont.weight) + "|" + std::to_string(font.logFont.italic) + "|" +
               std::to_string(font.alignment);
    }
    if (!staff.m_headingPlan) staff.m_headingPlan = std::make_unique<CStaff::HeadingPlan>();
    CStaff::HeadingPlan& plan = *staff.m_headingPlan;
    if (plan.key == key) return plan;
    (void)doc;
    plan = ComputeTitlePlan(staff, surface, t, inner, scale);
    plan.key = key;
    return plan;
}

}  // namespace

int StaffDrawer::MeasureTitle(CStaff& staff, CVantraDoc* doc, Surface& surface, float staffToSurface) {
    const float scale = TitleScale(doc, surface);
    // The staff's rectangle in the surface's units, then less the insets,
    // which are the surface's own: inset at a window's zoom and scaled, they
    // would count for more or less than the insets added back below.
    const auto toSurface = [&](int v) { return static_cast<int>(static_cast<float>(v) * staffToSurface); };
    const Rect& r = staff.m_rect;
    const Rect inner =
        InsetTitle(Rect(toSurface(r.left), toSurface(r.top), toSurface(r.right), toSurface(r.bottom)), surface);
    const CStaff::HeadingPlan& plan = PlanTitle(staff, doc, surface, ExpandTitleTexts(staff, doc), inner, scale);
    return plan.height + 2 * kTitleInsetY;
}

void StaffDrawer::DrawTitleStaff() {
    const float scale = TitleScale(m_doc, m_surface);
    m_staff.m_drawScale = scale;
    const Rect r = TitleInner(m_staff, m_surface, m_x, m_y);
    const int down = m_surface.Mapping().DownSign();
    const TitleTexts t = ExpandTitleTexts(m_staff, m_doc);
    const CStaff::HeadingPlan& plan = PlanTitle(m_staff, m_doc, m_surface, t, r, scale);
    for (size_t i = 0; i < t.texts.size(); ++i) {
        const Rect& box = plan.boxes[i];
        if (box.Width() <= 0) continue;
        const Rect place = PlaceOfBox(r, box, down);
        HtmlHeading::DrawHeading(m_surface, true, t.texts[i], t.fonts[i], scale, place, false);
    }
    m_staff.m_remeasure = 0;
    m_staff.m_draw.drawnBars = 0;
    const Rect device = m_surface.LogicalToDevice(m_staff.m_rect);
    Rect handle = m_staff.m_rect;
    handle.right = m_surface.DeviceToLogical(Point{device.left + 8, device.top}).x;
    m_staff.m_hotRect = handle;
}

std::array<Rect, 3> StaffDrawer::PlaceTitleBlock(Surface& surface, const std::array<std::string, 3>& texts,
                                                  const std::array<FontSpec, 3>& fonts, const Rect& inner, float scale) {
    const CStaff::HeadingPlan plan = PlanTitleTexts(surface, TitleTexts{texts, fonts}, inner, scale, 0);
    std::array<Rect, 3> places{};
    for (size_t i = 0; i < texts.size(); ++i) {
        if (plan.boxes[i].Width() > 0) places[i] = PlaceOfBox(inner, plan.boxes[i], surface.Mapping().DownSign());
    }
    return places;
}

StaffDrawer::TitlePlaces StaffDrawer::PlaceTitleTexts(const CStaff& staff, const CVantraDoc* doc, Surface& surface,
                                                      const Rect& rect) {
    const TitleTexts t = ExpandTitleTexts(staff, doc);
    const Rect inner = InsetTitle(rect, surface);
    const CStaff::HeadingPlan plan = ComputeTitlePlan(staff, surface, t, inner, 1.0f);
    TitlePlaces result;
    result.height = plan.height + 2 * kTitleInsetY;
    for (size_t i = 0; i < t.texts.size(); ++i) {
        if (plan.boxes[i].Width() <= 0) continue;
        result.texts[i] = t.texts[i];
        result.fonts[i] = t.fonts[i];
        result.places[i] = PlaceOfBox(inner, plan.boxes[i], surface.Mapping().DownSign());
    }
    return result;
}

}  // namespace vantra
