#pragma once

#include <stdexcept>
#include <string>

namespace vantra {

// Thrown by a model operation that cannot be carried out at all (a note made
// for a bar that holds no ticks). The command that started the work catches
// it and tells the user.
class ScoreModelError : public std::runtime_error {
public:
    explicit ScoreModelError(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace vantra
