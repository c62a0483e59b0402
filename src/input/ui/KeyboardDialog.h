#pragma once

#include <QDialog>
#include <filesystem>
#include <vector>

#include "input/KeyBinding.h"

namespace vantra {

class KeyboardPage;

// The Keyboard page in a window of its own, with OK and Cancel. OK stores a
// command string still being edited and saves a changed map; a failure
// keeps the window open.
class KeyboardDialog : public QDialog {
    Q_OBJECT
public:
    KeyboardDialog(std::vector<KeyBinding> bindings, std::filesystem::path mapFile, QWidget* parent = nullptr);

    KeyboardPage* Page() const { return m_page; }
    // What the window ended with: OK, Record Keyboard or Report.
    enum class Outcome { Cancelled, Applied, Record, Report };
    Outcome Result() const { return m_outcome; }
    // Whether OK saved a changed map (the program then loads it).
    bool Saved() const { return m_saved; }

    void accept() override;

private:
    KeyboardPage* m_page;
    Outcome m_outcome = Outcome::Cancelled;
    bool m_saved = false;
};

}  // namespace vantra
