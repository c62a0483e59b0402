#pragma once

namespace vantra {

class CStaff;
class CVantraDoc;
class Surface;

// The readers of foreign formats make each new bar by halving the bar
// before it, so the first bars of a line are far too wide and the last ones
// too narrow. FitOnce measures each music staff of such a score (drawn
// without output, which lays its notes out) and shares its bars over the
// line by their measured widths, as after bar edits. It works once per
// import: the document's imported mark is then cleared, so that bar widths
// set by hand later are kept. Both the score view's first update and the
// print layout go through here.
class ImportedBars {
public:
    // Returns false (and does nothing) when the score is not freshly
    // imported. measuring: a surface whose fonts measure the notes.
    static bool FitOnce(CVantraDoc& doc, Surface& measuring);
    // Measures every music staff's bars on the surface (drawn without
    // output): their headers, notes and end margins, the natural widths
    // that bars are spread by, in the surface's units.
    static void MeasureAll(CVantraDoc& doc, Surface& measuring);
    // The same for one music staff (nothing for a title or an empty staff).
    static void MeasureStaff(CVantraDoc& doc, CStaff& staff, Surface& measuring);
};

}  // namespace vantra
