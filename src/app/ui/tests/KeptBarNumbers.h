#pragma once

#include <string>
#include <vector>

namespace vantra {
class CVantraDoc;
class ScoreViewWidget;
}

namespace vantra::testing {

// Where the numbers the score keeps (each bar's number, part and part
// start, each staff's first bar number) differ from what numbering the
// whole score afresh gives: the first difference, named by staff and bar;
// empty when they agree. The score keeps its own numbers afterwards, so
// that a fault found here is not mended by looking.
std::string KeptNumbersDifference(CVantraDoc& doc);

// The bar numbers drawn over the staffs of the shown score, from the top.
std::vector<int> DrawnBarNumbers(ScoreViewWidget& view);
// The bar numbers the staffs should show by the numbers the score keeps:
// each staff that prints bar numbers and starts a line of its own (not a
// further part of a group), from bar 2 on.
std::vector<int> BarNumbersToDraw(const CVantraDoc& doc);

// Where what the window shows of the numbers (the drawn bar numbers and
// the status bar's part and bar of the caret) disagrees with the numbers
// the score keeps; empty when it agrees.
std::string ShownNumbersDifference(ScoreViewWidget& view, const std::string& statusBarPane);

}  // namespace vantra::testing
