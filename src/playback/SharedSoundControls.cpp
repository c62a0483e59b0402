/*
 * Hands the sound panel's state across threads. Every member takes the one mutex. The GUI thread
 * stores the value snapshot and the two handlers; the sound thread copies the values out, or posts
 * clock and tempo updates to the GUI target.
 */
#include "playback/SharedSoundControls.h"

#include "platform/PostTarget.h"

namespace vantra {

void SharedSoundControls::Publish(const SoundControlValues& values) {
    std::lock_guard lock(m_mutex);
    m_values = values;
}

void SharedSoundControls::SetClockHandler(std::function<void(const std::string&)> handler) {
    std::lock_guard lock(m_mutex);
    m_onClock = std::move(handler);
}

void SharedSoundControls::SetTempoHandler(std::function<void(int)> handler) {
    std::lock_guard lock(m_mutex);
    m_onTempo = std::move(handler);
    // Resetting the last tempo lets the next ShowTempo post to the new handler, even when the
    // tempo equals the one shown before.
    m_lastTempo = -1;
}

SoundControlValues SharedSoundControls::Values() const {
    std::lock_guard lock(m_mutex);
    return m_values;
}

void SharedSoundControls::ShowClock(const std::string& text) {
    std::lock_guard lock(m_mutex);
    if (!m_gui || !m_onClock) return;
    m_gui->Post([handler = m_onClock, text] { handler(text); });
}

void SharedSoundControls::ShowTempo(int tempo) {
    std::lock_guard lock(m_mutex);
    // The thread reports every tick; only a change is worth a notice.
    if (!m_gui || !m_onTempo || tempo == m_lastTempo) return;
    m_lastTempo = tempo;
    m_gui->Post([handler = m_onTempo, tempo] { handler(tempo); });
}

}  // namespace vantra
