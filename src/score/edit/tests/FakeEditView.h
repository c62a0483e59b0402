/*
 * A windowless ScoreEditView and a PropertySheets that tests drive by setting public fields before
 * a call and reading them after. The view keeps the current staff, bar and note in plain pointers,
 * hands out queued pending values front first, records invalidated rectangles, delete kinds, beeps
 * and explanations, and pushes each undo block it begins onto its own edit stack, where that block
 * becomes both the open and the latest one. The sheets give every request the same answer and
 * count how often each kind was asked for.
 */
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "score/edit/PropertySheets.h"
#include "score/edit/ScoreEditView.h"
#include "score/model/CBar.h"
#include "score/model/CEditBlock.h"
#include "score/model/CEditStack.h"
#include "score/model/CStaff.h"

namespace vantra::testing {

// A score view without a window: device units are logical units with y
// turned downward; undo blocks go onto a stack; the delete operation
// removes the note from its bar.
class FakeEditView : public ScoreEditView {
public:
    CStaff* CurrentStaff() const override { return m_staff; }
    CBar* CurrentBar() const override { return m_bar; }
    CNote* CurrentNote() const override { return m_note; }
    void SetCurrentStaff(CStaff* staff) override { m_staff = staff; }
    void SetCurrentBar(CBar* bar) override { m_bar = bar; }
    void SetCurrentNote(CNote* note) override { m_note = note; }

    // An empty queue gives 0, which the note tests read as "nothing pending" before falling back
    // to the default value.
    int TakePendingValue() override {
        if (m_pending.empty()) return 0;
        const int value = m_pending.front();
        m_pending.pop_front();
        return value;
    }
    int DefaultNoteValue() const override { return m_defaultValue; }
    NotePlace NewNotePlace() const override { return m_place; }

    bool InvalidatesAtOnce() const override { return m_invalidate; }
    void InvalidateLogical(const Rect& logical) override { m_invalidated.push_back(logical); }

    // Each conversion only negates y, so it is its own inverse: logical (100, -100) is device
    // (100, 100), and the other way round.
    Rect LogicalToDevice(const Rect& r) const override { return {r.left, -r.top, r.right, -r.bottom}; }
    Point DeviceToLogical(Point p) const override { return {p.x, -p.y}; }
    Point LogicalToDevice(Point p) const override { return {p.x, -p.y}; }
    Rect DeviceToLogical(const Rect& r) const override { return {r.left, -r.top, r.right, -r.bottom}; }

    CEditBlock* OpenUndoBlock() const override { return m_open; }
    CEditBlock* LatestUndoBlock() const override { return m_undo.GetTop(); }
    // The new block is pushed with weight 1.0f and stays the open block until another one is
    // begun.
    CEditBlock* BeginUndoBlock(int command, ArchiveObject* data) override {
        m_open = m_undo.Push(std::make_unique<CEditBlock>(command, 1.0f, data));
        return m_open;
    }

    // The removed note goes into the open block's saved list only when a block is open. The
    // current note is cleared when it is the deleted one, so the view never points at a note that
    // has been removed.
    void DeleteNote(CNote* note, int itemKind) override {
        m_deleteKinds.push_back(itemKind);
        CBar* bar = note->GetBar();
        auto removed = bar->m_notes.Remove(note);
        if (m_open != nullptr && removed != nullptr) m_open->AddSaved(std::move(removed));
        if (m_note == note) m_note = nullptr;
    }
    void HideEditCaret(bool destroy) override { m_caretHidden = destroy; }
    void Beep() override { ++m_beeps; }
    void Explain(const std::string& text) override { m_explained.push_back(text); }

    CStaff* m_staff = nullptr;
    CBar* m_bar = nullptr;
    CNote* m_note = nullptr;
    std::deque<int> m_pending;
    int m_defaultValue = 0;
    NotePlace m_place = NotePlace::AfterCurrent;
    bool m_invalidate = false;
    std::vector<Rect> m_invalidated;
    CEditStack m_undo;
    CEditBlock* m_open = nullptr;
    std::vector<int> m_deleteKinds;
    bool m_caretHidden = false;
    int m_beeps = 0;
    std::vector<std::string> m_explained;
};

// Sheets that answer as told and count how often they were shown.
class FakeSheets : public PropertySheets {
public:
    // The comma operator counts the sheet first and then returns the preset answer.
    bool EditBarProperties(CBar&) override { return ++m_barSheets, m_answer; }
    bool EditDefaultStaffProperties() override { return ++m_staffSheets, m_answer; }
    // The title is written only on acceptance, so a cancelled title sheet leaves the staff
    // unchanged.
    bool EditTitleProperties(CStaff& staff) override {
        ++m_titleSheets;
        if (m_answer) staff.m_titleText = m_title;
        return m_answer;
    }

    bool m_answer = true;
    std::string m_title = "Tune";
    int m_barSheets = 0;
    int m_staffSheets = 0;
    int m_titleSheets = 0;
};

}  // namespace vantra::testing
