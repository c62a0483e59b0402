/*
 * Edits the note's mark word and annotation through fifteen boxes that stand for the bits of one
 * 16-bit half at a time. LoadMarks copies the chosen half into the boxes. StoreMarks packs the
 * boxes back into that half, picks a variation when none is set, and writes the mark word and the
 * annotation text to the note. The box handlers clear the boxes that exclude the one clicked, then
 * call EnablePartBoxes, which sets the enabled states and stores.
 */
#include "prefs/logic/NoteVariationPage.h"

#include "score/edit/NoteSheetData.h"
#include "score/model/CNote.h"

namespace vantra {

NoteVariationPage::NoteVariationPage(NoteSheetData& data) : m_d(data) {
    const CNote& note = *m_d.note;
    // The group is stored minus 1, so group 1 becomes major (0) and group 2 becomes minor (1).
    m_variation = note.GetRepeatMarkGroup() - 1;
    m_markWord = note.m_markWord;
    if (!note.m_text.empty()) {
        // The first character of the stored text marks the side: '_' means below and any other
        // character means above. The rest of the text is the annotation.
        m_side = note.m_text[0] == '_' ? 1 : 0;
        m_annotation = note.m_text.substr(1);
    }
    LoadMarks(m_variation);
    // The part boxes can only be used while a repeat box is set and none of bis, S or D is.
    if (!AnyRepeat() || Box(kBis) || Box(kS) || Box(kD)) {
        for (int i = kPart1; i <= kPart8; ++i) Enable(kBoxIds[i], false);
    }
    // Bis belongs only to the major variation, and S and D only to the minor one. With no
    // variation (-1) all three are enabled.
    Enable(kBoxIds[kBis], m_variation != 1);
    Enable(kBoxIds[kS], m_variation != 0);
    Enable(kBoxIds[kD], m_variation != 0);
}

void NoteVariationPage::LoadMarks(int variation) {
    // Variation -1 loads an empty half. For example, mark word 0x00050003 with variation 1 loads
    // 0x0005, which checks boxes 0 and 2.
    const uint32_t half = variation == 0 ? (m_markWord & 0xFFFF) : variation == 1 ? (m_markWord >> 16) : 0;
    // Records whether the loaded half had no bits; StoreMarks uses this to spot a new line.
    m_halfWasEmpty = half == 0;
    for (int i = 0; i < kBoxCount; ++i) m_boxes[static_cast<size_t>(i)] = (half >> i) & 1;
}

void NoteVariationPage::StoreMarks() {
    uint32_t half = 0;
    for (int i = 0; i < kBoxCount; ++i) {
        if (Box(i)) half |= 1u << i;
    }
    // The first bits put into an empty half also set the open-end box, unless the open-start bit
    // was the only one chosen.
    if (m_halfWasEmpty && half != 0) {
        // A new variation line ends open unless only its beginning was asked.
        m_halfWasEmpty = false;
        if (half != CNote::kMarkOpenStart) {
            m_boxes[kOpenEnd] = true;
            half |= CNote::kMarkOpenEnd;
        }
    }
    // With no variation chosen yet, the boxes pick one: a repeat, bis, or an open end without S or
    // D makes it major, and anything else makes it minor.
    if (m_variation < 0 && half != 0) {
        const bool open = Box(kOpenStart) || Box(kOpenEnd);
        const bool major = AnyRepeat() || Box(kBis) || (open && !Box(kS) && !Box(kD));
        m_variation = major ? 0 : 1;
    }
    if (m_variation == 0) m_markWord = (m_markWord & 0xFFFF0000u) | half;
    else if (m_variation == 1) m_markWord = (m_markWord & 0xFFFFu) | (half << 16);
    CNote& note = *m_d.note;
    note.m_markWord = m_markWord;
    // An empty annotation clears the note's text and the side. Otherwise the side defaults to
    // above, and the text is stored as '_' or '^' followed by the annotation.
    if (m_annotation.empty()) {
        m_side = -1;
        note.m_text.clear();
    } else {
        if (m_side != 1) m_side = 0;
        note.m_text = (m_side == 1 ? "_" : "^") + StoredLineBreaks(m_annotation);
    }
}

void NoteVariationPage::EnablePartBoxes(bool enable) {
    Enable(kBoxIds[kBis], m_variation != 1);
    Enable(kBoxIds[kS], m_variation != 0);
    Enable(kBoxIds[kD], m_variation != 0);
    for (int i = kPart1; i <= kPart8; ++i) Enable(kBoxIds[i], enable);
    StoreMarks();
}

void NoteVariationPage::Clear(std::initializer_list<int> boxes) {
    for (int i : boxes) m_boxes[static_cast<size_t>(i)] = false;
}

void NoteVariationPage::ClearParts() {
    for (int i = kPart1; i <= kPart8; ++i) m_boxes[static_cast<size_t>(i)] = false;
}

void NoteVariationPage::OnVariation(int variation) {
    // The half being left is stored before the other half is loaded. The boxes the new variation
    // cannot use are then cleared.
    StoreMarks();
    m_variation = variation;
    LoadMarks(variation);
    if (variation == 0) Clear({kS, kD});
    else Clear({kBis});
    EnablePartBoxes(AnyRepeat());
}

void NoteVariationPage::OnBox(int index, bool checked) {
    m_boxes[static_cast<size_t>(index)] = checked;
    switch (index) {
    case kRepeat1:
    case kRepeat2:
        // A repeat box clears bis, S and D. When no repeat is left, the parts are also cleared and
        // disabled.
        Clear({kBis, kS, kD});
        if (!AnyRepeat()) ClearParts();
        EnablePartBoxes(AnyRepeat());
        return;
    case kBis:
    case kS:
    case kD:
        // bis, S and D exclude each other and the repeats and parts.
        for (int other : {kBis, kS, kD}) {
            if (other != index) m_boxes[static_cast<size_t>(other)] = false;
        }
        ClearParts();
        Clear({kRepeat1, kRepeat2});
        EnablePartBoxes(!checked);
        return;
    default:
        // Parts and open ends only store, but the parts are cleared whenever no repeat is set.
        if (!AnyRepeat()) ClearParts();
        StoreMarks();
        return;
    }
}

// Empties both halves of the word and the annotation. EnablePartBoxes then stores this, which
// clears the note's marks and text.
void NoteVariationPage::OnClearAll() {
    m_markWord = 0;
    m_annotation.clear();
    m_variation = -1;
    m_side = -1;
    LoadMarks(-1);
    EnablePartBoxes(false);
}

void NoteVariationPage::SetAnnotation(const std::string& text) {
    m_annotation = text;
    StoreMarks();
}

void NoteVariationPage::SetSide(int side) {
    m_side = side;
    StoreMarks();
}

}  // namespace vantra
