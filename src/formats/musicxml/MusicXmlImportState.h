#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "formats/common/ImportResult.h"
#include "formats/musicxml/MusicXmlText.h"
#include "platform/Rect.h"

namespace vantra {

class CBar;
class CMusicXML;
class CNote;
class CStaff;
class CVantraDoc;

// What the MusicXML import is told by the program around it.
struct MusicXmlImportOptions {
    // The program's own page and text settings stay; the file's are ignored
    // (the "use defaults for MusicXML import" option).
    bool useDefaults = false;
    // The staff spacing of the application (0.1 mm), for credit placement.
    int staffSpacing = 0;
    // Shown in messages.
    std::string path;
    // The file is read as one tree, as a text that cannot be read a measure
    // at a time is, rather than in fragments (to compare the two readings).
    bool wholeTree = false;

    // The options of an import into doc, from the defaults it was made with.
    static MusicXmlImportOptions ForDocument(const CVantraDoc& doc, std::string path);
};

// The working state that the stages of one import share.
struct MusicXmlImportState {
    MusicXmlImportState(CVantraDoc& document, ImportResult& importResult, const MusicXmlImportOptions& importOptions)
        : doc(document), result(importResult), options(importOptions) {}

    CVantraDoc& doc;
    ImportResult& result;
    const MusicXmlImportOptions& options;
    const CMusicXML* xml = nullptr;  // the file read, for the places of its elements

    double tenths = 40.0;
    double millimeters = 1.0;
    int softwareNumber = 0;
    std::string categoryList;  // ";march;strathspey;..."
    Rect margins;              // left, top, right, bottom as read

    // Texts.
    MusicXmlText current;
    std::vector<MusicXmlText> credits;
    std::vector<MusicXmlText> words;
    int headerStart = -1, footerStart = -1;
    int titleIndex = -1, categoryIndex = -1, composerIndex = -1;
    int biggestIndex = -1, biggestSize = 0;
    int musicTop = 0;
    CStaff* titleStaff = nullptr;  // the title staff texts go to, or null
    std::vector<int> titleHeights;  // heights (units at the paper's scale) of the titles before the next system

    // Staffs and bars.
    CStaff* staff = nullptr;
    CStaff* previousStaff = nullptr;
    CBar* bar = nullptr;
    CBar* previousBar = nullptr;
    Rect barRect;
    uint32_t newBarFlags = 0x3000;
    int pendingBarType = 0;
    int partIndex = 0;
    bool newStaffPending = true;
    bool timePending = false;
    bool partHasTime = false;  // the part being read has given a <time>
    bool pageBreakPending = false;
    bool staffVisible = true;
    bool firstOfImport = true;
    int beats = 2, beatUnit = 4;
    int fifths = 0;
    bool keyShown = false;
    int divisions = 1;
    uint32_t staffColour = 0;
    int endingStartMeasure = 0;
    uint32_t endingWord = 0;
    std::string endingLabel;
    CNote* endingNote = nullptr;  // the note that carries the open ending
    std::optional<uint32_t> exactMarkWord;  // the mark word the program's own file gives
    bool endingExact = false;                // the open ending's note has it
    int endingGracenotes = 0;                // gracenotes before the ending's note in its measure
    std::string noteText;                    // annotation of the next note
    std::optional<std::string> chordText;    // chord text of the next note
    int hiddenNotes = 0;                     // notes still to come of a run the program keeps invisible
    int graceShape = -1;                     // the shape the program's remark gives the next gracenote

    // Note history for drum embellishments.
    CNote* lastNote = nullptr;
    CNote* noteBeforeLast = nullptr;

    void ClearNoteHistory() { lastNote = noteBeforeLast = nullptr; }
    // Tells what was wrong at an element of the file (by its line and
    // column) and what the reader did about it.
    void Notice(pugi::xml_node at, std::string what, std::string action);
    // Document units from MusicXML tenths, rounded to the nearer whole unit.
    int TenthsToUnits(double value) const;
};

}  // namespace vantra
