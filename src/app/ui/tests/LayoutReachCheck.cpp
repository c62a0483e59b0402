// Every test of the program checks what the edits' reach gave against the
// whole score: the places settled for the undo history and the bar numbers
// taken from the staffs an edit reported must be those a walk over every
// staff and bar gives, and what a key's drawing of the staffs it marked
// settled must be what a drawing of the whole window leaves, or the test
// fails where the edit left a staff out.
#include <gtest/gtest.h>

#include "score/model/LayoutReach.h"

namespace {

const bool kReachChecked = [] {
    vantra::LayoutReach::Checked() = true;
    vantra::LayoutReach::SetMismatchHandler([](const char* what) { ADD_FAILURE() << "edit reach: " << what; });
    return true;
}();

}  // namespace
