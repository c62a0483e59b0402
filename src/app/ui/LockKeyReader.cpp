/*
 * Reads the three lock keys from the X keyboard when built with X11 and a display is open, each
 * lock from its named indicator or else from the modifier its key locks. Read prefers that answer
 * and otherwise returns the state NotePress keeps; Scroll Lock is kept here even when X answers.
 */
#include "app/ui/LockKeyReader.h"

#include <QGuiApplication>

#ifdef VANTRA_WITH_X11
#include <X11/XKBlib.h>
#include <X11/keysym.h>
#endif

namespace vantra {

#ifdef VANTRA_WITH_X11
namespace {

// The indicator of this name, when the keyboard has one.
std::optional<bool> Indicator(Display* display, const char* name) {
    const Atom atom = XInternAtom(display, name, True);
    Bool on = False;
    if (atom == None || !XkbGetNamedIndicator(display, atom, nullptr, &on, nullptr, nullptr)) return std::nullopt;
    return on != False;
}

// A lock without an indicator: whether the modifier its key locks is locked.
bool LockedModifier(Display* display, unsigned lockedMods, KeySym key) {
    // A keysym bound to no modifier gives a mask of 0, and that lock then reads as off.
    const unsigned mask = XkbKeysymToModifiers(display, key);
    return mask != 0 && (lockedMods & mask) != 0;
}

}  // namespace

std::optional<LockKeys> LockKeyReader::ReadX11() {
    const auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 != nullptr ? x11->display() : nullptr;
    if (display == nullptr) return std::nullopt;
    XkbStateRec state{};
    if (XkbGetState(display, XkbUseCoreKbd, &state) != Success) return std::nullopt;
    const unsigned locked = state.locked_mods;
    LockKeys locks;
    // The argument of value_or is evaluated before the call, so the modifier is looked up even
    // when the indicator answers.
    locks.caps = Indicator(display, "Caps Lock").value_or(LockedModifier(display, locked, XK_Caps_Lock));
    locks.num = Indicator(display, "Num Lock").value_or(LockedModifier(display, locked, XK_Num_Lock));
    locks.scroll = Indicator(display, "Scroll Lock").value_or(LockedModifier(display, locked, XK_Scroll_Lock));
    return locks;
}

bool LockKeyReader::X11LocksScroll() {
    const auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 != nullptr ? x11->display() : nullptr;
    return display == nullptr || XkbKeysymToModifiers(display, XK_Scroll_Lock) != 0;
}
#else
std::optional<LockKeys> LockKeyReader::ReadX11() { return std::nullopt; }
bool LockKeyReader::X11LocksScroll() { return true; }
#endif

// Off X11, or with no display, X11LocksScroll answers true, so Scroll Lock is kept here only when
// an X map locks nothing with it.
LockKeyReader::LockKeyReader() : m_source(&LockKeyReader::ReadX11), m_keepScroll(!X11LocksScroll()) {}

LockKeys LockKeyReader::Read() const {
    if (m_source) {
        if (std::optional<LockKeys> locks = m_source()) {
            if (m_keepScroll) locks->scroll = m_kept.scroll;
            return *locks;
        }
    }
    return m_kept;
}

void LockKeyReader::NotePress(uint32_t keyCode) {
    constexpr uint32_t kScrollLock = 145;
    // The source is asked again on each press: the kept state turns when it gives no answer, or
    // for the Scroll Lock code while that lock is kept.
    const bool kept = !(m_source && m_source()) || (m_keepScroll && (keyCode & 0x1FF) == kScrollLock);
    if (kept) m_kept = m_kept.Toggled(keyCode);
}

}  // namespace vantra
