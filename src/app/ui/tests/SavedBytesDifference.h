#pragma once

#include <algorithm>
#include <string>

namespace vantra::testing {

// Where two saved scores first differ, and how many bytes do: what a test
// comparing them says when they are not the same.
inline std::string SavedBytesDifference(const std::string& expected, const std::string& actual) {
    size_t first = std::string::npos;
    size_t count = 0;
    for (size_t i = 0; i < std::min(expected.size(), actual.size()); ++i) {
        if (expected[i] == actual[i]) continue;
        if (first == std::string::npos) first = i;
        ++count;
    }
    return std::to_string(count) + " bytes differ, the first at " + std::to_string(first) + "; sizes " +
           std::to_string(expected.size()) + " and " + std::to_string(actual.size());
}

}  // namespace vantra::testing
