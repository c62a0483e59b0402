#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/RecordingSurface.h"
#include "platform/SymbolText.h"
#include "score/model/CBar.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"

namespace vantra {

// A music staff of one or more bars whose notes carry hand-set layout
// points, drawn on a recording surface in the metric mode at one unit a
// pixel. The staff font is 20 points (-70 units): its text height is 70
// and the line gap g = 3.5. The bars are never laid out again (the staff
// is not marked for measuring), so the points set here are what is drawn.
struct DrawTestScore {
    static constexpr float kG = 3.5f;

    explicit DrawTestScore(uint8_t kind = CStaff::kKindPipe, int bars = 1, bool printing = true)
        : surface(SurfaceMapping::Metric(254.0, 254.0), printing, Size(4000, 4000)) {
        staff.m_kind = kind;
        staff.m_flags = CStaff::kFlagManualFormat;
        FontSpec& symbols = staff.m_fonts[CStaff::kFontStaff];
        symbols.logFont.faceName = "VantraSymbols";
        symbols.logFont.height = -20;
        for (int i : {CStaff::kFontAnnotation, CStaff::kFontChord}) {
            staff.m_fonts[i].logFont.faceName = "Arial";
            staff.m_fonts[i].logFont.height = -9;
        }
        staff.m_rect = Rect(0, -100, 200 + 800 * bars, -400);
        staff.m_remeasure = 0;
        for (int i = 0; i < bars; ++i) {
            auto bar = std::make_unique<CBar>();
            bar->m_rect = Rect(200 + 800 * i, -100, 1000 + 800 * i, -400);
            bar->m_flags = CBar::kBarLineSingle;
            if (i == 0) bar->m_flags |= CBar::kFlagLineStart;
            if (i == bars - 1) bar->m_flags |= CBar::kFlagLineEnd;
            bar->m_capacity = 32;
            staff.AddBar(std::move(bar));
        }
    }

    CBar& Bar(int index = 0) {
        auto pos = staff.m_bars.GetHeadPosition();
        CBar* bar = staff.m_bars.GetNext(pos);
        for (int i = 0; i < index; ++i) bar = staff.m_bars.GetNext(pos);
        return *bar;
    }

    // A note with its head at (x, y) and, when given, its stem end, both
    // relative to the bar's top left as the layout stores them.
    CNote& Add(uint8_t pitch, uint16_t duration, Point head, Point stem = {}, int bar = 0) {
        auto note = std::make_unique<CNote>();
        note->m_pitch = pitch;
        note->m_duration = duration;
        CBar& owner = Bar(bar);
        note->m_rect = Rect(owner.m_rect.left + head.x - 10, owner.m_rect.top, owner.m_rect.left + head.x + 40,
                            owner.m_rect.bottom);
        note->m_layoutPoints[0] = head;
        note->m_layoutPoints[1] = stem;
        CNote* raw = note.get();
        owner.AddNote(std::move(note));
        return *raw;
    }

    // The bottom staff line of a bar as the drawing finds it.
    int BottomY(int bar = 0) { return staff.GetClampedCentreY(Bar(bar).m_rect, static_cast<int>(kG), true); }

    void Draw(bool texts = true) { staff.Draw(nullptr, surface, 0, 0, texts); }

    // The texts drawn, in order.
    const std::vector<RecordingSurface::TextCall>& Texts() const { return surface.Texts(); }
    bool Drew(const std::string& text) const {
        for (const auto& t : surface.Texts()) {
            if (t.text == text) return true;
        }
        return false;
    }
    const RecordingSurface::TextCall* Find(const std::string& text) const {
        for (const auto& t : surface.Texts()) {
            if (t.text == text) return &t;
        }
        return nullptr;
    }

    CStaff staff;
    RecordingSurface surface;
};

inline std::string Sym(int code) {
    return SymbolText::FromCode(code);
}

}  // namespace vantra
