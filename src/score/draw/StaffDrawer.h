#pragma once

#include <array>

#include <optional>
#include <string>

#include "platform/Rect.h"
#include "score/model/FontRecord.h"

namespace vantra {

class CStaff;
class CVantraDoc;
class Surface;

// One staff drawn on a surface: a title or text staff its three texts, a
// music staff its bars, then its tempo mark, bar number and notations text,
// then the variation lines of its notes. CStaff::Draw and its siblings are
// the entry points.
class StaffDrawer {
public:
    StaffDrawer(CStaff& staff, CVantraDoc* doc, Surface& surface, int x, int y);

    void DrawMusicStaff(bool texts);
    void DrawTitleStaff();
    // Measures a title staff's texts and places them clear of each other
    // (kept in the staff's heading plan); returns the height, in the
    // surface's units, that the staff needs for them. staffToSurface
    // converts the staff's layout units into the surface's.
    static int MeasureTitle(CStaff& staff, CVantraDoc* doc, Surface& surface, float staffToSurface = 1.0f);
    // Where a title staff drawn into rect (the surface's units) at scale
    // 1 puts its title, tune type and composer: the rectangle each is drawn
    // into, as wide as the staff less its insets and as high as the text's
    // lines (empty for a text that is not there), with the texts and the
    // fonts they are drawn in, and the height the staff needs for them.
    struct TitlePlaces {
        std::array<std::string, 3> texts;
        std::array<FontSpec, 3> fonts{};
        std::array<Rect, 3> places{};
        int height = 0;
    };
    static TitlePlaces PlaceTitleTexts(const CStaff& staff, const CVantraDoc* doc, Surface& surface, const Rect& rect);
    // Where a title block's texts (title, tune type, composer) are drawn
    // into inner (the surface's units) at scale, placed as a title staff
    // places them: each at its font's alignment, moved clear of the others
    // where two would meet. Empty for a text that is not there.
    static std::array<Rect, 3> PlaceTitleBlock(Surface& surface, const std::array<std::string, 3>& texts,
                                               const std::array<FontSpec, 3>& fonts, const Rect& inner, float scale);
    // The mark's rectangle moved up, where needed, so that its foot stands
    // gap pitch steps over the top staff line.
    Rect AboveTheLines(const std::string& text, Rect rect, float gap);
    Rect ClearOfTheNotes(const std::string& text, Rect rect);
    void MarkOverfull();

    // Takes the code "&[Name+template]" or "&[Name]" out of text and returns
    // the template it gives (defaultTemplate for the plain code); nullopt
    // when text holds neither.
    static std::optional<std::string> TakeFieldTemplate(std::string& text, const std::string& name,
                                                        const std::string& defaultTemplate);
    // The tempo mark's text: the template filled with the symbol font's
    // beat note and the tempo, or "Error in format " and the template.
    static std::string FormatTempo(const std::string& templ, int beatUnit, int tempo);
    static std::string FormatBarNumber(const std::string& templ, int number);

    // The band a staff's or bar's ink may take on a screen: its box grown
    // by the box's height above and below it, where the marks over and
    // under the lines stand (high gracenotes, ties, tuplet brackets,
    // fermatas, texts, the marks under a drum line). A window that shows
    // any of that band draws the staff, though its box lies beside the
    // window; the ones farther away are left out.
    static Rect InkBand(const Rect& box);

private:
    void PrepareScale();
    void SelectStaffFont();
    void ChooseColours();
    void DrawBars(bool texts);
    void ApplyAutoFormat(class CBar& bar, bool first);
    bool IsBarVisible(const class CBar& bar) const;
    void DrawStaffTexts();
    Rect MarkRect(int recordedX, float above) const;
    void DrawMark(const std::string& text, const Rect& rect);

    CStaff& m_staff;
    CVantraDoc* m_doc;
    Surface& m_surface;
    int m_x;
    int m_y;
    float m_g = 0.0f;
};

}  // namespace vantra
