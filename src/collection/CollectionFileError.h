#pragma once

#include <stdexcept>
#include <string>

namespace vantra {

// A collection file (or transfer data) whose content cannot be read; what()
// is a sentence a user can read.
class CollectionFileError : public std::runtime_error {
public:
    explicit CollectionFileError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace vantra
