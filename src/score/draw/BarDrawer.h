#pragma once

#include <string>

#include "platform/Point.h"
#include "platform/Rect.h"
#include "platform/SurfaceTypes.h"
#include "score/draw/BarGeometry.h"

namespace vantra {

class CBar;
class CNote;
class CStaff;
class CVantraDoc;
class Surface;

// One bar drawn on a surface: measures its header and trailer, lays its
// notes out when the staff must be measured again, paints the integrity
// background, then (with texts) draws the staff lines, bar line and group
// joins, clef, key and time signature, group bracket, symbols and notes.
// CBar::Draw is the entry point.
class BarDrawer {
public:
    BarDrawer(CBar& bar, CVantraDoc* doc, Surface& surface, int x, int y, bool texts, Point point);
    void Draw();

    // The glyph at the end of a bar of the given type, and the glyph that
    // joins it to the neighbouring staffs of a part group.
    static std::string BarLineGlyph(int type);
    static std::string JoiningGlyph(int type);
    // The vertical offsets (in line gaps) of the key signature's sharps.
    static int SharpOffset(int index);

private:
    void MeasureBarLine();
    void MeasureStaffLines();
    void MeasureHeader();
    // How far a header glyph after blanks that give way moves left at the
    // bar's setting.
    int ClosedUp(int give) const;
    void ChooseHeaderGlyphs();
    // The widths the bar's header and bar line are set from, on the
    // paper's scale, and the zoom that brings them to the surface's units.
    struct PaperMeasures {
        int space = 0;
        int clef = 0;
        int sharp = 0;
        int beats = 0;
        int barLine = 0;
        float zoom = 1.0f;
        int Scaled(int paper) const;
    };
    void MeasureOnPaper();
    void Layout();
    void PaintBackground();
    void DrawPartLabel();
    void DrawStaffLines();
    void DrawClosingBarLine();
    void DrawJoins(const std::string& glyph, bool withLineStart, bool clipped);
    void DrawHeaderSymbols();
    void DrawTimeSignature();
    void DrawLineStart();
    void DrawSymbols();
    void DrawSymbolTexts();
    struct Columns {
        int left = 0;
        int right = 0;
    };
    Columns NoteColumns(const CNote& note) const;
    void DrawNotes();
    // w: the width of a head's hot spot.
    void DrawHotSpots(CNote& note, int w);
    Rect WithMinimumHeight(const Rect& logical) const;
    void DrawEntryMarker();
    void SetHandleRect();
    bool IsSpareBarAfterTheEnd() const;
    bool IsEmptyFirstDrumBar() const;
    bool RestsInTheDrumPart() const;
    void DrawBarRest();
    int Width(const std::string& text);
    void Glyph(int x, int y, const std::string& text);

    CBar& m_bar;
    CStaff& m_staff;
    CVantraDoc* m_doc;
    Surface& m_surface;
    int m_x;
    int m_y;
    bool m_texts;
    Point m_point;
    BarGeometry m_geo;
    ColorRef m_entryColour = 0;

    std::string m_barGlyph;
    std::string m_joinGlyph;
    int m_barX = 0;
    int m_joinX = 0;  // where the joins to the staffs of the group stand
    std::string m_staffGlyph;
    int m_staffStep = 1;
    int m_linesStart = 0;
    int m_linesEnd = 0;
    Rect m_clip;
    int m_headerWidth = 0;
    int m_clefX = 0;
    std::string m_clefGlyph;
    int m_sharps = 0;
    PaperMeasures m_paper;
    int m_sharpsStart = 0;  // on the paper's scale, from the bar's left
    int m_keyGive = 0;      // what of the blanks before the key and before
    int m_timeGive = 0;     // the time signature gives way set tight
    int m_timeX = 0;
    std::string m_beatsText;
    std::string m_unitText;
};

}  // namespace vantra
