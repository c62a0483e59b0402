#include <gtest/gtest.h>

#include <fontconfig/fontconfig.h>

#include <cstdlib>
#include <filesystem>
#include <set>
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

// Every test program draws with the fonts the project fixes (the build's
// test-fonts/fonts.conf), not with the machine's: fontconfig knows the
// Liberation 2 and DejaVu core faces and nothing else, whatever else is
// installed, and every family a score or the toolkit names comes to one of
// them.
TEST(FontConfigurationTest, TheTestsSeeOnlyTheFontsTheProjectFixes) {
    const char* file = std::getenv("FONTCONFIG_FILE");
    ASSERT_NE(file, nullptr);
    const std::filesystem::path conf(file);
    ASSERT_EQ(conf.filename(), "fonts.conf");
    ASSERT_EQ(conf.parent_path().filename(), "test-fonts");
    ASSERT_TRUE(std::filesystem::is_regular_file(conf)) << conf;
    FcConfig* config = FcInitLoadConfigAndFonts();
    ASSERT_NE(config, nullptr);
    const std::string folder = (conf.parent_path() / "fonts").string() + "/";
    std::set<std::string> faces;
    FcFontSet* fonts = FcConfigGetFonts(config, FcSetSystem);
    ASSERT_NE(fonts, nullptr);
    for (int i = 0; i < fonts->nfont; ++i) {
        FcChar8* path = nullptr;
        ASSERT_EQ(FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &path), FcResultMatch);
        const std::string name = reinterpret_cast<const char*>(path);
        EXPECT_EQ(name.rfind(folder, 0), 0u) << name << " is not one of the tests' fonts";
        faces.insert(std::filesystem::path(name).filename().string());
    }
    std::set<std::string> fixed;
    for (const char* family : {"Sans", "Serif", "Mono"}) {
        for (const char* face : {"Regular", "Bold", "Italic", "BoldItalic"}) {
            fixed.insert(std::string("Liberation") + family + "-" + face + ".ttf");
        }
    }
    for (const char* face : {"DejaVuSans", "DejaVuSans-Bold", "DejaVuSerif", "DejaVuSerif-Bold", "DejaVuSansMono",
                             "DejaVuSansMono-Bold"}) {
        fixed.insert(std::string(face) + ".ttf");
    }
    EXPECT_EQ(faces, fixed);
    const struct {
        const char* family;
        const char* face;
    } names[] = {
        {"Arial", "LiberationSans-Regular.ttf"},           {"Times New Roman:bold", "LiberationSerif-Bold.ttf"},
        {"Courier New", "LiberationMono-Regular.ttf"},     {"Helvetica", "LiberationSans-Regular.ttf"},
        {"Sans Serif", "DejaVuSans.ttf"},                  {"sans-serif", "DejaVuSans.ttf"},
        {"serif", "DejaVuSerif.ttf"},                      {"monospace", "DejaVuSansMono.ttf"},
        {"URW Bookman", "DejaVuSans.ttf"},                 {"No Such Family", "DejaVuSans.ttf"},
    };
    for (const auto& n : names) {
        EXPECT_EQ(std::filesystem::path(MatchedFile(config, n.family)).filename(), n.face) << n.family;
    }
    FcConfigDestroy(config);
}

}  // namespace
}  // namespace vantra
