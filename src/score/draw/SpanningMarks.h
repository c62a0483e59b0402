#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/Point.h"
#include "platform/Rect.h"
#include "platform/SurfaceTypes.h"
#include "score/draw/BarGeometry.h"
#include "score/draw/GracenoteReach.h"
#include "score/draw/ShownColumns.h"
#include "score/model/CNoteList.h"
#include "score/model/FontRecord.h"

namespace vantra {

class CBar;
class CNote;
class CStaff;
class CVantraDoc;
class Surface;

// The marks that belong to more than one note (ties, slurs, tuplet
// brackets, hairpins, chip lines) and the texts and highlight marker of
// each note, drawn while a bar walks its notes. What is still open at the
// end of a bar waits in the staff; what is open at the end of a line waits
// in the staff's tie and slur out bytes for the next line of the part.
//
// Drawing never changes the score: a chip line that reaches the end of a
// line is drawn cut there with an open end, and the note keeps its chip
// word; slurs are bent on copies of their notes.
class SpanningMarks {
public:
    SpanningMarks(CBar& bar, CVantraDoc* doc, Surface& surface, int x, int y, const BarGeometry& geo);

    // Before a note's visibility test: a tie carried in keeps tie out set
    // over notes with variation marks.
    void BeforeNote(const CNote& note);
    // After the note and its hot spots are drawn.
    void AfterNote(CNote& note, bool lastOfBar);

    // The curves and lines themselves; offsets and the metafile factor as
    // in the bar drawing.
    static void DrawSlur(Surface& surface, int x, int y, CNote start, ColorRef colour, CNote end, CNote peak,
                         float g, int factor, int direction);
    static void DrawCurve(Surface& surface, Point p1, Point p2, Point p3, Point p4, ColorRef colour, float g);

private:
    struct OpenTuplet {
        CNote* first = nullptr;
        int count = 0;
        int level = 0;
    };

    bool EndsLine(bool lastOfBar) const;
    int HeadLevel(const CNote& note) const;
    void Tuplet(CNote& note);
    // Where a tuplet's bracket runs, and its hooks' signed length.
    struct TupletLine {
        int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        int hook = 0;
    };
    void DrawTupletBracket(const CNote& first, CNote& last, int level);
    void DrawTupletLine(const TupletLine& line, const std::string& number, const LogFont& font, bool atStems,
                        int half);
    TupletLine LineOverHeads(const CNote& first, const CNote& last, int level) const;
    std::optional<TupletLine> LineBeyondStems(const CNote& first, const CNote& last) const;
    void KeepOffTheStaff(TupletLine& line, int numberHalf) const;
    void Dynamics(CNote& note);
    int DynamicsLevel(const CNote& note, bool above) const;
    void DrawDynamics(CNote& start, CNote& last, int level);
    void DrawHairpin(int x1, int x2, int y0, int kind, bool reflected);
    void Chip(CNote& note, bool lastOfLine);
    void DrawChipLine(CNote& start, CNote& last, uint32_t chipWord);
    void DrawChipStroke(int x1, int x2, int y, int hook, uint32_t chipWord, ColorRef colour);
    void TieIn(CNote& note);
    void TieEnd(CNote& note, bool lastOfLine);
    void TieStart(CNote& note, bool lastOfBar, bool lastOfLine);
    void DrawTieToLineEnd(const CNote& note);
    void DrawTieTo(const CNote& end);
    void DrawTie(const CNote& end, bool endsAtHead);
    CNote MovedToLineStart(const CNote& note) const;
    int HeadX(const CNote& note) const;
    int HeadY(const CNote& note) const;
    int HeadTop(const CNote& note) const;
    bool StemUp(const CNote& note) const;
    std::optional<int> GracenotesBefore(const CNote& note) const;
    std::optional<std::pair<int, int>> GraceHeadsBefore(const CNote& note) const;
    std::optional<int> GracenotesOver(const CNote& note, bool below) const;
    CNoteList::Position OwnNoteAt(const CBar& bar, Point head) const;
    const GracenoteReach& GracenoteReachOfStaff() const;
    void AddAccents(const CBar& bar, int left, int right, std::vector<std::pair<int, int>>& accents) const;
    void DrawDrumTieBetween(const CNote& start, const CNote* end) const;
    void SlurIn(CNote& note);
    void OpenSlur(CNote& note, bool lastOfLine);
    void SlurStart(CNote& note);
    void SlurEnd(CNote& note, bool lastOfLine);
    void HighlightMarker(const CNote& note);
    void NoteText(const CNote& note);
    int ClearOfTheNotes(const std::string& text, const Rect& rect, const FontSpec& font, bool overLines = false);
    void UserText(const CNote& note);
    // Where a note's user text stands: the rectangle it is drawn into, and
    // the part of it the text covers.
    struct TextPlace {
        Rect rect;
        Rect covered;
    };
    TextPlace UserTextPlace(const CNote& note);
    FontSpec NoteFont(int fontIndex, int alignment) const;
    std::string Expanded(const std::string& text) const;
    void DrawNoteHeading(const std::string& text, const Rect& rect, const FontSpec& font);
    Rect NoteRect(const CNote& note) const;
    Rect BarRectOf(const CNote& note) const;
    int LineEndX() const;
    void Invert(const Rect& r, bool selected);
    Rect WithMinimum(Rect r, bool fromTop, bool fromLeft) const;

    CBar& m_bar;
    CStaff& m_staff;
    CVantraDoc* m_doc;
    Surface& m_surface;
    int m_x;
    int m_y;
    BarGeometry m_geo;
    // The columns the surface shows: marks beside them are not drawn.
    ShownColumns m_shown;
    OpenTuplet m_tuplet;
    // The first melody note at each head place of one bar, made when a tie
    // first asks for it: a bar of many ties finds each tie's note at once
    // rather than walking the bar to it.
    struct OwnNotes {
        const CBar* bar = nullptr;
        std::unordered_map<std::uint64_t, CNoteList::Position> atHead;
    };
    mutable OwnNotes m_ownNotes;
    // The staff's gracenotes and each bar's accents, made when a drum tie
    // first asks for them, so that each tie looks at those near it only.
    mutable std::optional<GracenoteReach> m_gracenoteReach;
    mutable std::unordered_map<const CBar*, std::vector<std::pair<int, int>>> m_accents;  // by left edge
};

}  // namespace vantra
