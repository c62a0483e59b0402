#include "score/draw/StaffDrawer.h"

#include <cmath>
#include <cstdlib>

#include "platform/Format.h"
#include "platform/Surface.h"
#include "score/document/CVantraDoc.h"
#include "score/draw/HtmlHeading.h"
#include "score/model/CBar.h"
#include "score/model/CColorValue.h"
#include "score/model/CStaff.h"
#include "score/model/CVarStack.h"

namespace vantra {

namespace {

constexpr const char* kTempoTemplate = "<font face=VTSymbols size=%dpt>%%c</font> = %%d";
constexpr int kTitleInsetX = 10;
constexpr int kTitleInsetY = 3;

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
    if ((m_staff.m_flags & CStaff::kFlagShowInvisible) != 0 && !m_surface.IsPrinting()) {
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
    m_staff.m_tieNote.m_rect.SetRectEmpty();
    m_staff.m_slurStartNote.m_rect.SetRectEmpty();
    m_staff.m_slurPeakNote.m_rect.SetRectEmpty();
    m_staff.m_openHairpin = {};
    m_staff.m_openChip = {};
    CStaff::DrawState& state = m_staff.m_draw;
    state.firstDrawnBar = state.lastDrawnBar = nullptr;
    state.barNumberX = state.tempoX = 0;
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
    if (texts && state.lastDrawnBar != nullptr) m_staff.DrawVariationLines(m_doc, m_surface, m_x, m_y);
    m_staff.m_remeasure = 0;
    m_staff.m_hotRect = m_staff.m_rect;
    m_staff.m_hotRect.right = m_staff.m_hotRect.left + m_staff.GetIndent();
}

void StaffDrawer::ApplyAutoFormat(CBar& bar, bool first) {
    if (!m_staff.IsAutoFormat()) return;
    if (!first) {
        bar.SetShowClef(false);
        return;
    }
    bar.SetShowClef(m_staff.DrawsClef() != 0);
    bar.SetShowTimeSignature(m_staff.ShowsFirstTimeSignature() != 0);
    bar.SetShowKeySignature(m_staff.ShowsKeySignature() != 0);
}

bool StaffDrawer::IsBarVisible(const CBar& bar) const {
    Rect r = bar.m_rect;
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
        DrawMark(FormatTempo(*templ, m_staff.m_beatUnit, m_staff.m_tempo), MarkRect(m_staff.m_draw.tempoX, 16.0f));
    }
    const int group = m_staff.m_flags & CStaff::kMaskPartGroup;
    const bool numbered = m_staff.PrintsBarNumbers() && (group == 0 || group == CStaff::kFlagContinuedByNext);
    std::optional<std::string> barTemplate = TakeFieldTemplate(text, "Barno", "%d");
    if (!barTemplate && numbered) barTemplate = m_staff.GetFirstBarNumber() < 2 ? "" : "%d";
    if (barTemplate) {
        DrawMark(FormatBarNumber(*barTemplate, m_staff.GetFirstBarNumber()),
                 MarkRect(m_staff.m_draw.barNumberX, 12.0f));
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

void StaffDrawer::DrawTitleStaff() {
    const bool printing = m_surface.IsPrinting();
    const float scale = printing ? 1.0f : (m_doc != nullptr ? m_doc->m_scaleY : 1.0f);
    m_staff.m_drawScale = scale;
    Rect r = m_staff.m_rect;
    r.OffsetRect(m_x, m_y);
    const int down = m_surface.Mapping().DownSign();
    r.left += kTitleInsetX;
    r.right -= kTitleInsetX;
    r.top += down * kTitleInsetY;
    r.bottom -= down * kTitleInsetY;
    const int page = m_staff.GetPageNumber();
    const std::array<std::pair<const std::string*, int>, 3> texts{{{&m_staff.m_titleText, CStaff::kFontTitle},
                                                                    {&m_staff.m_categoryText, CStaff::kFontCategory},
                                                                    {&m_staff.m_composerText, CStaff::kFontComposer}}};
    for (const auto& [text, font] : texts) {
        const std::string expanded = m_doc != nullptr ? m_doc->ExpandFieldCodes(*text, page) : *text;
        HtmlHeading::DrawHeading(m_surface, true, expanded, m_staff.m_fonts[font], scale, r, false);
    }
    m_staff.m_remeasure = 0;
    m_staff.m_draw.drawnBars = 0;
    const Rect device = m_surface.LogicalToDevice(m_staff.m_rect);
    Rect handle = m_staff.m_rect;
    handle.right = m_surface.DeviceToLogical(Point{device.left + 8, device.top}).x;
    m_staff.m_hotRect = handle;
}

}  // namespace vantra
