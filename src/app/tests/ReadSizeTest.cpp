#include <gtest/gtest.h>

#include <string>

#include "app/ReadSize.h"
#include "formats/musicxml/tests/MusicXmlOfBars.h"
#include "formats/musicxml/tests/ZipBomb.h"
#include "platform/tests/FileTestSupport.h"

namespace vantra {
namespace {

// A file is large by what it holds once read, told before reading it: a
// compressed score by the size it declares inflated, not by its bytes on disk.
TEST(ReadSizeTest, AFileIsLargeByWhatItHoldsOnceInflated) {
    testing::TempFolder folder;
    const std::string large = vantra::testing::MusicXmlOfBars(ReadSize::kLarge, 1);
    const std::string small = vantra::testing::MusicXmlOfBars(4096, 4);
    struct Case {
        const char* what;
        std::string bytes;
        std::uint64_t size;  // once read
    };
    const Case cases[] = {
        {"a plain score", small, small.size()},
        {"a large plain score", large, large.size()},
        {"a gzip score", vantra::testing::Gzip(large), large.size()},
        {"a small gzip score", vantra::testing::Gzip(small), small.size()},
        {"a zip container, by the size its entry declares", vantra::testing::MakeBomb(50u << 20, 1024),
         50u << 20},
        {"gzip's magic alone", "\x1f\x8b", 2},
        {"an empty file", "", 0},
    };
    for (const Case& c : cases) {
        const auto file = folder / "score";
        testing::WritePlain(file, c.bytes);
        EXPECT_EQ(ReadSize::Of(file), c.size) << c.what;
        EXPECT_EQ(ReadSize::IsLarge(file), c.size >= ReadSize::kLarge) << c.what;
    }
    EXPECT_EQ(ReadSize::Of(folder / "missing"), 0u);
}

}  // namespace
}  // namespace vantra
