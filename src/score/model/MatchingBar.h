#pragma once

#include <cstdint>
#include <memory>

namespace vantra {

class CBar;
class CStaff;

// A new empty bar of staff matching the bar from of the staff it follows
// (the drums under the pipes): its edges, time signature and bar line; the
// staff's opening bar shows the clef, and the time when from shows it.
std::unique_ptr<CBar> MatchingBar(CStaff& staff, const CBar& from, int32_t autoAdvance, bool opensStaff);

}  // namespace vantra
