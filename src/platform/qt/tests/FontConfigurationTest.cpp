#include <gtest/gtest.h>

#include <fontconfig/fontconfig.h>

#include <cstdlib>
#include <string>

#include "platform/qt/FontConfiguration.h"

namespace vantra {
namespace {

// The file fontconfig matches for a family under a configuration.
std::string MatchedFile(FcConfig* config, const char* family) {
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family));
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    std::string file;
    FcChar8* path = nullptr;
    if (match != nullptr && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) {
        file = reinterpret_cast<const char*>(path);
    }
    if (match != nullptr) FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return file;
}

int FontCount(FcConfig* config) {
    FcFontSet* fonts = FcConfigGetFonts(config, FcSetSystem);
    return fonts != nullptr ? fonts->nfont : -1;
}

// The configuration loaded for the toolkit is the desktop's own: the same
// fonts, and the same font for each family a score may name, its
// substitutions included (metric aliases, generic names, unknown names).
// Checked in a child process, whose fontconfig has loaded nothing yet.
int CompareWithFontconfigsOwnLoad() {
    if (!LoadFontConfiguration()) return 2;
    FcConfig* ours = FcConfigGetCurrent();
    FcConfig* own = FcInitLoadConfigAndFonts();
    if (own == nullptr || FontCount(ours) <= 0 || FontCount(ours) != FontCount(own)) return 3;
    for (const char* family : {"Arial", "Times New Roman", "Courier New", "Liberation Serif:bold:italic",
                               "Helvetica", "serif", "sans-serif", "monospace", "No Such Family"}) {
        const std::string file = MatchedFile(ours, family);
        if (file.empty() || file != MatchedFile(own, family)) return 4;
    }
    FcConfigDestroy(own);
    return 0;
}

TEST(FontConfigurationTest, LoadsTheDesktopsConfigurationWithItsFontsAndSubstitutions) {
    EXPECT_EXIT(std::exit(CompareWithFontconfigsOwnLoad()), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace vantra
