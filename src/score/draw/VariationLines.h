#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Rect.h"
#include "platform/Size.h"
#include "score/model/FontRecord.h"

namespace vantra {

class CBar;
class CNote;
class CStaff;
class CVantraDoc;
class Surface;

// The repeat-ending (variation) brackets of a staff, drawn above its bars
// from the notes the bar drawing collected, right to left. Each note's mark
// word holds a minor variation (ending within its bar) in its upper half and
// a major one in its lower half. Every bracket is one level line above the
// music under it, gracenotes included, with its label in its left corner.
class VariationLines {
public:
    VariationLines(CStaff& staff, CVantraDoc* doc, Surface& surface, int x, int y);
    void Draw();

    // Line kind of a 16-bit mark: 0 closed, 1 end only, 2 open at the end, 3 open at both ends.
    static int KindOf(uint16_t mark);
    // The label of a mark: the note's '^' text when it has one, else the
    // text built from the mark's bits.
    static std::string LabelOf(const CNote& note, uint16_t mark);

private:
    // A head's reach across.
    struct Head {
        int left = 0;
        int right = 0;
    };
    struct Place {
        Rect bar;
        Rect note;
        Head head;                      // with the gracenotes before a melody note
        const CNote* before = nullptr;  // the printed note before those, in the bar
        int startX = 0;                 // where an ending opening on the note begins
        int endX = 0;                   // where one closing on it ends
        bool firstOfBar = false;
        bool lastOfBar = false;
    };
    // A bracket taken, drawn once all of the staff are known.
    struct Bracket {
        int startX = 0;
        int endX = 0;
        int left = 0;
        int right = 0;
        bool openStart = false;
        bool openEnd = false;
        bool inBar = false;  // begins over a note inside its bar, not at the bar's start
        std::string label;
        Size labelSize;
        int labelFoot = 0;
        int level = 0;  // the height its own music and label need
        int tier = 0;   // how many brackets stand under it
    };

    void DrawMarks(CNote& note, uint32_t word);
    Head HeadOf(const CNote& note) const;
    static const CNote* Neighbour(const CNote& note, bool after);
    Place PlaceOf(CNote& note);
    int EndBefore(const Place& place) const;
    void LowerLevel(const CNote& note, uint16_t mark, Place place);
    void UpperLevel(const CNote& note, uint16_t mark, Place place);
    int StartBehindEmptyBars(const CBar& bar, int startX) const;
    void DrawBracket(const CNote& note, uint16_t mark, int startX, int endX, bool openStart, bool openEnd,
                     bool inBar);
    int MusicTop(int left, int right) const;
    int AdjacentGap() const;
    void DrawAll();
    void DrawLine(int startX, int endX, int levelY, int startFootY, int endFootY, bool openStart,
                  bool openEnd);
    FontSpec LabelFont() const;
    Size MeasureLabel(const std::string& label);
    void DrawLabel(const std::string& label, int left, int topY);

    CStaff& m_staff;
    CVantraDoc* m_doc;
    Surface& m_surface;
    int m_x;
    int m_y;
    float m_g = 0.0f;
    int m_space = 0;
    bool m_device = false;
    int m_staffEnd = 0;
    int m_staffTop = 0;  // the last bar's top staff line
    std::vector<Bracket> m_brackets;
    int m_upperEnd = 0;
    int m_lowerEnd = 0;
    bool m_endGiven = false;
};

}  // namespace vantra
