#pragma once

#include <QPixmap>
#include <vector>

namespace vantra {

// The small pictures of a sample's or a key binding's instrument: a set of
// pipes, a side drum, a note for any other sound, and the music collection
// (a stack of tune sheets), drawn by the program at any size.
class ContextIcons {
public:
    enum Context { kPipes = 0, kDrums = 1, kOther = 2, kCollection = 3 };
    static constexpr int kCount = 4;

    // The picture of a context; a null pixmap for any other number.
    static QPixmap Picture(int context, int size = 16);
    // The pictures of the contexts from kPipes up to (not including) count.
    static std::vector<QPixmap> Pictures(int count, int size = 16);
};

}  // namespace vantra
