#pragma once

#include <string_view>

namespace vantra {

// The kind of a sample set, from the first letter of its description's type
// word: 'P' pipes, 'D' drums, anything else (an empty description too) other.
// Every place that decides a sample's kind asks SampleKindOf.
enum class SampleKind : int { Pipes = 0, Drums = 1, Other = 2 };

SampleKind SampleKindOf(std::string_view description);

}  // namespace vantra
