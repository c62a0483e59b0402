#pragma once

#include <array>
#include <string>

#include "platform/Point.h"
#include "platform/Rect.h"
#include "platform/SurfaceTypes.h"

namespace vantra {

class CNote;
class CStaff;
class CVantraDoc;
class Surface;

// One note drawn in the staff's symbol font: accidental, head or rest with
// its dots, ledger marks, stem, tail, beams, drum accents and roll,
// abbreviation, fermata and flourishing, in the colour that tells how the
// note was placed. CNote::Draw is the entry point.
class NoteDrawer {
public:
    // What a note's colour says on screen: nothing (the staff's colour), the
    // note the beat falls on (the "Highlight beat" colour) or a note placed
    // by hand (the "Modified position" colour).
    enum class ColourMeaning { Staff, Beat, PlacedByHand };
    static ColourMeaning MeaningOf(const CNote& note);

    struct Options {
        Rect barRect;
        float g = 0.0f;
        int bottomY = 0;
        int scale = 1;
        bool manualColour = false;
        bool highlight = false;
        int glyphBase = 0;
        bool preview = false;
        int overflow = 0;
    };

    NoteDrawer(CNote& note, const CVantraDoc* doc, Surface& surface, const Options& options);
    void Draw();

    // The rest glyph of a duration: 98 for 2, 97 for 4 ... 93 for 64.
    static int RestCode(int duration);
    // The head glyph of a gracenote (empty when its shape has none).
    static std::string GraceHeadText(int shape, bool joined, int glyphBase);
    // The tail glyph of a note (0 when it has none).
    static int TailCode(int duration, int glyphBase);
    // The glyph of a drum accent (1 or 2; the other set of glyphs where the
    // staff alternates them); 0 for none.
    static int DrumAccentCode(int accent, bool alternate);

private:
    bool HasStemEnd() const;
    void ChooseColour();
    bool IsSingledOut() const;
    void DrawAccidental(bool grace);
    void DrawGraceNote();
    void DrawGraceStem(int x0);
    void DrawGraceBeams(int x0, bool stemDown);
    void DrawLedgers(int code);
    void DrawNote();
    void PrepareOtherUpStem();
    void DrawNoteStem();
    void DrawTail();
    void DrawNoteBeams();
    bool DrawRest();
    void DrawHead();
    void DrawDrumMarks();
    void DrawAbbreviation();
    void DrawFermata();
    void Text(Point p, const std::string& text);
    void Text(int x, int y, const std::string& text) { Text(Point{x, y}, text); }
    int Width(const std::string& text);
    int Up(float units) const { return static_cast<int>(units * m_o.g); }
    void BeamLines(Point from, Point to, int thickness, int step, int down);
    ColorRef BeamColour() const;

    CNote& m_note;
    const CVantraDoc* m_doc;
    Surface& m_surface;
    Options m_o;
    CStaff* m_staff = nullptr;
    bool m_device = false;
    Point m_head;
    Point m_stem;
    std::array<Point, 3> m_beams{};
    int m_stemX = 0;
    int m_direction = 1;  // -1: the stem end lies above the head
    int m_penWidth = 2;
    ColorRef m_entryColour = 0;
    ColorRef m_colour = 0;
    bool m_colourChosen = false;
    bool m_otherUpStem = false;
};

}  // namespace vantra
