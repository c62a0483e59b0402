#include "platform/qt/SymbolFont.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>

#include <unistd.h>

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QRawFont>
#include <gtest/gtest.h>

namespace vantra {
namespace {

namespace fs = std::filesystem;

// Font registration needs an application object; the suite has no main of
// its own, so the first test that needs one makes it (offscreen when no
// platform is chosen), and the test environment destroys it after the last
// test: destroyed later, by the exit handlers, it would crash because Qt's
// thread storage is gone by then.
class GuiApplicationEnvironment : public ::testing::Environment {
public:
    static void Ensure() {
        if (QCoreApplication::instance()) {
            return;
        }
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
        s_app = std::make_unique<QGuiApplication>(s_argc, s_argv);
    }
    void TearDown() override { s_app.reset(); }

private:
    static inline int s_argc = 1;
    static inline char s_name[] = "vantra_platform_qt_tests";
    static inline char* s_argv[] = {s_name, nullptr};
    static inline std::unique_ptr<QGuiApplication> s_app;
};

[[maybe_unused]] ::testing::Environment* const kGuiEnvironment =
    ::testing::AddGlobalTestEnvironment(new GuiApplicationEnvironment);

void EnsureGuiApplication() {
    GuiApplicationEnvironment::Ensure();
}

fs::path Resources() {
    return fs::path(VANTRA_SOURCE_DIR) / "resources";
}

fs::path MapFile() {
    return Resources() / kSymbolFontFolder / kSymbolFontMapFile;
}

class SymbolFontTest : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureGuiApplication();
        std::string error;
        auto map = ReadSymbolFontMap(MapFile(), &error);
        ASSERT_TRUE(map) << error;
        m_map = *map;
        m_fontFile = Resources() / kSymbolFontFolder / m_map.fileName;
        ASSERT_TRUE(RegisterSymbolFont(Resources(), &error)) << error;
    }

    // The font at one pixel per font unit: its metrics are then in font units.
    QRawFont DesignFont() const {
        return QRawFont(QString::fromStdString(m_fontFile.string()), m_map.unitsPerEm, QFont::PreferNoHinting);
    }

    SymbolFontMap m_map;
    fs::path m_fontFile;
};

TEST_F(SymbolFontTest, MapDescribesTheFaceTheProgramUses) {
    EXPECT_EQ(m_map.family, kSymbolFontFamily);
    // The text height is two and a half ems, so that the five-line staff
    // (8 of its 20 pitch steps) is one em: a staff font size is a staff height.
    EXPECT_EQ(2 * (m_map.ascent + m_map.descent), 5 * m_map.unitsPerEm);
    std::vector<std::string> expected{"VantraSymbols", "VantraSymbols2", "VTSymbols"};
    EXPECT_EQ(m_map.aliases, expected);
    EXPECT_FALSE(m_map.codes.empty());
}

TEST_F(SymbolFontTest, FaceNamesOfFilesResolveToTheRegisteredFont) {
    for (const char* face : {"VantraSymbols", "VantraSymbols2", "VTSymbols", "vtsymbols", " VantraSymbols "}) {
        SCOPED_TRACE(face);
        QString family = ResolveFontFamily(QString::fromLatin1(face));
        EXPECT_EQ(family, QString::fromLatin1(kSymbolFontFamily));
        // The font database really finds it, rather than a substitute.
        EXPECT_EQ(QFontInfo(QFont(family)).family(), family);
    }
}

TEST_F(SymbolFontTest, TextFacesResolveToMetricCompatibleFamilies) {
    struct Case {
        const char* face;
        const char* family;
        bool installed;  // the family must exist in the font database
    };
    const Case cases[] = {
        {"Arial", "Liberation Sans", true},
        {"ARIAL", "Liberation Sans", true},
        {"Times New Roman", "Liberation Serif", true},
        {"Courier New", "Liberation Mono", true},
        {"Georgia", "Georgia", false},
        {"", "", false},
        {"VantraSymbols3", "VantraSymbols3", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.face);
        QString family = ResolveFontFamily(QString::fromLatin1(c.face));
        EXPECT_EQ(family, QString::fromLatin1(c.family));
        if (c.installed) {
            EXPECT_EQ(QFontInfo(QFont(family)).family(), family) << "fonts-liberation2 missing?";
        }
    }
}

TEST_F(SymbolFontTest, TextHeightIsTwoAndAHalfEmsWithoutLeading) {
    QRawFont design = DesignFont();
    ASSERT_TRUE(design.isValid());
    EXPECT_EQ(design.unitsPerEm(), m_map.unitsPerEm);
    EXPECT_DOUBLE_EQ(design.ascent(), m_map.ascent);
    EXPECT_DOUBLE_EQ(design.descent(), m_map.descent);
    EXPECT_DOUBLE_EQ(design.leading(), 0.0);
    // At a pixel size (the em), the text height is 2.5 times that size.
    for (int pixels : {13, 20, 37, 100, 250}) {
        SCOPED_TRACE(pixels);
        QFont font(QString::fromLatin1(kSymbolFontFamily));
        font.setPixelSize(pixels);
        font.setHintingPreference(QFont::PreferNoHinting);
        QFontMetricsF metrics(font);
        EXPECT_NEAR(metrics.ascent() + metrics.descent(), 2.5 * pixels, 1e-6);
        EXPECT_NEAR(metrics.leading(), 0.0, 1e-6);
    }
}

