#pragma once

namespace vantra {

// Which cursor a composing tool shows at a point of the score: the
// pointer's arrow, the Delete tool's sign, the hand holding a note that is
// being dragged, the sign of a note tool off the staff's pitches, or a
// note of the tool's value (semibreve to demisemiquaver, or a gracenote)
// with the tool's dots. The note has a line through its head where the
// pitch under the mouse stands on a line, and its stem up where a note
// there would have it up (gracenotes, low notes of other instruments).
struct ToolCursorForm {
    static constexpr int kDelete = 1052;
    static constexpr int kDragNote = 1447;
    static constexpr int kOffStaff = 1448;
    static constexpr int kPointer = 1492;
    static constexpr int kSemibreve = 1493;
    static constexpr int kGracenote = 1499;
    // Added to a value's id for the dotted and the double-dotted tool.
    static constexpr int kDotted = 7;
    static constexpr int kDoubleDotted = 14;
    static constexpr int kValues = 7;

    int id = kPointer;
    bool onLine = false;
    bool stemUp = false;

    bool IsNote() const { return id >= kSemibreve && id < kSemibreve + 3 * kValues; }
    // 0 semibreve, 1 minim, 2 crotchet, 3 quaver, 4 semiquaver,
    // 5 demisemiquaver, 6 gracenote.
    int Value() const { return (id - kSemibreve) % kValues; }
    bool IsGracenote() const { return Value() == kGracenote - kSemibreve; }
    int Dots() const { return IsGracenote() ? 0 : (id - kSemibreve) / kValues; }
    // One number for each form, to keep built cursors by.
    int Key() const { return id * 4 + (onLine ? 2 : 0) + (stemUp ? 1 : 0); }
    bool operator==(const ToolCursorForm&) const = default;
};

}  // namespace vantra
