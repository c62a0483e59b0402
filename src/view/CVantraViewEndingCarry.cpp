// Endings typed over several bars: the notes typed on after an ending the
// keys opened carry it on into the bars after it.
#include <algorithm>
#include <string>

#include "score/document/CVantraDoc.h"
#include "score/model/CBar.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"
#include "score/model/RepeatStructure.h"
#include "score/model/TextHelpers.h"
#include "view/CVantraView.h"

namespace vantra {
namespace {

constexpr int kFirstEndingKey = 28745;
constexpr int kSecondEndingKey = 28746;

bool IsEndingKey(int id) { return id == kFirstEndingKey || id == kSecondEndingKey; }

std::string EndingName(std::uint32_t numbers) {
    if ((numbers & 3) == 3) return "The first and second time ending";
    return (numbers & kEndingFirst) != 0 ? "The first time ending" : "The second time ending";
}

}  // namespace

// The ending key of the ending the keys would carry on into bar, or 0:
// the bar with notes before bar (only plain bar lines between, over the
// ends of lines) is the last bar an ending key marked or carried the
// ending into, and it still carries that ending whole.
int CVantraView::CarriedEndingKey(const CBar& bar) const {
    if (m_pKeyedEndingBar == nullptr || &bar == m_pKeyedEndingBar) return 0;
    if (RepeatStructure::NeighbourBar(&m_doc->m_staffs, bar, false) != m_pKeyedEndingBar) return 0;
    const std::uint32_t ending = RepeatStructure::WholeBarEnding(*m_pKeyedEndingBar);
    if ((ending & 3) == kEndingSecond) return kSecondEndingKey;
    return (ending & 3) != 0 ? kFirstEndingKey : 0;
}

// A note typed as the first of a bar after an ending the keys opened
// carries the ending on over its bar: the score reads the bars as one
// ending, and the notes typed into the bar keep it closed at the bar's end
// as the ending keys do. The other ending's key pressed before the note
// ends the ending there (that key's ending begins), the same key pressed
// before it ends it without another, and a repeat or heavier bar line
// after the ending's last bar ends it by itself.
void CVantraView::CarryKeyedEnding(CEditBlock* block) {
    CNote* note = m_pCurNote;
    CBar* bar = note != nullptr ? note->GetBar() : nullptr;
    if (bar == nullptr || bar->m_notes.GetHead() != note || (note->m_markWord & 0xFFFF) != 0) return;
    const int key = CarriedEndingKey(*bar);
    if (key == 0) return;
    const std::uint32_t numbers = RepeatStructure::WholeBarEnding(*m_pKeyedEndingBar);
    const auto same = std::find(m_waitingModifiers.begin(), m_waitingModifiers.end(), key);
    if (same != m_waitingModifiers.end()) {
        m_waitingModifiers.erase(same);
        m_pKeyedEndingBar = nullptr;
        Explain(EndingName(numbers) + " ends with the bar before this one.");
        return;
    }
    if (std::any_of(m_waitingModifiers.begin(), m_waitingModifiers.end(), IsEndingKey)) return;
    const std::uint32_t word = (note->m_markWord & 0xFFFF0000u) | numbers;
    note->AdjustMarkedNoteCounts(note->m_markWord, word);
    note->m_markWord = word;
    if (block != nullptr) CloseEnding(*bar, *block, false);
    m_pKeyedEndingBar = bar;
    Explain(EndingName(numbers) + " goes on over this bar (Ctrl+B and its key before the next bar's first note end "
                                  "it; a repeat ends it by itself).");
}

}  // namespace vantra
