/*
 * Checks that the music picture routines draw the expected symbol-font glyphs. Each case draws
 * onto a RecordingSurface with a 96 dpi device mapping, then compares the texts recorded in the
 * VantraSymbols face with codes built through SymbolText. Time signatures are checked for their
 * glyphs and for horizontal centring. Note shapes are checked for glyph count and first glyph, and
 * an unknown picture number must record no call at all.
 */
#include <gtest/gtest.h>

#include "controls/logic/MusicPictures.h"
#include "controls/logic/NoteShapeList.h"
#include "platform/RecordingSurface.h"
#include "platform/SymbolText.h"

namespace vantra {
namespace {

// The symbol-font characters a picture drew.
std::vector<std::string> Glyphs(const RecordingSurface& surface) {
    std::vector<std::string> glyphs;
    for (const auto& t : surface.Texts()) {
        // Only texts in the symbol face are kept, so labels drawn in another font are skipped and
        // the result can be empty even when text was drawn.
        if (t.font.faceName == "VantraSymbols") glyphs.push_back(t.text);
    }
    return glyphs;
}

TEST(MusicPicturesTest, TimeSignaturesDrawTheirSigns) {
    struct Case {
        const char* entry;
        // Expected symbol texts, in drawing order. A number of several digits is one text made of
        // several codes, as the 12/8 case shows.
        std::vector<std::string> glyphs;
    } const cases[] = {
        {"C|", {SymbolText::FromCode(0x22)}},
        {"C ", {SymbolText::FromCode(0x27)}},
        {"12/8", {SymbolText::FromCodes({0x31, 0x32}), SymbolText::FromCode(0x38)}},
        {"Add new", {}},
    };
    for (const Case& c : cases) {
        RecordingSurface surface(SurfaceMapping::Device(96.0, 96.0));
        MusicPictures::DrawTimeSignature(surface, Rect(21, 0, 42, 24), c.entry);
        EXPECT_EQ(Glyphs(surface), c.glyphs) << c.entry;
        // "Add new" yields no glyphs yet must still record a text; the assert also keeps the next
        // line from indexing an empty vector.
        ASSERT_FALSE(surface.Texts().empty()) << c.entry;
        // The cell runs from x 21 to 42, and 21 plus half its 21-pixel width, rounded down, gives
        // 31.
        EXPECT_EQ(surface.Texts()[0].at.x, 31) << "centred in the cell";
    }
}

TEST(MusicPicturesTest, NoteShapesUseTheScoresGlyphs) {
    struct Case {
        int picture;
        int firstGlyph;
        size_t glyphCount;
    } const cases[] = {
        {0, 0x41, 1},                                 // semibreve: open head only
        {2, 0x42, 1},                                 // crotchet: black head and a stem line
        {5, 0x42, 2},                                 // demisemiquaver: head and flag
        {6, 0x4C, 1},                                 // gracenote with one flag
        {12, 0x4D, 3},                                // four-stroke ruff: three gracenotes
        {NoteShapeList::kRestPictureBase + 2, 0x5F, 1},  // crotchet rest
    };
    for (const Case& c : cases) {
        RecordingSurface surface(SurfaceMapping::Device(96.0, 96.0));
        MusicPictures::DrawNoteShape(surface, Rect(0, 0, 20, 22), c.picture);
        const auto glyphs = Glyphs(surface);
        // Every case expects at least one glyph, and the assert stops glyphs[0] being read from an
        // empty vector.
        ASSERT_EQ(glyphs.size(), c.glyphCount) << c.picture;
        EXPECT_EQ(glyphs[0], SymbolText::FromCode(c.firstGlyph)) << c.picture;
    }
    RecordingSurface none(SurfaceMapping::Device(96.0, 96.0));
    MusicPictures::DrawNoteShape(none, Rect(0, 0, 20, 22), 99);
    // Calls() holds every recorded call, not only texts, so picture 99 must not even fill or clear
    // the cell.
    EXPECT_TRUE(none.Calls().empty());
}

}  // namespace
}  // namespace vantra