TEST_F(SymbolFontTest, EveryCodeOfTheMapHasItsGlyphAndAdvance) {
    QRawFont design = DesignFont();
    ASSERT_TRUE(design.isValid());
    for (const SymbolFontCode& entry : m_map.codes) {
        SCOPED_TRACE(entry.code);
        // The code answers as a Latin-1 character and at the symbol-font point.
        for (char32_t point : {char32_t(entry.code), char32_t(0xF000 + entry.code)}) {
            QString text = QString::fromUcs4(&point, 1);
            QList<quint32> glyphs = design.glyphIndexesForString(text);
            ASSERT_EQ(glyphs.size(), 1);
            EXPECT_NE(glyphs[0], 0u) << "code " << entry.code << " has no glyph at U+" << std::hex << static_cast<unsigned>(point);
            QList<QPointF> advances = design.advancesForGlyphIndexes(glyphs);
            EXPECT_DOUBLE_EQ(advances[0].x(), entry.advance) << "the map is stale: regenerate it";
        }
    }
}

// The drawing measures and draws through Qt's text layout, which must not
// drop or substitute any code (0x80-0x9F are control characters in Latin-1).
TEST_F(SymbolFontTest, EveryCodeMeasuresThroughTextLayout) {
    QFont font(QString::fromLatin1(kSymbolFontFamily));
    font.setPixelSize(m_map.unitsPerEm);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    QFontMetricsF metrics(font);
    for (const SymbolFontCode& entry : m_map.codes) {
        SCOPED_TRACE(entry.code);
        QString text(QChar(static_cast<char16_t>(entry.code)));
        EXPECT_NEAR(metrics.horizontalAdvance(text), entry.advance, 1e-6);
        EXPECT_NEAR(metrics.horizontalAdvance(text + text), 2.0 * entry.advance, 1e-6);
    }
}

TEST_F(SymbolFontTest, SpaceAdvanceIsTheLayoutUnitOfTheMap) {
    QRawFont design = DesignFont();
    QList<quint32> glyphs = design.glyphIndexesForString(QStringLiteral(" "));
    ASSERT_EQ(glyphs.size(), 1);
    EXPECT_DOUBLE_EQ(design.advancesForGlyphIndexes(glyphs)[0].x(), m_map.spaceAdvance);
    // One pitch step is the text height / 20; the layout unit is one pitch step.
    EXPECT_EQ(m_map.spaceAdvance * 20, m_map.ascent + m_map.descent);
}

// A scratch folder that is removed when the test ends.
class ScratchFolder {
public:
    ScratchFolder() {
        static std::atomic<int> counter{0};
        m_path = fs::temp_directory_path() /
                 ("vantra-symbolfont-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::create_directories(m_path / kSymbolFontFolder);
    }
    ~ScratchFolder() {
        std::error_code ec;
        fs::remove_all(m_path, ec);
    }
    const fs::path& Path() const { return m_path; }
    void WriteMap(const std::string& contents) const {
        std::ofstream(m_path / kSymbolFontFolder / kSymbolFontMapFile, std::ios::binary) << contents;
    }

private:
    fs::path m_path;
};

TEST(SymbolFontMapTest, MalformedMapsAreRefusedWithTheLine) {
    struct Case {
        const char* name;
        const char* contents;
        const char* reasonPart;
    };
    const Case cases[] = {
        {"no font record", "alias\tVTSymbols\n", "no font record"},
        {"bad code", "font\tF.ttf\tFam\tPs\t2500\t2000\t500\t125\ncode\tabc\t0x41\tA\t326\n", "line 2"},
        {"code out of range", "font\tF.ttf\tFam\tPs\t2500\t2000\t500\t125\ncode\t300\t0x12C\tA\t326\n", "line 2"},
        {"font file outside the folder", "font\t../F.ttf\tFam\tPs\t2500\t2000\t500\t125\n", "line 1"},
        {"two font records",
         "font\tF.ttf\tFam\tPs\t2500\t2000\t500\t125\nfont\tG.ttf\tFam\tPs\t2500\t2000\t500\t125\n", "line 2"},
        {"unknown record", "# comment\nfont\tF.ttf\tFam\tPs\t2500\t2000\t500\t125\nglyph\tx\n", "line 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        folder.WriteMap(c.contents);
        std::string error;
        EXPECT_FALSE(ReadSymbolFontMap(folder.Path() / kSymbolFontFolder / kSymbolFontMapFile, &error));
        EXPECT_NE(error.find(c.reasonPart), std::string::npos) << error;
    }
}

TEST(SymbolFontMapTest, RegistrationFailsClearlyWithoutItsFiles) {
    EnsureGuiApplication();
    ScratchFolder folder;
    std::string error;
    EXPECT_FALSE(RegisterSymbolFont(folder.Path(), &error));
    EXPECT_NE(error.find(kSymbolFontMapFile), std::string::npos) << error;

    folder.WriteMap("font\tMissing.ttf\tVantra Symbols\tVantraSymbols\t2500\t2000\t500\t125\n");
    EXPECT_FALSE(RegisterSymbolFont(folder.Path(), &error));
    EXPECT_NE(error.find("Missing.ttf"), std::string::npos) << error;

    // A file that is not a font is refused, not registered.
    std::ofstream(folder.Path() / kSymbolFontFolder / "Missing.ttf") << "not a font";
    EXPECT_FALSE(RegisterSymbolFont(folder.Path(), &error));
    EXPECT_NE(error.find("not a readable font"), std::string::npos) << error;
}

}  // namespace
}  // namespace vantra
