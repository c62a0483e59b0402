/*
 * Loads picture files into Image values and works on them: Image keeps pixels row by row in one
 * vector sized width times height, so Cropped copies pixel by pixel into a new Image and
 * MakeTransparent rewrites the vector in place.
 */
#include "platform/Image.h"

#include <algorithm>

namespace vantra {

Image::Image(int w, int h, uint32_t fill)
    : width(std::max(0, w)), height(std::max(0, h)), pixels(static_cast<size_t>(width) * height, fill) {}

bool Image::SizeAllowed(long long w, long long h) {
    return w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide && w * h <= kMaxPixels;
}

// Each edge is clamped into the picture and the far edges never pass the near ones, so 10x10 cut
// at (-2, 3, 5, 20) gives left 0, top 3, right 3, bottom 10: a 3x7 image.
Image Image::Cropped(int x, int y, int w, int h) const {
    const int left = std::clamp(x, 0, width);
    const int top = std::clamp(y, 0, height);
    const int right = std::clamp(x + std::max(0, w), left, width);
    const int bottom = std::clamp(y + std::max(0, h), top, height);
    Image part(right - left, bottom - top);
    for (int row = top; row < bottom; ++row) {
        for (int col = left; col < right; ++col) part.SetPixel(col - left, row - top, Pixel(col, row));
    }
    return part.IsNull() ? Image() : part;
}

void Image::MakeTransparent(uint32_t rgb) {
    for (uint32_t& p : pixels) {
        // Only fully opaque pixels (alpha 0xFF) change, and they become 0, transparent black.
        if ((p & 0xFFFFFF) == (rgb & 0xFFFFFF) && (p >> 24) == 0xFF) p = 0;
    }
}

}  // namespace vantra
