#pragma once

#include <QIcon>
#include <QSize>

namespace vantra {

// The pictures of the nine bar-line types (none, dotted, single,
// thin-thick, double, thick-thin, end repeat, start repeat, end and start
// repeat) that the bar-line lists show beside their names.
class BarLinePictures {
public:
    static constexpr QSize kSize{18, 17};
    static constexpr int kCount = 9;

    // The picture of a bar-line type; a null icon outside 0 to 8.
    static QIcon Icon(int type);
};

}  // namespace vantra
