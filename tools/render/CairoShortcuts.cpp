/*
 * Counts open scopes per thread, and gives each outermost opening a new serial so values cached
 * for one scope are not reused in the next.
 */
#include "CairoShortcuts.h"

namespace vantra {
namespace {

thread_local int t_scopes = 0;
thread_local unsigned long t_serial = 0;

}  // namespace

CairoShortcutScope::CairoShortcutScope() {
    // Only the outermost scope advances the serial, so nested scopes share their enclosing scope's
    // number.
    if (t_scopes++ == 0) ++t_serial;
}

CairoShortcutScope::~CairoShortcutScope() {
    --t_scopes;
}

bool CairoShortcutScope::Active() {
    return t_scopes > 0;
}

unsigned long CairoShortcutScope::Serial() {
    return t_serial;
}

}  // namespace vantra
