#include "CairoShortcuts.h"

namespace vantra {
namespace {

thread_local int t_scopes = 0;

}  // namespace

CairoShortcutScope::CairoShortcutScope() {
    ++t_scopes;
}

CairoShortcutScope::~CairoShortcutScope() {
    --t_scopes;
}

bool CairoShortcutScope::Active() {
    return t_scopes > 0;
}

}  // namespace vantra
