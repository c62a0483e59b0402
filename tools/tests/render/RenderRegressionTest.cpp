// Renders the drawing's fixture scores with vantra3-render, as a user would
// run it, and compares each page with its -ref image within a tolerance
// (antialiasing and font rasterising may move a few pixels). Set
// VANTRA_UPDATE_REFS=1 to write the current pages as the new references
// after checking them by eye.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <QColor>
#include <QImage>

namespace {

namespace fs = std::filesystem;

const fs::path kFixtures = fs::path(VANTRA_SOURCE_DIR) / "tools" / "tests" / "render";
constexpr int kZoom = 150;
constexpr int kChannelTolerance = 64;
constexpr double kMaxDifferentShare = 0.00003;  // about 65 pixels of a page: one small glyph

struct Fixture {
    const char* input;  // in tools/tests/render
    const char* name;   // the reference is <name>-ref-<page>.png
    int pages;
};

fs::path OutDir() {
    fs::path dir = fs::temp_directory_path() / ("vantra-render-test-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    return dir;
}

class RenderRegression : public ::testing::TestWithParam<Fixture> {};

int Render(const fs::path& input, const fs::path& output) {
    const std::string command = std::string("\"") + VANTRA_RENDER_BIN + "\" \"" + input.string() + "\" \"" +
                                output.string() + "\" --zoom " + std::to_string(kZoom) + " > /dev/null 2>&1";
    return std::system(command.c_str());
}

// The share of pixels whose colour differs by more than the tolerance.
double DifferentShare(const QImage& a, const QImage& b) {
    long long different = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
            if (std::abs(p.red() - q.red()) > kChannelTolerance || std::abs(p.green() - q.green()) > kChannelTolerance ||
                std::abs(p.blue() - q.blue()) > kChannelTolerance) {
                ++different;
            }
        }
    }
    return static_cast<double>(different) / (static_cast<double>(a.width()) * a.height());
}

TEST_P(RenderRegression, PagesMatchTheirReferences) {
    const Fixture& f = GetParam();
    const fs::path out = OutDir() / (std::string(f.name) + ".png");
    ASSERT_EQ(Render(kFixtures / f.input, out), 0) << "vantra3-render failed on " << f.input;
    const bool update = std::getenv("VANTRA_UPDATE_REFS") != nullptr;
    for (int page = 1; page <= f.pages; ++page) {
        const fs::path rendered = out.parent_path() / (std::string(f.name) + "-" + std::to_string(page) + ".png");
        const fs::path ref = kFixtures / (std::string(f.name) + "-ref-" + std::to_string(page) + ".png");
        ASSERT_TRUE(fs::exists(rendered)) << rendered;
        if (update) {
            fs::copy_file(rendered, ref, fs::copy_options::overwrite_existing);
            continue;
        }
        QImage a(QString::fromStdString(rendered.string()));
        QImage b(QString::fromStdString(ref.string()));
        ASSERT_FALSE(b.isNull()) << "missing reference " << ref;
        ASSERT_EQ(a.size(), b.size()) << f.name << " page " << page;
        EXPECT_LE(DifferentShare(a, b), kMaxDifferentShare) << f.name << " page " << page << " differs from " << ref;
    }
    fs::remove_all(out.parent_path());
}

// An SVG page shows the same music in any program: the music symbols are
// outlines, for the program's own font is nowhere else.
TEST(SvgPages, CarryTheMusicSymbolsAsOutlines) {
    const fs::path out = OutDir() / "pipe.svg";
    ASSERT_EQ(Render(kFixtures / "pipe-march-2-4.vt3", out), 0);
    std::ifstream in(out.parent_path() / "pipe-1.svg");
    std::stringstream content;
    content << in.rdbuf();
    const std::string svg = content.str();
    ASSERT_FALSE(svg.empty());
    EXPECT_EQ(svg.find("Vantra Symbols"), std::string::npos);
    size_t paths = 0;
    for (size_t at = svg.find("<path"); at != std::string::npos; at = svg.find("<path", at + 1)) ++paths;
    EXPECT_GE(paths, 100u);
    fs::remove_all(out.parent_path());
}

INSTANTIATE_TEST_SUITE_P(Fixtures, RenderRegression,
                         ::testing::Values(Fixture{"drum-march-2-4.vt3", "drum-march-2-4", 1},
                                           Fixture{"pipe-march-2-4.vt3", "pipe-march-2-4", 1}),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             for (char& c : name) {
                                 if (c == '-') c = '_';
                             }
                             return name;
                         });

}  // namespace
