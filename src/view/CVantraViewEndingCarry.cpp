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

// A note typed into an empty bar right after a bar that carries an ending
// carries the ending on over its bar: the score reads the bars as one
// ending, and the notes typed into the bar keep it closed at the bar's end
// as the ending keys do. An ending key pressed before the note puts its
// own ending there instead (the same key: the same ending, so that the
// key pressed for each bar makes one ending too); the same key pressed
// after the note takes the bar out of the ending, which then ends with
// the bar before; a repeat or heavier bar line after the ending's last bar
// ends it by itself.
void CVantraView::CarryKeyedEnding(CEditBlock* block) {
    CNote* note = m_pCurNote;
    CBar* bar = note != nullptr ? note->GetBar() : nullptr;
    if (bar == nullptr || bar->m_notes.GetCount() != 1 || (note->m_markWord & 0xFFFF) != 0) return;
    if (std::any_of(m_waitingModifiers.begin(), m_waitingModifiers.end(), IsEndingKey)) return;
    const CBar* before = RepeatStructure::NeighbourBar(&m_doc->m_staffs, *bar, false);
    const std::uint32_t numbers = before != nullptr ? RepeatStructure::WholeBarEnding(*before) : 0;
    if ((numbers & 3) == 0) return;
    const std::uint32_t word = (note->m_markWord & 0xFFFF0000u) | numbers;
    note->AdjustMarkedNoteCounts(note->m_markWord, word);
    note->m_markWord = word;
    if (block != nullptr) CloseEnding(*bar, *block, false);
    m_pKeyedEndingBar = bar;
    const std::string key = (numbers & 3) == kEndingSecond ? "Shift+2" : "Shift+1";
    Explain(EndingName(numbers) + " goes on over this bar (Ctrl+B " + key + " now takes this bar out of it).");
}

}  // namespace vantra
