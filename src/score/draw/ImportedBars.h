#pragma once

#include <vector>

namespace vantra {

class CStaff;
class CVantraDoc;
class Surface;

// The readers of foreign formats give each staff line of the source a
// staff of its own, its bars only roughly spread. FitOnce measures each
// music staff of such a score (drawn without output, which lays its notes
// out) and sets its bars over the line at one spacing, as after bar edits;
// a line is split at bar lines only when even its tightest setting does
// not fit the staff, and then into as few staffs as possible. Everything
// is measured at the paper's scale, so that the program at any zoom, its
// print and the renderer lay a file out alike. It works once per import:
// the document's imported mark is then cleared, so that bar widths set by
// hand later are kept. Both the score view's first update and the print
// layout go through here.
class ImportedBars {
public:
    // Returns false (and does nothing) when the score is not freshly
    // imported. measuring: a surface whose fonts measure the notes.
    static bool FitOnce(CVantraDoc& doc, Surface& measuring);
    // Every part of a tune (its lines, a band's with their drum staffs
    // lined up under the pipes) with a line too full for its bars' notes
    // to stand a hair apart shares its bars among its lines as Enter
    // shares them in a window: as many lines as it has, or as few more as
    // its bars need. The bars are measured on paper; zoom: the staffs'.
    // One part is shared a call, its bars left where their old lines had
    // them: the caller lays the lines out and measures them again before
    // it asks whether a line is still too full. Returns whether bars moved.
    static bool ShareCrowdedParts(CVantraDoc& doc, double zoom);
    // Measures every music staff's bars on the surface (drawn without
    // output): their headers, notes and end margins and how wide each can
    // be set, which bars are spread by, left in the staffs' units.
    static void MeasureAll(CVantraDoc& doc, Surface& measuring);
    // The same for one music staff (nothing for a title or an empty staff).
    static void MeasureStaff(CVantraDoc& doc, CStaff& staff, Surface& measuring);
    // Each title or text staff right over a music staff keeps room at its
    // foot for what the music reaches above its staff (gracenotes, ending
    // brackets with their numbers, texts lifted over them) and grows when
    // its texts and that room need more than its height. The notes are
    // laid out as last measured. Returns whether a staff grew; the staffs
    // under it are then still to be laid out again.
    static bool FitTitles(CVantraDoc& doc, Surface& measuring);
    // The same for a window's staffs, laid out at its zoom: the music under
    // each title and the title's texts are measured as the print lays them
    // out (paper: a printing surface), so that a title stands as high at
    // every zoom as on paper. Returns whether a title grew or changed the
    // room it keeps for the music.
    // With edited given, only the titles that are edited or stand over an
    // edited staff are measured again.
    static bool FitTitlesAtZoom(CVantraDoc& doc, Surface& paper, const std::vector<const CStaff*>* edited = nullptr);
    // How far what a music staff's notes carry above it (gracenotes, ending
    // brackets with their numbers, texts lifted over them) reaches above
    // its rectangle on paper (0.1 mm), the staff being one of a window's,
    // laid out at its zoom: a copy of it is measured as the print lays it
    // out (paper: a printing surface). 0 for a title or an empty staff.
    static int ReachAbove(CVantraDoc& doc, const CStaff& staff, Surface& paper);
};

}  // namespace vantra
