/*
 * Tests ImageFile::Decode and ImageFile::Load by building PNG, BMP and ICO bytes with the test
 * encoders, then comparing the decoded pixels with the values each case expects. Pixels are packed
 * as alpha, red, green, blue in one 32-bit word. Damaged input is made by cutting good files at
 * every length, flipping a byte or splicing in chunks. Such input must come back not Ok, with an
 * error naming the reason. Load is checked on real files in a temporary folder, including a FIFO
 * and a directory.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <string>

#include "platform/ImageFile.h"
#include "platform/tests/FileTestSupport.h"
#include "platform/tests/ImageEncoding.h"

namespace vantra {
namespace {

using testing::EncodeBmp24;
using testing::EncodePng;
using testing::PngChunk;
using testing::PngSpec;

// Builds an expected grey pixel by scaling a sample from 0..max to 0..255, with the alpha in the
// top byte. Level 5 of max 15 gives 85, so Grey(5, 15) is 0xFF555555.
uint32_t Grey(unsigned level, unsigned max, uint32_t alpha = 0xFF) {
    const uint32_t g = level * 255 / max;
    return alpha << 24 | g << 16 | g << 8 | g;
}

// Every colour type and depth, interlaced or not: the decoded pixels are
// the ones encoded (the encoder also cycles through all five row filters).
TEST(PngDecoding, EveryColourTypeAndDepthGivesThePixelsEncoded) {
    struct Case {
        const char* name;
        PngSpec spec;
        std::function<std::vector<unsigned>(int, int)> samples;
        std::function<uint32_t(int, int)> expected;
    };
    // Spreads sample values over each image so that neighbouring pixels differ. At x 2, y 1 with
    // 16 levels, (14 + 13) % 16 gives 11.
    const auto level = [](int x, int y, unsigned levels) { return static_cast<unsigned>(x * 7 + y * 13) % levels; };
    std::string palette;
    // Four RGB entries, where entry i is i*80, 255 - i*60 and 7. paletteColour below must keep the
    // same formula; for example, entry 3 is 240, 75, 7.
    for (int i = 0; i < 4; ++i) palette += {static_cast<char>(i * 80), static_cast<char>(255 - i * 60), 7};
    const auto paletteColour = [](unsigned i) { return 0xFF000000u | (i * 80) << 16 | (255 - i * 60) << 8 | 7; };
    // Each PngSpec gives width, height, PNG colour type (0 grey, 2 RGB, 3 palette, 4 grey with
    // alpha, 6 RGBA), bit depth, interlacing and extra chunk bytes. The 16-bit cases check that a
    // sample reduces to its high byte: level*257, such as 200*257 = 0xC8C8, decodes to 0xC8, and
    // 0xABCD decodes to 0xAB.
    const Case cases[] = {
        {"grey 1", {13, 5, 0, 1, false, ""}, [&](int x, int y) { return std::vector<unsigned>{level(x, y, 2)}; },
         [&](int x, int y) { return Grey(level(x, y, 2), 1); }},
        {"grey 1 interlaced", {13, 5, 0, 1, true, ""},
         [&](int x, int y) { return std::vector<unsigned>{level(x, y, 2)}; },
         [&](int x, int y) { return Grey(level(x, y, 2), 1); }},
        {"grey 4", {7, 3, 0, 4, false, ""}, [&](int x, int y) { return std::vector<unsigned>{level(x, y, 16)}; },
         [&](int x, int y) { return Grey(level(x, y, 16), 15); }},
        {"grey 16", {3, 3, 0, 16, false, ""},
         [&](int x, int y) { return std::vector<unsigned>{level(x, y, 256) * 257}; },
         [&](int x, int y) { return Grey(level(x, y, 256), 255); }},
        {"rgb 8", {5, 4, 2, 8, false, ""},
         [&](int x, int y) { return std::vector<unsigned>{level(x, y, 256), 10u, 200u}; },
         [&](int x, int y) { return 0xFF000000u | level(x, y, 256) << 16 | 10 << 8 | 200; }},
        {"rgb 16", {2, 2, 2, 16, false, ""},
         [&](int x, int y) { return std::vector<unsigned>{0xABCDu, level(x, y, 256) << 8, 0u}; },
         [&](int x, int y) { return 0xFFAB0000u | level(x, y, 256) << 8; }},
        {"palette 2", {9, 2, 3, 2, false, testing::PngChunk("PLTE", palette)},
         [&](int x, int y) { return std::vector<unsigned>{level(x, y, 4)}; },
         [&](int x, int y) { return paletteColour(level(x, y, 4)); }},
        {"grey alpha 8", {4, 4, 4, 8, false, ""},
         [&](int x, int y) { return std::vector<unsigned>{level(x, y, 256), 128u}; },
         [&](int x, int y) { return Grey(level(x, y, 256), 255, 128); }},
        {"rgba 8 interlaced", {11, 9, 6, 8, true, ""},
         [&](int x, int y) { return std::vector<unsigned>{static_cast<unsigned>(x * 20), static_cast<unsigned>(y * 20), 5u, 255u - x}; },
         [&](int x, int y) { return (255u - x) << 24 | static_cast<uint32_t>(x * 20) << 16 | static_cast<uint32_t>(y * 20) << 8 | 5; }},
        {"rgba 16", {3, 2, 6, 16, false, ""},
         [&](int x, int y) { return std::vector<unsigned>{0xFFFFu, 0u, static_cast<unsigned>(x * 0x1000), static_cast<unsigned>(y * 0x8000)}; },
         [&](int x, int y) { return static_cast<uint32_t>(y * 0x80) << 24 | 0xFF0000u | static_cast<uint32_t>(x * 0x10); }},
    };
    for (const Case& c : cases) {
        // Each case is encoded and decoded in one go. An ASSERT ends the whole test at the first
        // mismatch, so one broken case does not log a failure for every pixel.
        const ImageFile::Result r = ImageFile::Decode(EncodePng(c.spec, c.samples));
        ASSERT_TRUE(r.Ok()) << c.name << ": " << r.error;
        ASSERT_EQ(r.image.width, c.spec.width) << c.name;
        ASSERT_EQ(r.image.height, c.spec.height) << c.name;
        for (int y = 0; y < c.spec.height; ++y) {
            for (int x = 0; x < c.spec.width; ++x) {
                ASSERT_EQ(r.image.Pixel(x, y), c.expected(x, y)) << c.name << " at " << x << "," << y;
            }
        }
    }
}

// Both images are 2 by 1, so each pixel checks one rule: a palette file with a one-entry tRNS, and
// an RGB file with a tRNS key colour.
TEST(PngDecoding, TransparencyChunkMakesKeyColourAndPaletteEntriesSeeThrough) {
    std::string palette = PngChunk("PLTE", std::string("\xFF\0\0\0\xFF\0", 6));
    std::string alphas = PngChunk("tRNS", std::string("\x40", 1));  // entry 0 only; entry 1 stays opaque
    ImageFile::Result indexed = ImageFile::Decode(
        EncodePng({2, 1, 3, 8, false, palette + alphas}, [](int x, int) { return std::vector<unsigned>{unsigned(x)}; }));
    ASSERT_TRUE(indexed.Ok()) << indexed.error;
    // Palette entry 0 keeps its colour but takes its alpha, 0x40, from tRNS.
    EXPECT_EQ(indexed.image.Pixel(0, 0), 0x40FF0000u);
    EXPECT_EQ(indexed.image.Pixel(1, 0), 0xFF00FF00u);

    // For RGB, the tRNS chunk holds one 16-bit value per channel. The key matches pixel 0 only, so
    // that pixel alone turns transparent, while pixel 1, whose blue differs, stays opaque.
    std::string key = PngChunk("tRNS", std::string("\0\x05\0\x06\0\x07", 6));
    ImageFile::Result rgb = ImageFile::Decode(EncodePng(
        {2, 1, 2, 8, false, key}, [](int x, int) { return std::vector<unsigned>{5u, 6u, x ? 8u : 7u}; }));
    ASSERT_TRUE(rgb.Ok()) << rgb.error;
    // Only the alpha byte of the keyed pixel is checked, so whatever colour bits it keeps do not
    // matter.
    EXPECT_EQ(rgb.image.Pixel(0, 0) >> 24, 0u);
    EXPECT_EQ(rgb.image.Pixel(1, 0), 0xFF050608u);
}

// A 6 by 5 RGBA picture at depth 8, all opaque. It is the good input that gets damaged, and the
// file that Load must accept.
std::string SmallPng() {
    return EncodePng({6, 5, 6, 8, false, ""}, [](int x, int y) {
        return std::vector<unsigned>{unsigned(x * 40), unsigned(y * 40), 0u, 255u};
    });
}

// A damaged file of any kind is refused with a reason, and never read out
// of bounds (run under the sanitizers).
TEST(PngDecoding, DamagedFilesAreRefusedWithAReason) {
    const std::string good = SmallPng();
    // Every proper prefix, from empty up to one byte short, must fail and leave a null image.
    for (size_t length = 0; length < good.size(); ++length) {
        const ImageFile::Result r = ImageFile::Decode(good.substr(0, length));
        EXPECT_FALSE(r.Ok()) << "cut at " << length;
        EXPECT_TRUE(r.image.IsNull());
    }
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    std::string flipped = good;
    flipped[good.size() - 20] ^= 0x55;  // inside the IDAT data: its checksum no longer fits
    // An IHDR payload of 100000 by 100000 pixels, depth 8, colour type 6, with zero compression,
    // filter and interlace bytes. At 4 bytes per pixel that is 40 billion bytes, which must be
    // refused as too large.
    std::string huge;
    testing::PutBe32(huge, 100000);
    testing::PutBe32(huge, 100000);
    huge += {8, 6, 0, 0, 0};
    const std::string signature("\x89PNG\r\n\x1a\n", 8);
    // The IHDR chunk right after the 8-byte signature is 4 bytes of length, 4 of type, 13 of data
    // and 4 of CRC, making 25. So substr(33) is everything after it.
    const std::string ihdr = good.substr(8, 25);
    // Each case expects only a substring of the error, so the wording around the reason may vary.
    // ABCD counts as critical because its first letter is upper case, under PNG's chunk naming
    // rule.
    const Case cases[] = {
        {"flipped byte", flipped, "bad checksum in IDAT"},
        {"huge", signature + PngChunk("IHDR", huge) + PngChunk("IEND", ""), "image too large"},
        {"no data", signature + ihdr + PngChunk("IEND", ""), "no image data"},
        {"critical chunk", signature + ihdr + PngChunk("ABCD", "x") + good.substr(33), "unknown critical chunk"},
        {"short data", signature + ihdr + PngChunk("IDAT", std::string("\x78\x9c\x03\x00\x00\x00\x00\x01", 8)) +
                           PngChunk("IEND", ""),
         "image data damaged"},
        {"text", "just some text", "not a PNG, bitmap or icon file"},
    };
    for (const Case& c : cases) {
        const ImageFile::Result r = ImageFile::Decode(c.bytes);
        EXPECT_FALSE(r.Ok()) << c.name;
        EXPECT_NE(r.error.find(c.reason), std::string::npos) << c.name << ": " << r.error;
    }
    // Ancillary chunks that are not understood are skipped.
    const ImageFile::Result skipped = ImageFile::Decode(good.substr(0, 33) + PngChunk("tEXt", "a\0b") + good.substr(33));
    EXPECT_TRUE(skipped.Ok()) << skipped.error;
}

// One 3 by 2 bitmap is checked stored bottom up, then top down, then wrapped in a one-image icon
// with an AND mask, and finally cut short.
TEST(BmpDecoding, BitmapsAndIconsGiveTheirPixels) {
    // Red rises 50 per column, green 90 per row, and blue stays 33, so every pixel differs. The
    // decoder itself must add the opaque alpha.
    const auto colour = [](int x, int y) { return static_cast<uint32_t>(x * 50) << 16 | static_cast<uint32_t>(y * 90) << 8 | 33; };
    const std::string bmp = EncodeBmp24(3, 2, colour);  // rows padded to 12 bytes, stored bottom up
    ImageFile::Result r = ImageFile::Decode(bmp);
    ASSERT_TRUE(r.Ok()) << r.error;
    ASSERT_EQ(r.image.width, 3);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) EXPECT_EQ(r.image.Pixel(x, y), 0xFF000000u | colour(x, y)) << x << "," << y;
    }
    // A top-down bitmap: negative height, first stored row on top.
    std::string topDown = bmp;
    // Offset 22 is the info header's height field, after the 14-byte file header, the header size
    // and the width. A negative height means the stored rows run top down.
    topDown.replace(22, 4, std::string("\xFE\xFF\xFF\xFF", 4));
    r = ImageFile::Decode(topDown);
    ASSERT_TRUE(r.Ok()) << r.error;
    // The row stored first was the bottom row, y 1, in the original, so it now lands on top.
    EXPECT_EQ(r.image.Pixel(0, 0), 0xFF000000u | colour(0, 1));

    // An icon holding that bitmap with its mask: the masked pixel is see-through.
    std::string dib = bmp.substr(14);
    dib.replace(8, 4, std::string("\x04\0\0\0", 4));  // twice the height
    // Each mask row is one bit per pixel, padded to 4 bytes, so two rows take 8 bytes.
    dib += std::string("\x00\0\0\0\x40\0\0\0", 8);      // mask rows bottom up: (1, 0) masked
    std::string ico;
    // Icon header: reserved 0, type 1 for icon, and one image. Then comes the 16-byte entry: width
    // 3, height 2, no palette count, reserved, 1 plane, 24 bits, the image size, and offset 22,
    // which is 6 header bytes plus the entry.
    testing::PutLe16(ico, 0);
    testing::PutLe16(ico, 1);
    testing::PutLe16(ico, 1);
    ico += {3, 2, 0, 0};
    testing::PutLe16(ico, 1);
    testing::PutLe16(ico, 24);
    testing::PutLe32(ico, static_cast<uint32_t>(dib.size()));
    testing::PutLe32(ico, 22);
    r = ImageFile::Decode(ico + dib);
    ASSERT_TRUE(r.Ok()) << r.error;
    // A masked pixel is all zero, its colour included, not just transparent.
    EXPECT_EQ(r.image.Pixel(1, 0), 0u);
    EXPECT_EQ(r.image.Pixel(0, 0), 0xFF000000u | colour(0, 0));
    EXPECT_EQ(r.image.Pixel(1, 1), 0xFF000000u | colour(1, 1));

    for (size_t length = 0; length < bmp.size(); ++length) EXPECT_FALSE(ImageFile::Decode(bmp.substr(0, length)).Ok());
    // Icon prefixes are checked only from the 6-byte header length upward.
    for (size_t length = 6; length < ico.size() + dib.size(); ++length) {
        EXPECT_FALSE(ImageFile::Decode((ico + dib).substr(0, length)).Ok()) << length;
    }
}

// Load sorts failures into a short reason: cannot be found, not a regular file, or a reason
// containing "is damaged" for bad content.
TEST(ImageFileLoading, ReadsOnlyRegularPictureFiles) {
    testing::TempFolder folder;
    {
        // Each temporary stream closes at the end of its statement, so both files are complete
        // before Load reads them.
        std::ofstream(folder / "good.png", std::ios::binary) << SmallPng();
        std::ofstream(folder / "bad.png", std::ios::binary) << "not really";
    }
    // Opening a FIFO for reading blocks until a writer appears. Load must reject it without
    // waiting, or this test hangs.
    ASSERT_EQ(::mkfifo((folder / "pipe.png").c_str(), 0600), 0);
    std::filesystem::create_directory(folder / "dir.png");
    EXPECT_TRUE(ImageFile::Load(folder / "good.png").Ok());
    EXPECT_EQ(ImageFile::Load(folder / "missing.png").error, "cannot be found");
    EXPECT_EQ(ImageFile::Load(folder / "pipe.png").error, "is not a file");  // and does not wait for a writer
    EXPECT_EQ(ImageFile::Load(folder / "dir.png").error, "is not a file");
    EXPECT_NE(ImageFile::Load(folder / "bad.png").error.find("is damaged"), std::string::npos);
    // The extension check ignores case and the folder part.
    EXPECT_TRUE(ImageFile::HasImageExtension("a/B.PNG"));
    EXPECT_FALSE(ImageFile::HasImageExtension("a/b.sh"));
}

}  // namespace
}  // namespace vantra
