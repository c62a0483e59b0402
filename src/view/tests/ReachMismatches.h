#pragma once

#include <string>
#include <vector>

#include "score/model/LayoutReach.h"

namespace vantra::testing {

// The tests' check of the edits' reach set as asked, what it reports
// gathered instead of failing the test, and both put back as they were.
class ReachMismatches {
public:
    explicit ReachMismatches(bool checked) : m_checked(LayoutReach::Checked()) {
        LayoutReach::Checked() = checked;
        LayoutReach::SetMismatchHandler([](const char* what) { Reports().push_back(what); });
        Reports().clear();
    }
    ~ReachMismatches() {
        LayoutReach::Checked() = m_checked;
        LayoutReach::SetMismatchHandler(nullptr);
    }
    ReachMismatches(const ReachMismatches&) = delete;
    ReachMismatches& operator=(const ReachMismatches&) = delete;

    static std::vector<std::string>& Reports() {
        static std::vector<std::string> reports;
        return reports;
    }

private:
    bool m_checked;
};

}  // namespace vantra::testing
