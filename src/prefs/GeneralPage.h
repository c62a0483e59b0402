#pragma once

#include <functional>

#include "prefs/PropertyPage.h"
#include "prefs/logic/GeneralPageValues.h"

class QComboBox;

namespace vantra {

// Preferences: playback and start-up options, delays, menu theme,
// highlight colours and the naming of note values.
class GeneralPage : public PropertyPage {
    Q_OBJECT
public:
    static constexpr const char* kMenuStyles[] = {"Office XP", "Office 2000", "Office 2003",
                                                  "Windows XP", "VS 2005",     "Custom"};

    // menuStyleChosen previews a theme at once (the opener restores the
    // stored one when the sheet closes).
    GeneralPage(GeneralPageValues& values, std::function<void(int)> menuStyleChosen, QWidget* parent = nullptr);
    void OnApply() override;

private:
    void TakeMru();

    GeneralPageValues& m_values;
    std::function<void(int)> m_menuStyleChosen;
    class EditSpin* m_mru = nullptr;
};

}  // namespace vantra
