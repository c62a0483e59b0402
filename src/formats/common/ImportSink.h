#pragma once

#include "formats/common/ImportedScore.h"

namespace vantra {

// What a text reader's result says to the score, in document order. A builder
// implements it by making CStaff, CBar and CNote objects; every value comes
// decided by the reader, so the builder copies fields and does the geometry
// (staff tops, bar rectangles, text-staff heights) and nothing else.
class ImportSink {
public:
    virtual ~ImportSink() = default;

    // A title staff (flags word 1) with its title, category and composer texts.
    virtual void TitleStaff(const ImportedStaff& staff) = 0;
    // A text staff (flags word 1) whose composer text holds the aligned text.
    virtual void TextStaff(const ImportedStaff& staff) = 0;
    // A music staff: flags word, time signature, tempo word. Its bars follow.
    virtual void BeginMusicStaff(const ImportedStaff& staff) = 0;
    // A bar of the staff begun last (the first one is the staff's own first
    // bar; each further one takes the right half of the bar before it).
    virtual void BeginBar(const ImportedBar& bar) = 0;
    // A note appended to the bar begun last, in order (gracenotes included).
    virtual void Note(const ImportedNote& note) = 0;
    virtual void EndBar() = 0;
    virtual void EndMusicStaff() = 0;
    // The document defaults the file changed: tempo word, time signature,
    // import unit length, page footer. Called once, after the staffs.
    virtual void Defaults(const ImportedScore& score) = 0;
};

// Tells the sink the whole score, staff by staff.
void ReplayImport(const ImportedScore& score, ImportSink& sink);

}  // namespace vantra
