#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace vantra {

// strftime for formats that users type into headers and footers. Only the
// standard conversions are passed on (each on its own, into a bounded
// buffer); anything else, such as an unknown letter or a lone "%" at the
// end, refuses the whole format, so a hostile template can neither crash
// the program nor make it write out of bounds.
class SafeTimeFormat {
public:
    // The formatted time, or nullopt when the format holds a conversion that
    // is not allowed.
    static std::optional<std::string> Format(std::string_view format, const std::tm& time);

    static bool IsAllowed(std::string_view format);

private:
    // Length of the conversion at format[pos] (which is '%'), 0 when invalid.
    static size_t ConversionLength(std::string_view format, size_t pos);
};

}  // namespace vantra
