/*
 * Fills the combo with the note-shape entries for a staff kind and pitch, each drawn as a small
 * picture beside its text. It refills only when NoteShapeList::NeedsRefill says the shown staff
 * kind and pitch no longer fit.
 */
#include "controls/NoteShapeCombo.h"

#include "controls/logic/MusicPictures.h"
#include "controls/logic/NoteShapeList.h"
#include "platform/Surface.h"

namespace vantra {

namespace {

constexpr QSize kPicture(16, 20);

}  // namespace

NoteShapeCombo::NoteShapeCombo(QWidget* parent) : ComboBoxSuper(parent) {}

void NoteShapeCombo::FillShapes(int staffKind, int pitch, bool americanNames,
                                const std::array<int, 10>& gracenoteValues) {
    if (!NoteShapeList::NeedsRefill(m_shownKind, m_shownPitch, staffKind, pitch)) return;
    const auto entries = NoteShapeList::Entries(staffKind, pitch, americanNames, gracenoteValues);
    std::vector<QString> texts;
    for (const auto& entry : entries) texts.push_back(QString::fromStdString(entry.text));
    // The lambda captures entries by value, so the drawing callback does not depend on the local
    // vector outliving this call; i indexes entries in the same order as texts.
    FillWithPictures(texts, kPicture, [entries](Surface& surface, const Rect& cell, int i) {
        MusicPictures::DrawNoteShape(surface, cell, entries[i].picture);
    }, 40);
    m_shownKind = staffKind;
    m_shownPitch = pitch;
}

}  // namespace vantra
