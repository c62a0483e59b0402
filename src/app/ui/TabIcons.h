#pragma once

#include <QIcon>

namespace vantra {

// The icons of the document tabs by icon id: 6 a .vt3 score, 7 a .vtm
// score, 8 an ABC score, 11 a MusicXML score, 9 a collection.
class TabIcons {
public:
    static constexpr int kCollection = 9;
    static QIcon ForId(int iconId);
    // The letters drawn on the icon of an id.
    static QString LabelOf(int iconId);
};

}  // namespace vantra
