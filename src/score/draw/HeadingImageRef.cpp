/*
 * Turns a start tag named bmp, icon or ilst into a heading picture's description: file or resource
 * number, list index, sizes and mask, the sizes kept as text for Pixels to read later; Name gives
 * a readable name for it.
 */
#include "score/draw/HeadingImageRef.h"

#include <charconv>
#include <cstdlib>

namespace vantra {
namespace {

int ReadInt(const std::string& text, int fallback) {
    int value = fallback;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // from_chars accepts a leading number, so "12px" reads as 12; text with no leading number
    // gives the fallback.
    return ec == std::errc() ? value : fallback;
}

bool HasAttribute(const HtmlToken& tag, std::string_view name) {
    for (const auto& attribute : tag.attributes) {
        if (attribute.first == name) return true;
    }
    return false;
}

}  // namespace

std::optional<HeadingImageRef> HeadingImageRef::FromTag(const HtmlToken& tag) {
    if (tag.kind != HtmlToken::Kind::StartTag) return std::nullopt;
    HeadingImageRef ref;
    if (tag.text == "bmp") {
        ref.kind = Kind::Bitmap;
    } else if (tag.text == "icon") {
        ref.kind = Kind::Icon;
    } else if (tag.text == "ilst") {
        ref.kind = Kind::ImageList;
    } else {
        return std::nullopt;
    }
    ref.file = tag.Attribute("srcfile");
    // srcfile wins; src is read only when srcfile's text is empty.
    if (ref.file.empty()) ref.file = tag.Attribute("src");
    // "<bmp srcfile=a.png/>": the closing slash is not part of the name.
    while (!ref.file.empty() && ref.file.back() == '/') ref.file.pop_back();
    ref.resource = ReadInt(tag.Attribute("idres"), -1);
    ref.index = ReadInt(tag.Attribute("index"), 0);
    ref.cellWidth = tag.Attribute("cx");
    ref.cellHeight = tag.Attribute("cy");
    ref.width = tag.Attribute("width");
    ref.height = tag.Attribute("height");
    // mask records whether the attribute appears at all, whatever its value.
    ref.mask = HasAttribute(tag, "mask");
    ref.maskColour = tag.Attribute("mask");
    return ref;
}

std::optional<double> HeadingImageRef::Pixels(const std::string& text, double natural) {
    constexpr double kMaxPixels = 10000.0;
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // The negated test also rejects NaN.
    if (end == text.c_str() || !(value >= 0.0) || value > kMaxPixels * 100) return std::nullopt;
    const std::string unit(end);
    double pixels = 0.0;
    if (unit.empty() || unit == "px") {
        pixels = value;
    } else if (unit == "%") {
        // With natural 400, "50%" gives 200; any result over 10000 gives none.
        pixels = natural * value / 100.0;
    } else {
        return std::nullopt;
    }
    if (pixels > kMaxPixels) return std::nullopt;
    return pixels;
}

std::string HeadingImageRef::Name() const {
    // A file wins over a resource; an image list names its cell, as "image list cell 2 of a.png".
    std::string name = !file.empty() ? file : resource >= 0 ? "picture " + std::to_string(resource) : "";
    if (kind != Kind::ImageList) return name;
    std::string cell = "image list cell " + std::to_string(index);
    return name.empty() ? cell : cell + " of " + name;
}

}  // namespace vantra
