#pragma once

#include <QCursor>

namespace vantra {

// The mouse cursors of the composing tools: the arrow for the pointer, a
// drawn note of the tool's value (with its dot for the dotted form), and a
// "no" sign where a note tool cannot enter a note.
class ToolCursors {
public:
    static QCursor CursorFor(int cursorId);
};

}  // namespace vantra
