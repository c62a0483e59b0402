#pragma once

// The companion module: the services the program's windows and documents
// call beside their own code. Its file formats are our own: the configuration
// file (CfgFile.h, docs/configuration-file.md) and the sample descriptions of
// the sample library's header (SampleDesc.h).

#include "settings/CfgFile.h"
#include "settings/SampleDesc.h"
#include "input/KeyString.h"  // GetKeyString: the display text of a key word

namespace vantra {

// Called for each bar while a staff re-fits its bars, with the staff's and
// the bar's flag words. The layout needs nothing changed here, so both words
// stay as they are.
template <typename StaffFlags, typename BarFlags>
void SetPrintFlag(StaffFlags* /*staffFlags*/, BarFlags* /*barFlags*/) {}

// Offered every message the application's own filters did not take. There
// are no messages of the module's own: always 0 (not handled).
int FilterDllMsg(const void* message);

// Idle time once the application wants no more; the module has no idle work.
void ProcessDllIdle(const void* mainWindow);

// Whether several selected parts may be handled together (the score view's
// multiple-parts query, the Sound page's tab-groups option). They always may:
// non-zero.
int GetMultiParts(long param, int reserved);

}  // namespace vantra
