#pragma once

#include <string>

#include "score/model/FontRecord.h"

namespace vantra {

// Read access to the numbered settings, by number. The application's
// settings table implements it; the score reads the few settings it needs
// through it and never depends on the application.
class SettingsReader {
public:
    virtual ~SettingsReader() = default;

    // The setting's text; empty when the number has none.
    virtual std::string GetString(int number) const = 0;
    // The text read as atoi / atof would read it.
    virtual int GetInt(int number) const = 0;
    virtual float GetFloat(int number) const = 0;
    // The font group whose first entry is number (face, size, weight, ...).
    virtual FontSpec GetFont(int number) const = 0;
};

}  // namespace vantra
