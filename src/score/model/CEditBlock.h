#pragma once

#include <array>
#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/ArchiveObject.h"
#include "score/model/FontRecord.h"
#include "platform/Rect.h"
#include "score/model/DefaultStaffFormat.h"

namespace vantra {

// One recorded edit: its command id, the zoom at which it was made, three
// words for the command's own use, the object it concerns, the live objects
// it changed (not owned) and the copies of their former state or the
// objects taken out of the score (owned).
class CEditBlock : public ArchiveObject {
public:
    CEditBlock() = default;
    CEditBlock(int command, float scale, ArchiveObject* data);
    // Deletes the saved objects still held, the last first.
    ~CEditBlock() override;

    CEditBlock(const CEditBlock&) = delete;
    CEditBlock& operator=(const CEditBlock&) = delete;

    const char* GetArchiveClassName() const override { return "CEditBlock"; }

    void AddTarget(ArchiveObject* object) { m_targets.push_back(object); }
    // The block owns the object from now on.
    void AddSaved(std::unique_ptr<ArchiveObject> object) { m_saved.push_back(std::move(object)); }
    // Hands the first saved object back to the caller (undo puts taken-out
    // objects back into the score); null when none is left.
    std::unique_ptr<ArchiveObject> TakeSavedHead();
    void SetParam(int value) { m_nParam1 = value; }
    // Stores the data object while none is set; a null always clears it.
    void SetDataOnce(ArchiveObject* data);
    // Stores the command id only while the block has none.
    void SetCommandOnce(int command);

    int m_nCommand = 0;
    float m_fScale = 1.0f;
    int m_nParam1 = 0;
    int m_nParam2 = 0;
    int m_nParam3 = 0;
    ArchiveObject* m_pData = nullptr;  // not owned
    // Undone and redone together with the block recorded just before it
    // (one command that made several edits).
    bool m_bJoinsPrevious = false;
    // The user action (a key, a click or drag, a command) that recorded the
    // block; 0 for a block recorded outside any. The blocks of one action
    // are one step.
    uint64_t m_nAction = 0;
    // Where the caret stood after the action, on the step's top block: a
    // Redo of the step puts it there again (compared before it is read).
    const ArchiveObject* m_caretAfter[3] = {nullptr, nullptr, nullptr};
    // Where a staff or bar stood, and a staff's height as the layout set it
    // (a title grows for the music under it, or a staff for its endings)
    // with the room a title keeps for that music.
    struct Place {
        const ArchiveObject* object = nullptr;  // compared, never read
        Rect rect;
        float lineSpace = 0.0f;
        int32_t textClearance = 0;
        uint16_t groupFlags = 0;  // a staff's links to the staffs of its group of parts
        // Whether the staff's bar lines run on to the staff under it, as the
        // layout joined them: the drawing of a band line reads it, and no
        // file keeps it.
        int32_t joinedBarLines = 0;
    };
    // Where the staffs and bars stood on the other side of the step (at the
    // zoom m_fLayoutZoom): replaying the step puts them back there, so that
    // an Undo gives back the lines exactly as they were laid out. While
    // m_bWholeLayout is set the list holds every staff and bar of the score;
    // KeepMovedPlaces then cuts it down to those the step moved or took out,
    // and the others stand on both sides of the step alike.
    std::vector<Place> m_layout;
    float m_fLayoutZoom = 0.0f;
    bool m_bWholeLayout = false;
    // A whole layout the view keeps for the step: the places where it last
    // settled the staffs and bars, with m_layout's places standing over
    // them. The view cuts it down as it settles them again, reading only
    // the staffs the edits reached.
    bool m_bOverSettled = false;

    // The step keeps this whole layout, taken before its edit.
    void TakeWholeLayout(std::vector<Place> layout) {
        m_layout = std::move(layout);
        m_bWholeLayout = true;
        m_bOverSettled = false;
    }
    static bool SamePlace(const Place& a, const Place& b) {
        return a.rect == b.rect && a.lineSpace == b.lineSpace && a.textClearance == b.textClearance &&
               a.groupFlags == b.groupFlags && a.joinedBarLines == b.joinedBarLines;
    }
    // Given where every staff and bar stands now (at the zoom the list was
    // taken at), drops from the whole list the places that have not changed.
    void KeepMovedPlaces(const std::vector<Place>& now);
    // Makes a cut-down list whole again from the places every staff and bar
    // had when it was cut (the list KeepMovedPlaces was given): the step's
    // own places stand over them.
    void WidenLayout(const std::vector<Place>& whenCut);
    // What the staff sheets set for the whole score on the other side of
    // the step (Staff Properties, Insert Staff): the format for new staffs
    // (its lengths at the document's zoom m_fDefaultsZoom), the format
    // options, the notations text and the staff fonts.
    struct ScoreSettings {
        DefaultStaffFormat format;
        uint32_t formatFlags = 0;
        std::string notations;
        std::array<FontSpec, 3> staffFonts{};
        bool operator==(const ScoreSettings&) const = default;
    };
    std::optional<ScoreSettings> m_defaults;
    float m_fDefaultsZoom = 0.0f;
    std::list<ArchiveObject*> m_targets;
    std::list<std::unique_ptr<ArchiveObject>> m_saved;
};

}  // namespace vantra
