#pragma once

#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "platform/RecordingSurface.h"
#include "score/model/CBar.h"
#include "score/model/CStaff.h"

namespace vantra::testing {

// One staff with one bar in 2/4, measured on a recording surface whose
// symbol font is 200 units high (line gap g = 10) with chosen glyph widths.
class BarLayoutFixture : public ::testing::Test {
protected:
    static constexpr int kHeight = 200;
    static constexpr int kBaseY = -200;
    static constexpr int kBarWidth = 1000;

    BarLayoutFixture() {
        LogFont font;
        font.height = -kHeight;
        font.faceName = "VantraSymbols";
        surface.SelectFont(font);
        surface.SetSymbolWidth(U' ', 0.3);  // s = 60
        surface.SetSymbolWidth(U'J', 0.5);  // single gracenote 100
        surface.SetSymbolWidth(U'I', 0.5);  // g1 = 80
        surface.SetSymbolWidth(U'N', 0.4);  // sharp 80
        staff.m_key = 2;  // D: F and C sharp
        staff.m_rect = Rect(0, 0, kBarWidth, -250);
        auto owned = std::make_unique<CBar>(&staff, 0, 0, kBarWidth, -250, 0x2, 0);
        bar = owned.get();
        bar->SetTimeSignature(2, 4);
        bar->m_firstNoteX = 50;
        bar->m_endMargin = 30;
        staff.AddBar(std::move(owned));
    }

    CNote* Add(int pitch, int duration, uint32_t flags = 0) {
        auto note = std::make_unique<CNote>(static_cast<uint8_t>(pitch), static_cast<uint16_t>(duration), bar);
        note->m_flags |= flags;
        CNote* raw = note.get();
        bar->AddNote(std::move(note));
        return raw;
    }

    CNote* Grace(int pitch, int shape = 0) {
        CNote* note = Add(pitch, 1);
        note->m_shape = static_cast<uint8_t>(shape);
        return note;
    }

    void LayOut() { bar->LayoutNotes(surface, kBaseY, kHeight, graceLengths); }

    static Point Head(const CNote* n) { return n->m_layoutPoints[0]; }
    static Point Stem(const CNote* n) { return n->m_layoutPoints[1]; }
    static Point Start(const CNote* n, int level) { return n->m_layoutPoints[2 + level]; }

    // At the paper's scale, where bars keep what their layout measured.
    RecordingSurface surface{SurfaceMapping::Metric(96.0, 96.0), true};
    CStaff staff;
    CBar* bar = nullptr;
    std::array<int, 16> graceLengths{40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55};
};

}  // namespace vantra::testing
