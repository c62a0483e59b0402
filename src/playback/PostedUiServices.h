#pragma once

#include "platform/UiServices.h"

namespace vantra {

class PostTarget;

// Message boxes asked for on the sound thread: each is posted to the GUI
// thread and shown there, and the caller goes on at once with the box's
// default answer, so the sound thread never waits for the user or calls a
// widget. Beeps and the wait cursor are posted the same way.
class PostedUiServices : public UiServices {
public:
    PostedUiServices(UiServices& ui, PostTarget& gui) : m_ui(ui), m_gui(gui) {}

    int MessageBox(std::string_view text, int type) override;
    void Beep() override;
    void BeginWaitCursor() override {}
    void EndWaitCursor() override {}

private:
    UiServices& m_ui;
    PostTarget& m_gui;
};

}  // namespace vantra
