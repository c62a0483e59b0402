#pragma once

#include <cstdint>
#include <string>

#include "platform/Point.h"

namespace vantra {

// One positioned text read from a MusicXML file (a credit or the words of a
// direction) with the font settings it asks for and the heading slot it
// belongs to.
struct MusicXmlText {
    // Marker kinds: positions of the marker texts in kMarkerList.
    static constexpr int kKindNone = -1;
    static constexpr int kKindHeader = 0;
    static constexpr int kKindFooter = 19;
    static constexpr int kKindTitle = 38;
    static constexpr int kKindCategory = 56;
    static constexpr int kKindComposer = 77;
    // The comment that opens the words of each title staff written into the
    // music, so that consecutive title staffs come back apart. After the
    // last system, where no system's layout gives their heights, each one's
    // height in tenths follows the mark.
    static constexpr const char* kTitleStaffMark = "Vantra-title-staff";
    // Comments that mark a direction as the annotation ("^" text above the
    // note, or a text kept as it is) or the chord text of the note after it,
    // and the comment in a barline that holds the ending note's mark word.
    static constexpr const char* kNoteTextMark = "Vantra-note-text";
    static constexpr const char* kNoteTextRawMark = "Vantra-note-text-raw";
    static constexpr const char* kChordTextMark = "Vantra-chord-text";
    static constexpr const char* kMarkWordMark = "Vantra-mark-word ";
    // The program's own bar line where other programs are given another
    // (the end repeat after a second ending, moved to the first).
    static constexpr const char* kOwnBarLineMark = "Vantra-bar-line ";
    // Before a run of notes the program keeps invisible: how many follow.
    static constexpr const char* kHiddenNotesMark = "Vantra-hidden-notes ";
    // Stands for the note printed for an abbreviated movement (which the
    // notes of the movement, written as notes, take the place of).
    static constexpr const char* kAbbreviationMark = "Vantra-abbreviation ";
    // Before a gracenote whose shape (its play length among gracenotes)
    // its written type does not give back: the shape.
    static constexpr const char* kGraceShapeMark = "Vantra-grace-shape ";
    // In the bar lines of a bar written as several measures (split where
    // endings open or close inside it): the measures go on in one bar, and
    // the bar lines between them are for other programs only.
    static constexpr const char* kInsideBarMark = "Vantra-inside-bar";
    // In a bar line written for other programs only (a start repeat where
    // the program's repeat goes back to without one).
    static constexpr const char* kOthersOnlyMark = "Vantra-for-others";
    // First in a measure written for other programs only (the bars of a
    // second ending lent by another part, written again where the part
    // that takes it has its first ending): the program passes over it.
    static constexpr const char* kCopyMark = "Vantra-copy";
    // Follows the mark word when gracenotes come before the ending's note.
    static constexpr const char* kMarkWordAfter = " after ";
    // The comment in a system's layout giving the height of the title
    // staffs that stand before the system, then the height of each; a title
    // staff without a text (no words stand for it) has its height negated.
    static constexpr const char* kSystemDistanceMark = "Vantra-system-distance";
    // The comment in a system's layout giving the height of the part's
    // staff that starts there and the least room it keeps above its staff
    // lines, in tenths, in a score whose distances alone cannot tell its
    // staffs' heights apart (a band: staffs of several parts in a system;
    // staffs of differing heights).
    static constexpr const char* kStaffHeightMark = "Vantra-staff-height";
    static constexpr const char* kMarkerList =
        "Vantra Page Header|Vantra Page Footer|Vantra Tune Title|Vantra Tune Category|Vantra Tune Composer|";

    Point position;           // document units (credits: from the page's left and bottom edges)
    std::string text;
    std::string face;         // empty: keep the font's face
    int32_t colour = -1;      // -1: keep the font's colour
    // Bold and italic: 0 as the font has it, kStyleOn, or kStyleOff when the
    // file says "normal".
    static constexpr uint8_t kStyleOn = 1;
    static constexpr uint8_t kStyleOff = 2;
    uint8_t bold = 0;
    uint8_t italic = 0;
    uint8_t relative = 0;     // position came from relative-x / relative-y
    int32_t size = 0;         // points; > 0 replaces the font's height
    int32_t kind = kKindNone;
    int32_t alignment = -1;   // 0..8, -1 not given
    int32_t stackedHeight = 0;
    uint8_t newStaff = 0;     // words: the first text of a further title staff
    int32_t titleHeight = 0;  // words: that title staff's height (units) where the mark gives it
};

}  // namespace vantra
