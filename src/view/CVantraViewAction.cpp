// One user action, one step of the history: the blocks an action records
// (its edit, and the layout steps the edit causes: lines shared anew, bars
// renumbered) are undone and redone together, and an action that leaves
// the score as it found it makes no step at all.
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "score/document/CVantraDoc.h"
#include "score/model/CBar.h"
#include "score/model/CEditBlock.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"
#include "score/model/LayoutReach.h"
#include "view/CVantraView.h"

namespace vantra {
namespace {

// Actions are numbered across every window: the windows of a score share
// its history.
uint64_t g_lastAction = 0;

}  // namespace

bool CVantraView::ScoreFingerprint::SameScore(const ScoreFingerprint& other) const {
    if (bytes != other.bytes || notes.size() != other.notes.size() || !(settings == other.settings) ||
        places.size() != other.places.size()) {
        return false;
    }
    for (size_t i = 0; i < places.size(); ++i) {
        if (!CEditBlock::SamePlace(places[i], other.places[i])) return false;
    }
    return true;
}

bool CVantraView::ScoreFingerprint::SameObjects(const ScoreFingerprint& other) const {
    if (notes != other.notes || places.size() != other.places.size()) return false;
    for (size_t i = 0; i < places.size(); ++i) {
        if (places[i].object != other.places[i].object) return false;
    }
    return true;
}

// The saved score, where every staff and bar stands (with the bar lines a
// band line joins down), which objects hold the notes, and the settings
// for the whole score. The objects count too: the steps on the histories
// name them, so a history may only be kept over the very objects it names.
CVantraView::ScoreFingerprint CVantraView::Fingerprint() const {
    ScoreFingerprint print;
    print.bytes = m_doc->SaveNativeBytes(SaveType::Current);
    print.places = ScoreLayout();
    for (const auto& staff : m_doc->m_staffs) {
        for (const auto& bar : staff->m_bars) {
            for (const auto& note : bar->m_notes) print.notes.push_back(note.get());
        }
    }
    print.settings = ScoreSettingsNow();
    return print;
}

// Some of what the file keeps is measured by the drawing (a bar's
// counted time, its numbers): the staffs marked to be laid out are drawn
// first when the score changed since it was last drawn. The window's other
// staffs were drawn as they stand: drawing them again settles nothing, and
// the tests check that it does not.
void CVantraView::SettleDrawing() {
    if (m_doc->ChangeCount() == m_drawnChangeCount) return;
    m_host->DrawNow();
    if (!LayoutReach::Checked()) return;
    const ScoreFingerprint settled = Fingerprint();
    m_host->DrawWindowNow();
    const ScoreFingerprint window = Fingerprint();
    if (!settled.SameScore(window) || !settled.SameObjects(window)) {
        LayoutReach::Mismatch("drawing the whole window changed what drawing the marked staffs settled");
    }
}

ScorePrints::Print CVantraView::SettledPrint() {
    SettleDrawing();
    return m_prints.Take(*m_doc, ScoreSettingsNow());
}

bool CVantraView::s_checkFirstChange = false;
int CVantraView::s_changedBeforeFirstBlock = 0;

void CVantraView::BeginUserAction() {
    if (m_action.depth++ > 0) return;
    m_action.serial = ++g_lastAction;
    m_action.replayed = false;
    m_action.modifiedBefore = m_doc->IsModified();
    m_action.before.reset();
    m_action.wholeBefore.reset();
    m_action.startBytes.reset();
    if (s_checkFirstChange) {
        SettleDrawing();
        m_action.startBytes = m_doc->SaveNativeBytes(SaveType::Current);
    }
    m_action.redoSetAside = false;
    m_action.redo.clear();
}

void CVantraView::BeforeScoreChanges() {
    if (m_action.depth == 0 || m_action.replayed || m_action.before) return;
    m_action.before = SettledPrint();
    if (LayoutReach::Checked()) m_action.wholeBefore = Fingerprint();
    if (m_action.startBytes && *m_action.startBytes != m_doc->SaveNativeBytes(SaveType::Current)) {
        ++s_changedBeforeFirstBlock;
    }
}

// The tests' check: the staff by staff prints must tell a change exactly
// as the prints of the whole score do.
void CVantraView::CheckPrintsAgainstWhole(const ScorePrints::Print& before, const ScorePrints::Print& after) const {
    if (!m_action.wholeBefore) return;
    const ScoreFingerprint wholeAfter = Fingerprint();
    const bool same = before.SameScore(after);
    if (same != m_action.wholeBefore->SameScore(wholeAfter) ||
        (same && before.SameObjects(after) != m_action.wholeBefore->SameObjects(wholeAfter))) {
        LayoutReach::Mismatch("the prints kept staff by staff judged an action otherwise than the whole score's");
    }
}

void CVantraView::EndRedoHistory() {
    if (m_action.depth == 0 || m_action.replayed) {
        m_redoStack.Clear();
        return;
    }
    if (m_action.redoSetAside) {
        m_redoStack.Clear();
        return;
    }
    m_action.redoSetAside = true;
    while (std::unique_ptr<CEditBlock> block = m_redoStack.Pop()) m_action.redo.push_back(std::move(block));
}

// The action's blocks lie on top of the undo history: they become one
// step, the lowest standing on its own and the others joined to it; or,
// when the action changed nothing, they go and the redo history set aside
// comes back, with the score's modified mark as it was.
void CVantraView::EndUserAction() {
    if (m_action.depth == 0 || --m_action.depth > 0) return;
    std::vector<std::unique_ptr<CEditBlock>> redo = std::move(m_action.redo);
    m_action.redo.clear();
    m_action.redoSetAside = false;
    const std::optional<ScorePrints::Print> before = std::exchange(m_action.before, std::nullopt);
    m_action.startBytes.reset();
    if (m_action.replayed) return;
    const auto restoreRedo = [&] {
        if (!m_redoStack.IsEmpty()) return;
        for (auto it = redo.rbegin(); it != redo.rend(); ++it) m_redoStack.Push(std::move(*it));
    };
    std::vector<CEditBlock*> own;
    const auto& blocks = m_undoStack.Blocks();
    for (auto it = blocks.rbegin(); it != blocks.rend() && (*it)->m_nAction == m_action.serial; ++it) {
        own.push_back(it->get());
    }
    const bool marked = !m_action.modifiedBefore && m_doc->IsModified();
    if (own.empty() && !marked) {
        m_action.wholeBefore.reset();
        restoreRedo();
        return;
    }
    const std::optional<ScorePrints::Print> after = SettledPrint();
    if (before) CheckPrintsAgainstWhole(*before, *after);
    m_action.wholeBefore.reset();
    if (before && after && before->SameScore(*after)) {
        if (before->SameObjects(*after)) {
            for (size_t i = 0; i < own.size(); ++i) DiscardUndoBlock(m_undoStack.GetTop());
        } else if (!own.empty()) {
            // Equal objects stand for the score's own (a note typed over
            // with itself): the steps under it name those, so the action
            // is taken back through its step, which then goes.
            for (size_t i = 0; i < own.size(); ++i) own[i]->m_bJoinsPrevious = i + 1 < own.size();
            ReplayJoined(kUndo);
            for (size_t i = 0; i < own.size(); ++i) m_redoStack.Pop();
            m_settledBlocks[1] = nullptr;
        }
        restoreRedo();
        if (marked) {
            m_doc->SetModifiedFlag(false);
            m_host->UpdateAllViews();
        }
        return;
    }
    if (own.empty()) return;
    for (size_t i = 0; i < own.size(); ++i) own[i]->m_bJoinsPrevious = i + 1 < own.size();
    own.front()->m_caretAfter[0] = m_pCurStaff;
    own.front()->m_caretAfter[1] = m_pCurBar;
    own.front()->m_caretAfter[2] = m_pCurNote;
}

// A step redone leaves the caret where the action that made it left it,
// when that staff, bar and note are in the score: the next key goes on
// from there as it would have after the edit.
void CVantraView::RestoreCaretAfter(const CEditBlock& step) {
    const auto* staff = static_cast<const CStaff*>(step.m_caretAfter[0]);
    const auto* bar = static_cast<const CBar*>(step.m_caretAfter[1]);
    const auto* note = static_cast<const CNote*>(step.m_caretAfter[2]);
    if (staff == nullptr || !m_doc->m_staffs.Contains(staff)) return;
    if (bar != nullptr && !staff->m_bars.Contains(bar)) return;
    if (note != nullptr && (bar == nullptr || !bar->m_notes.Contains(note))) return;
    m_pCurStaff = const_cast<CStaff*>(staff);
    m_pCurBar = const_cast<CBar*>(bar);
    m_pCurNote = const_cast<CNote*>(note);
    HideEditCaret(false);
    ShowEditCaret();
    UpdateStatusText();
}

}  // namespace vantra
