/*
 * Shows message boxes and beeps on the GUI thread by posting them, and returns without waiting.
 */
#include "playback/PostedUiServices.h"

#include <string>

#include "platform/PostTarget.h"

namespace vantra {

int PostedUiServices::MessageBox(std::string_view text, int type) {
    // The text is copied because the viewed characters may be gone when the posted call runs.
    m_gui.Post([ui = &m_ui, text = std::string(text), type] { ui->MessageBox(text, type); });
    return DefaultAnswer(type);
}

void PostedUiServices::Beep() {
    m_gui.Post([ui = &m_ui] { ui->Beep(); });
}

}  // namespace vantra
