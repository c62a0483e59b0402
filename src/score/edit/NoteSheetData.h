#pragma once

#include <memory>
#include <string>

#include "score/model/CNote.h"

namespace vantra {

class CBar;
class CStaff;
class CVantraDoc;

// What the Note Properties sheet works on: a full copy of the staff that
// holds the current note, the bar and note of that copy at the current
// bar's and note's places (every page edits the working note, never the
// score), the note as it was at opening, the facts the pages' rules read,
// and what the sheet hands back besides the working note. The view fills
// it, the sheet edits it, and on OK the view writes it back as one undo
// step.
struct NoteSheetData {
    CVantraDoc* doc = nullptr;               // not owned; its margins feed the preview
    std::unique_ptr<CStaff> staffCopy;
    CBar* bar = nullptr;                     // in staffCopy
    CNote* note = nullptr;                   // the working note, in bar
    CNote original;                          // the live note at opening
    // The note whose tuplet the Tuplet page shows and sets, in bar: the
    // working note, or, when the sheet is on the gracenotes that lead a
    // note (a flam with its tap), that note. Null: the working note.
    CNote* tupletNote = nullptr;

    // Facts taken at opening.
    int staffKind = 0;                       // 0 pipes, 1 drums, 2 other
    bool manualHead = false;                 // the live note has a manual head offset
    bool manualTail = false;
    int ticksPerBeat = 16;
    bool compoundTime = false;               // the bar's beat unit is 8
    int tempo = 0;                           // the staff's beats a minute (low byte)
    int dots = 0;                            // 0 none, 1 single, 2 double
    int accidentalOrTap = 0;                 // drum staffs: the tap accent; else the accidental
    bool severalNotes = false;
    bool firstOfGroup = true;                // the Variation page is offered
    std::string userChipText;                // the chip text a new chip starts with
    int previewWidth = 0;                    // the live bar's size, 0.1 mm
    int previewHeight = 0;
    float previewScale = 1.0f;

    // Handed back by the pages.
    int valueIndex = 0;                      // the Properties page's note value
    int shapeIndex = 0;                      // 0..5 note values, 6.. gracenote kinds
    int dotsIndex = 0;                       // the Settings page's dots
    int tupletP = 0, tupletQ = 0, tupletR = 0;
    bool headKept = true;                    // "Manual note head position" still checked
    bool tailKept = true;
    int page = 0;                            // the page shown last (the next opening starts there)

    NoteSheetData();
    ~NoteSheetData();
    NoteSheetData(const NoteSheetData&) = delete;
    NoteSheetData& operator=(const NoteSheetData&) = delete;

    bool IsDrum() const { return staffKind == 1; }
    bool IsPipe() const { return staffKind == 0; }
};

// Runs the Note Properties sheet; false when the user cancels.
class NotePropertySheet {
public:
    virtual ~NotePropertySheet() = default;
    virtual bool EditNoteProperties(NoteSheetData& data) = 0;
    // Tells the user why the sheet does not open.
    virtual void Report(const std::string& text) = 0;
};

}  // namespace vantra
