#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace vantra {

// One typed argument of SafeFormat: an integer, a floating-point number or
// UTF-8 text. Any integer type (char included, for %c) becomes int64 (an
// unsigned value above INT64_MAX wraps), float and double become double, and
// text of any string type becomes std::string. bool is refused at compile time.
class FormatArg {
public:
    template <std::integral T>
    requires(!std::same_as<T, bool>) FormatArg(T v) : m_value(static_cast<std::int64_t>(v)) {}
    template <std::floating_point T>
    FormatArg(T v) : m_value(static_cast<double>(v)) {}
    FormatArg(const char* s) : m_value(std::string(s ? s : "")) {}
    FormatArg(std::string_view s) : m_value(std::string(s)) {}
    FormatArg(const std::string& s) : m_value(s) {}
    FormatArg(std::string&& s) : m_value(std::move(s)) {}

    const std::int64_t* Int() const { return std::get_if<std::int64_t>(&m_value); }
    const double* Double() const { return std::get_if<double>(&m_value); }
    const std::string* String() const { return std::get_if<std::string>(&m_value); }

private:
    std::variant<std::int64_t, double, std::string> m_value;
};

// Fills a printf-style template with typed arguments, without ever handing
// the template to printf, so a template read from a file or edited by the
// user cannot read or write memory it should not.
//
// A conversion is  %[flags][width][.precision][length]letter  with
//   flags      any of - + space # 0
//   width      decimal digits, at most 1000 (no '*')
//   precision  '.' and decimal digits, at most 100 (no '*')
//   length     h, hh, l, ll: accepted for old templates and ignored, the
//              argument's own type decides
//   letter     s d i u x X c f e g
// and "%%" writes one '%'. Anything else (%n, %p, %*d, %1$d, a template that
// ends inside a conversion) is refused.
//
// allowedConversions is a SEQUENCE, not a set: the template's conversion
// letters, read left to right, must equal it exactly. "sd" allows "%s bar
// %d" and "%-10s: %03d" but refuses "%d %s", "%s" and "%s %d %d". Letters are
// compared as written: "%i" needs 'i' in the sequence.
//
// The arguments must then match the conversions one for one: s takes text;
// d i u x X c take an integer; f e g take a number (an integer is widened).
// %c takes a value 0 to 255 and writes that byte. Width and precision of %s
// count UTF-8 characters, and a precision never cuts one in half. Numbers are
// written in the C locale (decimal point '.').
//
// On any refusal the result is nullopt and *error (when given) says why.
std::optional<std::string> SafeFormat(std::string_view templ, std::initializer_list<FormatArg> args,
                                      std::string_view allowedConversions, std::string* error = nullptr);

// Checks a template against an allowed sequence as SafeFormat would, without
// arguments: for validating a template where it is entered or loaded.
bool IsFormatTemplateAllowed(std::string_view templ, std::string_view allowedConversions,
                             std::string* error = nullptr);

}  // namespace vantra
