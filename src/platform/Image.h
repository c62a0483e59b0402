#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vantra {

// A decoded picture: rows from top to bottom, each pixel 0xAARRGGBB with
// straight (not premultiplied) alpha. Toolkit-free, so that the score
// drawing can measure and hand pictures to any Surface.
struct Image {
    // Larger pictures are refused by the decoders: a heading never needs one,
    // and a forged header must not make us allocate gigabytes.
    static constexpr int kMaxSide = 8192;
    static constexpr long long kMaxPixels = 16LL * 1024 * 1024;

    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    Image() = default;
    Image(int w, int h, uint32_t fill = 0);

    bool IsNull() const { return width <= 0 || height <= 0; }
    uint32_t Pixel(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    void SetPixel(int x, int y, uint32_t argb) { pixels[static_cast<std::size_t>(y) * width + x] = argb; }

    // The part (x, y, w, h), cut to the picture; a null image when nothing is left.
    Image Cropped(int x, int y, int w, int h) const;
    // Makes every opaque pixel of colour rgb (0xRRGGBB) fully transparent.
    void MakeTransparent(uint32_t rgb);

    // Whether a picture of w x h pixels is within the limits above.
    static bool SizeAllowed(long long w, long long h);

    bool operator==(const Image&) const = default;
};

}  // namespace vantra
