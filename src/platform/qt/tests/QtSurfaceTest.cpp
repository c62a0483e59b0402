#include "platform/qt/QtSurface.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include <unistd.h>

#include <gtest/gtest.h>
#include <QBuffer>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <QSvgRenderer>

#include "platform/SymbolText.h"
#include "platform/qt/NumericLocale.h"
#include "platform/qt/SymbolFont.h"

namespace vantra {
namespace {

namespace fs = std::filesystem;

// The suite has no main of its own: the first test that needs the
// application makes it (offscreen unless a platform is chosen).
void EnsureGuiApplication() {
    if (QCoreApplication::instance()) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "vantra_platform_qt_tests";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    (void)app;
    KeepCNumbers();
}

// Ends the application after the last test, while the program's thread
// storage still exists (at exit it is gone), so that the fonts it cached
// are released.
class GuiApplicationEnvironment : public ::testing::Environment {
public:
    void TearDown() override { delete QCoreApplication::instance(); }
};
[[maybe_unused]] ::testing::Environment* const kGuiEnvironment =
    ::testing::AddGlobalTestEnvironment(new GuiApplicationEnvironment);

fs::path SourceDir() {
    return fs::path(VANTRA_SOURCE_DIR);
}

// The box font of tests/data (see make-surface-test-font.py): 1000 units
// to the em, ascent 800, descent 200; "A" a 1000-unit box on the baseline,
// "B" a box hanging 200 below it, U+0082 a 500-unit box on the baseline.
const char* kBoxFace = "Surface Test";

LogFont Font(const char* face, int height) {
    LogFont f;
    f.faceName = face;
    f.height = height;
    f.weight = 400;
    return f;
}

bool IsDark(const QImage& image, int x, int y) {
    return qGray(image.pixel(x, y)) < 64;
}
bool IsLight(const QImage& image, int x, int y) {
    return qGray(image.pixel(x, y)) > 192;
}

fs::path TempFile(const std::string& name) {
    return fs::temp_directory_path() / ("vantra-surface-" + std::to_string(getpid()) + "-" + name);
}

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A 400 x 400 white image at 254 dpi, so that one logical unit (0.1 mm) is
// one pixel, with logical (0, 0) at the bottom-left corner: logical (x, y)
// lands on pixel (x, 400 - y).
class QtSurfaceImageTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        EnsureGuiApplication();
        std::string path = (SourceDir() / "src/platform/qt/tests/data/surface-test.ttf").string();
        static bool registered = QFontDatabase::addApplicationFont(QString::fromStdString(path)) >= 0;
        ASSERT_TRUE(registered) << path;
    }

    void SetUp() override {
        image = QImage(400, 400, QImage::Format_RGB32);
        image.setDotsPerMeterX(10000);
        image.setDotsPerMeterY(10000);
        image.fill(Qt::white);
        painter = std::make_unique<QPainter>(&image);
        surface =
            std::make_unique<QtSurface>(*painter, QtSurface::MetricMapping(image, 1.0, {0, 400}), false);
        surface->SetBkMode(BackgroundMode::Transparent);
    }

    void Finish() {
        surface.reset();
        painter->end();
    }

    QImage image;
    std::unique_ptr<QPainter> painter;
    std::unique_ptr<QtSurface> surface;
};

TEST_F(QtSurfaceImageTest, MetricModeIsTenthsOfAMillimetreWithYUp) {
    EXPECT_EQ(surface->GetMapMode(), MapMode::Metric);
    EXPECT_EQ(surface->LogicalToDevice(Point(50, 100)), Point(50, 300));
    EXPECT_EQ(surface->GetClipBox(), Rect(0, 400, 400, 0));
    surface->MoveTo({50, 100});
    surface->LineTo({350, 100});  // a hairline along logical y = 100
    Finish();
    EXPECT_TRUE(IsDark(image, 200, 300));
    EXPECT_TRUE(IsLight(image, 200, 298));
    EXPECT_TRUE(IsLight(image, 200, 302));
    EXPECT_TRUE(IsLight(image, 40, 300));   // starts at x = 50
    EXPECT_TRUE(IsLight(image, 360, 300));  // ends at x = 350
}

TEST_F(QtSurfaceImageTest, DeviceModeIsPixelsWithYDown) {
    surface->SetMapping(QtSurface::DeviceMapping(image));
    EXPECT_EQ(surface->GetMapMode(), MapMode::Device);
    EXPECT_EQ(surface->GetClipBox(), Rect(0, 0, 400, 400));
    surface->MoveTo({50, 100});
    surface->LineTo({350, 100});
    surface->SelectFont(Font(kBoxFace, -50));
    surface->SetTextAlign(kTextLeft | kTextTop);  // the box's top is 40 below the point (ascent 40)
    surface->TextOut({200, 200}, "A");
    Finish();
    EXPECT_TRUE(IsDark(image, 200, 100));
    EXPECT_TRUE(IsLight(image, 200, 102));
    EXPECT_TRUE(IsDark(image, 225, 215));  // the box: rows 190 to 240
    EXPECT_TRUE(IsLight(image, 225, 243));
    EXPECT_TRUE(IsLight(image, 225, 187));
}

TEST_F(QtSurfaceImageTest, PainterStateIsGivenBack) {
    QTransform before = painter->transform();
    {
        QtSurface inner(*painter, QtSurface::MetricMapping(image, 3.0), false);
        inner.IntersectClip(Rect(0, 0, 10, -10));
        inner.FillRect(Rect(0, 0, 5, -5), MakeRgb(0, 0, 0));
    }
    EXPECT_EQ(painter->transform(), before);
    EXPECT_FALSE(painter->hasClipping());
}

TEST_F(QtSurfaceImageTest, ZoomAndOriginMoveTheDrawing) {
    surface->SetMapping(QtSurface::MetricMapping(image, 2.0, {100, 200}));
    surface->FillRect(Rect(0, 0, 10, -10), MakeRgb(0, 0, 0));  // 20 x 20 pixels below-right of (100, 200)
    Finish();
    EXPECT_TRUE(IsDark(image, 110, 210));
    EXPECT_TRUE(IsDark(image, 119, 219));
    EXPECT_TRUE(IsLight(image, 121, 210));
    EXPECT_TRUE(IsLight(image, 110, 198));
}

TEST_F(QtSurfaceImageTest, WidePenIsInLogicalUnits) {
    surface->SelectPen({PenStyle::Solid, 10, MakeRgb(0, 0, 0)});
    surface->MoveTo({100, 200});
    surface->LineTo({300, 200});
    Finish();
    EXPECT_TRUE(IsDark(image, 200, 197));
    EXPECT_TRUE(IsDark(image, 200, 203));
    EXPECT_TRUE(IsLight(image, 200, 192));
    EXPECT_TRUE(IsLight(image, 200, 208));
}

TEST_F(QtSurfaceImageTest, TextSitsOnItsBaselineByTheTextAlignment) {
    surface->SelectFont(Font(kBoxFace, -100));  // "A" is a 100-pixel box on the baseline
    struct Case {
        unsigned align;
        int left, baselineRow;  // where the box's bottom-left pixel must be
    } cases[] = {
        {kTextLeft | kTextBaseline, 200, 299},
        {kTextLeft | kTextTop, 200, 379},     // the point is 80 (the ascent) above the baseline
        {kTextLeft | kTextBottom, 200, 279},  // the point is 20 (the descent) below it
        {kTextRight | kTextBaseline, 100, 299},
        {kTextCenter | kTextBaseline, 150, 299},
    };
    for (const Case& c : cases) {
        image.fill(Qt::white);
        surface->SetTextAlign(c.align);
        surface->TextOut({200, 100}, "A");
        EXPECT_TRUE(IsDark(image, c.left + 2, c.baselineRow - 2)) << c.align;
        EXPECT_TRUE(IsDark(image, c.left + 97, c.baselineRow - 97)) << c.align;
        EXPECT_TRUE(IsLight(image, c.left + 50, c.baselineRow + 3)) << c.align;
        EXPECT_TRUE(IsLight(image, c.left + 50, c.baselineRow - 103)) << c.align;
        EXPECT_TRUE(IsLight(image, c.left - 3, c.baselineRow - 50)) << c.align;
        EXPECT_TRUE(IsLight(image, c.left + 103, c.baselineRow - 50)) << c.align;
    }
}

// The ink a text covers, as the checks of printed pages measure it: the box
// "A" draws, wherever the alignment puts it; a blank has none.
// Where "A" (a 100-unit box) drawn at (200, 100) stands in each alignment.
struct AlignedBox {
    unsigned align;
    int left, baseline;  // logical
};
constexpr AlignedBox kAlignedBoxes[] = {
    {kTextLeft | kTextBaseline, 200, 100},   {kTextLeft | kTextTop, 200, 20},
    {kTextLeft | kTextBottom, 200, 120},     {kTextRight | kTextBaseline, 100, 100},
    {kTextCenter | kTextBaseline, 150, 100},
};

TEST_F(QtSurfaceImageTest, TextInkIsTheBoxItsGlyphsCover) {
    surface->SelectFont(Font(kBoxFace, -100));
    for (const AlignedBox& c : kAlignedBoxes) {
        surface->SetTextAlign(c.align);
        const Rect ink = surface->TextInk({200, 100}, "A");
        EXPECT_NEAR(ink.left, c.left, 1) << c.align;
        EXPECT_NEAR(ink.right, c.left + 100, 1) << c.align;
        EXPECT_NEAR(ink.bottom, c.baseline, 1) << c.align;
        EXPECT_NEAR(ink.top, c.baseline + 100, 1) << c.align;
    }
    surface->SetTextAlign(kTextLeft | kTextBaseline);
    const Rect half = surface->TextInk({100, 100}, SymbolText::FromCode(0x82));  // a 50-pixel box
    EXPECT_NEAR(half.right - half.left, 50, 1);
    EXPECT_NEAR(half.top - half.bottom, 50, 1);
    EXPECT_EQ(surface->TextInk({30, 40}, " "), Rect(30, 40, 30, 40));
}

// The outline of a text is its ink itself, placed as the alignment puts the
// text, in logical units with y up: "A" is a filled 100-unit square, the
// symbol 0x82 a 50-unit one, a blank nothing.
TEST_F(QtSurfaceImageTest, TextOutlineIsTheInkItsGlyphsDraw) {
    surface->SelectFont(Font(kBoxFace, -100));
    for (const AlignedBox& c : kAlignedBoxes) {
        surface->SetTextAlign(c.align);
        const QPainterPath outline = surface->TextOutline({200, 100}, "A");
        const QRectF box = outline.boundingRect();
        EXPECT_NEAR(box.left(), c.left, 1) << c.align;
        EXPECT_NEAR(box.right(), c.left + 100, 1) << c.align;
        EXPECT_NEAR(box.top(), c.baseline, 1) << c.align;  // the smaller y: the foot
        EXPECT_NEAR(box.bottom(), c.baseline + 100, 1) << c.align;
        EXPECT_TRUE(outline.contains(QPointF(c.left + 50, c.baseline + 50))) << c.align;
        EXPECT_FALSE(outline.contains(QPointF(c.left + 50, c.baseline + 105))) << c.align;
    }
    surface->SetTextAlign(kTextLeft | kTextBaseline);
    const QPainterPath half = surface->TextOutline({100, 100}, SymbolText::FromCode(0x82));
    EXPECT_TRUE(half.contains(QPointF(125, 125)));
    EXPECT_FALSE(half.contains(QPointF(155, 125)));
    EXPECT_TRUE(surface->TextOutline({30, 40}, " ").isEmpty());
}

TEST_F(QtSurfaceImageTest, CodesAboveAsciiDraw) {
    surface->SelectFont(Font(kBoxFace, -100));
    surface->SetTextAlign(kTextLeft | kTextBaseline);
    surface->TextOut({100, 100}, SymbolText::FromCode(0x82));  // a 50-pixel box
    Finish();
    EXPECT_TRUE(IsDark(image, 125, 275));
    EXPECT_TRUE(IsLight(image, 160, 275));
    EXPECT_TRUE(IsLight(image, 125, 240));
}

TEST_F(QtSurfaceImageTest, TextIsMeasuredInLogicalUnits) {
    struct Case {
        int height;
        TextMetrics metrics;
        int widthOfAB;
    } cases[] = {
        {-100, {100, 80, 20, 0, 0, 100, 100}, 200},
        {100, {100, 80, 20, 0, 0, 100, 100}, 200},  // a cell height: no internal leading here
        {-37, {37, 30, 7, 0, 0, 37, 37}, 74},       // fractional ascent 29.6 rounds, the height stays
    };
    for (const Case& c : cases) {
        surface->SelectFont(Font(kBoxFace, c.height));
        EXPECT_EQ(surface->GetTextMetrics(), c.metrics) << c.height;
        EXPECT_EQ(surface->GetTextExtent("AB"), Size(c.widthOfAB, c.metrics.height)) << c.height;
    }
}

TEST_F(QtSurfaceImageTest, TextClippedToARectangle) {
    surface->SelectFont(Font(kBoxFace, -100));
    surface->SetTextAlign(kTextLeft | kTextBaseline);
    surface->TextOutClipped({100, 100}, Rect(100, 200, 150, 100), "A");  // only the left half
    surface->TextOut({250, 100}, "A");                                   // clipping is not kept
    Finish();
    EXPECT_TRUE(IsDark(image, 120, 250));
    EXPECT_TRUE(IsLight(image, 170, 250));
    EXPECT_TRUE(IsDark(image, 330, 250));
}

// Clipped texts are drawn unclipped when inside, not at all when outside,
// and a clip that is needed stays on the painter only for the clipped texts
// that follow with the same clip: whatever comes next is drawn whole.
TEST_F(QtSurfaceImageTest, ClippedTextsInsideOutsideAndAcrossTheirClip) {
    surface->SelectFont(Font(kBoxFace, -100));
    surface->SetTextAlign(kTextLeft | kTextBaseline);
    const Rect clip(100, 200, 250, 100);
    surface->TextOutClipped({0, 100}, clip, "A");    // outside: not drawn
    surface->TextOutClipped({100, 100}, clip, "A");  // inside: whole
    surface->TextOutClipped({200, 100}, clip, "A");  // across: up to x 250
    surface->FillRect(Rect(280, 200, 300, 100), MakeRgb(0, 0, 0));
    surface->TextOutClipped({300, 100}, Rect(300, 200, 350, 100), "A");  // another clip: left half
    surface->TextOut({300, 300}, "A");                                    // above it, whole
    Finish();
    const struct {
        int x, y;
        bool dark;
    } pixels[] = {
        {50, 250, false}, {150, 250, true}, {230, 250, true}, {265, 250, false}, {290, 250, true},
        {330, 250, true}, {370, 250, false}, {330, 50, true}, {370, 50, true},
    };
    for (const auto& p : pixels) EXPECT_EQ(IsDark(image, p.x, p.y), p.dark) << p.x << "," << p.y;
}

// A run of texts draws what its texts drawn one by one draw: each at its
// place in the alignment, those outside the clip not at all, one across the
// clip cut at its edge, and with no clip every text whole.
TEST_F(QtSurfaceImageTest, TextRunDrawsEachTextInItsPlaceAndClip) {
    surface->SelectFont(Font(kBoxFace, -100));
    surface->SetTextAlign(kTextLeft | kTextBaseline);
    const Rect clip(100, 200, 250, 100);
    const TextPiece clipped[] = {{{0, 100}, "A"}, {{100, 100}, "A"}, {{200, 100}, "A"}};
    surface->TextRun(clipped, &clip);
    surface->SetTextAlign(kTextCenter | kTextBaseline);
    const TextPiece whole[] = {{{100, 300}, "A"}, {{300, 300}, "A"}};
    surface->TextRun(whole);
    Finish();
    const struct {
        int x, y;
        bool dark;
    } pixels[] = {
        {50, 250, false}, {150, 250, true}, {230, 250, true}, {265, 250, false},
        {40, 50, false},  {60, 50, true},   {140, 50, true},  {200, 50, false}, {300, 50, true},
    };
    for (const auto& p : pixels) EXPECT_EQ(IsDark(image, p.x, p.y), p.dark) << p.x << "," << p.y;
}

// Counts the texts a painter hands its device.
class CountingEngine : public QPaintEngine {
public:
    CountingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawTextItem(const QPointF&, const QTextItem&) override { ++texts; }
    Type type() const override { return QPaintEngine::User; }
    int texts = 0;
};

class CountingDevice : public QPaintDevice {
public:
    QPaintEngine* paintEngine() const override { return &engine; }
    int metric(PaintDeviceMetric m) const override {
        switch (m) {
            case PdmWidth:
            case PdmHeight:
                return 400;
            case PdmDpiX:
            case PdmDpiY:
            case PdmPhysicalDpiX:
            case PdmPhysicalDpiY:
                return 254;
            case PdmDevicePixelRatio:
                return 1;
            case PdmDevicePixelRatioScaled:
                return static_cast<int>(devicePixelRatioFScale());
            default:
                return QPaintDevice::metric(m);
        }
    }
    mutable CountingEngine engine;
};

// A device gets a run's texts of one face as one text, however many there
// are and whether or not the clip cuts some of them.
TEST_F(QtSurfaceImageTest, TextRunReachesTheDeviceAsOneText) {
    Finish();
    CountingDevice device;
    {
        QPainter p(&device);
        QtSurface counting(p, QtSurface::MetricMapping(device, 1.0, {0, 400}), true);
        counting.SelectFont(Font(kBoxFace, -100));
        counting.SetBkMode(BackgroundMode::Transparent);
        const std::string narrow = SymbolText::FromCode(0x82);
        const TextPiece run[] = {{{0, 100}, "A"}, {{100, 100}, "AB"}, {{200, 100}, "A"}, {{300, 100}, narrow}};
        const Rect clip(50, 200, 250, 100);
        counting.TextRun(run, &clip);
        EXPECT_EQ(device.engine.texts, 1);
        counting.TextRun(run);
        EXPECT_EQ(device.engine.texts, 2);
        for (const TextPiece& piece : run) counting.TextOut(piece.at, piece.text);
        EXPECT_EQ(device.engine.texts, 6);
    }
}

// A text whose stars (U+2605) none of the Liberation faces holds is shaped
// in two faces, its own and a fallback for the stars: it reaches a device
// that draws glyphs itself as one run a face, in the order the faces first
// come along the text, each run's glyphs in text order. Before, the runs
// came in the order of a hash of the font engines' addresses, which
// changes from run to run of a program: a printed heading with such a
// character was written to its PDF in one order or the other. Each face
// and style here has engines of its own, so the chance that the old order
// happens to be right for all of them is one in thousands.
TEST_F(QtSurfaceImageTest, GlyphRunsOfAFallbackFaceComeInTextOrder) {
    const std::string star = "\xE2\x98\x85";
    const std::string text = "Pipe" + star + "Band" + star + "Drums";
    for (const char* face : {"Arial", "Times New Roman", "Courier New"}) {
        for (const int weight : {400, 700}) {
            for (const std::uint8_t italic : {0, 1}) {
                LogFont font = Font(face, -120);
                font.weight = weight;
                font.italic = italic;
                surface->SelectFont(font);
                const QtSurface::DeviceText placed = surface->PlaceOnDevice({10, 200}, text);
                const std::string what = std::string(face) + " " + std::to_string(weight) + (italic ? " italic" : "");
                ASSERT_EQ(placed.runs.size(), 2) << what << ": the face and its fallback for the stars";
                EXPECT_EQ(placed.runs[0].glyphIndexes().size(), 13) << what << ": the letters, both sides of a star";
                EXPECT_EQ(placed.runs[1].glyphIndexes().size(), 2) << what << ": the stars";
                double lastStart = -1.0e9;
                for (const QGlyphRun& run : placed.runs) {
                    const QList<QPointF> at = run.positions();
                    ASSERT_FALSE(at.isEmpty()) << what;
                    EXPECT_GT(at.front().x(), lastStart) << what << ": a run before the face that comes first";
                    lastStart = at.front().x();
                    for (qsizetype g = 1; g < at.size(); ++g) EXPECT_GT(at[g].x(), at[g - 1].x()) << what << ", glyph " << g;
                }
                EXPECT_FALSE(placed.runs[0].rawFont() == placed.runs[1].rawFont()) << what;
            }
        }
    }
}

// A surface clip set while a text clip is on the painter replaces it, and
// restoring the surface's state brings back no clip of the texts.
TEST_F(QtSurfaceImageTest, SurfaceClipAfterClippedTexts) {
    surface->SelectFont(Font(kBoxFace, -100));
    surface->SetTextAlign(kTextLeft | kTextBaseline);
    surface->TextOutClipped({0, 100}, Rect(0, 200, 50, 100), "A");  // left half of x 0..100
    surface->SaveState();
    surface->IntersectClip(Rect(0, 400, 400, 250));  // the top part only
    surface->FillRect(Rect(0, 400, 400, 0), MakeRgb(0, 0, 0));
    surface->RestoreState();
    surface->TextOut({200, 100}, "A");
    Finish();
    EXPECT_TRUE(IsDark(image, 25, 250));
    EXPECT_FALSE(IsDark(image, 75, 250));
    EXPECT_TRUE(IsDark(image, 300, 100));   // the fill above y 250
    EXPECT_FALSE(IsDark(image, 150, 200));  // none below it
    EXPECT_TRUE(IsDark(image, 250, 250));   // the last text, unclipped
}

TEST_F(QtSurfaceImageTest, ClipRegionAndStateRestore) {
    surface->SaveState();
    surface->IntersectClip(Rect(0, 400, 200, 0));
    EXPECT_EQ(surface->GetClipBox(), Rect(0, 400, 200, 0));
    surface->FillRect(Rect(0, 400, 400, 0), MakeRgb(0, 0, 0));
    surface->RestoreState();
    surface->FillRect(Rect(300, 100, 310, 90), MakeRgb(0, 0, 0));  // unclipped again
    Finish();
    EXPECT_TRUE(IsDark(image, 100, 200));
    EXPECT_TRUE(IsLight(image, 250, 200));
    EXPECT_TRUE(IsDark(image, 305, 305));
}

// A window repainting a damaged part: the clip box ends at it, in the
// mapping's orientation, and a rectangle wholly outside it is not visible,
// while a clip the drawing sets still narrows it.
TEST_F(QtSurfaceImageTest, DeviceAreaEndsTheClipBox) {
    surface->LimitToDeviceArea(QRect(0, 300, 400, 50));  // device rows 300 to 349
    EXPECT_EQ(surface->GetClipBox(), Rect(0, 100, 400, 50));
    EXPECT_TRUE(surface->RectVisible(Rect(10, 80, 20, 60)));
    EXPECT_FALSE(surface->RectVisible(Rect(10, 300, 20, 200)));  // far above the area
    surface->SaveState();
    surface->IntersectClip(Rect(0, 400, 200, 0));
    EXPECT_EQ(surface->GetClipBox(), Rect(0, 100, 200, 50));
    surface->RestoreState();
    surface->SetMapping(QtSurface::DeviceMapping(image));
    EXPECT_EQ(surface->GetClipBox(), Rect(0, 300, 400, 350));
}

TEST_F(QtSurfaceImageTest, RectanglePolygonAndInversion) {
    surface->SelectBrush({BrushStyle::Null, 0});
    surface->Rectangle(Rect(10, 390, 110, 290));  // outline only
    surface->SelectBrush({BrushStyle::Solid, MakeRgb(255, 0, 0)});
    Point triangle[] = {{200, 100}, {300, 100}, {250, 200}};
    surface->Polygon(triangle);
    surface->InvertRect(Rect(300, 390, 350, 340));
    surface->InvertRect(Rect(320, 390, 350, 340));  // inverted twice: white again
    Finish();
    EXPECT_TRUE(IsDark(image, 10, 50));   // the left edge's own pixel column
    EXPECT_TRUE(IsDark(image, 109, 50));  // the right edge inside the rectangle
    EXPECT_TRUE(IsLight(image, 111, 50));
    EXPECT_TRUE(IsLight(image, 60, 60));
    QColor inside = image.pixelColor(250, 280);
    EXPECT_GT(inside.red(), 200);
    EXPECT_LT(inside.green(), 60);
    EXPECT_TRUE(IsDark(image, 310, 30));
    EXPECT_TRUE(IsLight(image, 330, 30));
}

TEST_F(QtSurfaceImageTest, OpaqueBackgroundFillsTheTextCell) {
    surface->SelectFont(Font(kBoxFace, -100));
    surface->SetTextAlign(kTextLeft | kTextBaseline);
    surface->SetBkMode(BackgroundMode::Opaque);
    surface->SetBkColor(MakeRgb(0, 0, 255));
    surface->TextOut({100, 100}, " ");  // nothing drawn but the cell, 80 up and 20 down
    Finish();
    EXPECT_EQ(image.pixelColor(150, 230).blue(), 255);
    EXPECT_LT(image.pixelColor(150, 230).red(), 30);
    EXPECT_EQ(image.pixelColor(150, 310).blue(), 255);
    EXPECT_TRUE(IsLight(image, 150, 325));
}

// An SVG writes the music symbols as outlines and keeps no clip of its own:
// a symbol cut by its clip (a staff segment at a bar's end, a stem's
// pieces) or by the surface's clip is cut in the file.
TEST(QtSurface, SvgSymbolOutlinesAreCutToTheirClip) {
    EnsureGuiApplication();
    std::string error;
    ASSERT_TRUE(RegisterSymbolFont(SourceDir() / "resources", &error)) << error;
    struct Case {
        const char* what;
        bool surfaceClip;
    };
    for (const Case& c : {Case{"text clip", false}, Case{"surface clip", true}}) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QSvgGenerator generator;
        generator.setOutputDevice(&buffer);
        generator.setSize(QSize(400, 400));
        generator.setViewBox(QRect(0, 0, 400, 400));
        generator.setResolution(254);
        {
            QPainter painter(&generator);
            QtSurface surface(painter, QtSurface::MetricMapping(generator, 1.0, {0, 400}), true);
            surface.SelectFont(Font("VantraSymbols", -200));  // a staff segment 200 wide and high
            surface.SetTextAlign(kTextLeft | kTextBaseline);
            const Rect leftHalf(50, 400, 150, 0);
            if (c.surfaceClip) {
                surface.IntersectClip(leftHalf);
                surface.TextOut({50, 100}, "$");
            } else {
                surface.TextOutClipped({50, 100}, leftHalf, "$");
            }
        }
        QSvgRenderer renderer(bytes);
        ASSERT_TRUE(renderer.isValid()) << c.what;
        QImage drawn(400, 400, QImage::Format_RGB32);
        drawn.fill(Qt::white);
        {
            QPainter p(&drawn);
            renderer.render(&p);
        }
        auto darkIn = [&drawn](int x) {
            int dark = 0;
            for (int y = 0; y < 400; ++y) dark += IsDark(drawn, x, y);
            return dark;
        };
        EXPECT_GT(darkIn(100), 0) << c.what << ": the staff's lines inside the clip";
        EXPECT_EQ(darkIn(200), 0) << c.what << ": nothing of them past it";
    }
}

TEST(QtSurface, SymbolFaceHeightIsTwoAndAHalfEmsAtEveryZoom) {
    EnsureGuiApplication();
    std::string error;
    ASSERT_TRUE(RegisterSymbolFont(SourceDir() / "resources", &error)) << error;
    QImage image(50, 50, QImage::Format_RGB32);
    for (double zoom : {0.25, 0.6, 1.0, 3.7}) {
        QPainter painter(&image);
        QtSurface surface(painter, QtSurface::MetricMapping(image, zoom), false);
        for (int height : {-37, -56, -70, -181, -1003}) {
            surface.SelectFont(Font("VantraSymbols", height));
            TextMetrics m = surface.GetTextMetrics();
            // A negative height is the em; the symbol face's cell is 2.5 ems,
            // so the staff (8 g) is the em.
            EXPECT_NEAR(m.height, -2.5 * height, 1.0) << zoom << " " << height;
            EXPECT_NEAR(m.internalLeading, -1.5 * height, 1.0) << zoom << " " << height;
            // The space is the layout unit: g = text height / 20.
            EXPECT_NEAR(surface.GetTextExtent(" ").cx, m.height / 20.0, 0.5) << zoom << " " << height;
        }
    }
}

TEST(QtSurface, TextFacesResolveToTheMetricCompatibleFonts) {
    EnsureGuiApplication();
    EXPECT_EQ(QtSurface::FamilyFor("Arial"), "Liberation Sans");
    EXPECT_EQ(QtSurface::FamilyFor("Times New Roman"), "Liberation Serif");
    QImage image(50, 50, QImage::Format_RGB32);
    QPainter painter(&image);
    QtSurface surface(painter, QtSurface::MetricMapping(image), false);
    surface.SelectFont(Font("Arial", -200));
    Size plain = surface.GetTextExtent("Heading");
    LogFont bold = Font("Arial", -200);
    bold.weight = 700;
    surface.SelectFont(bold);
    EXPECT_GT(surface.GetTextExtent("Heading").cx, plain.cx);
    EXPECT_GT(plain.cx, 0);
    EXPECT_GE(plain.cy, 200);  // a text face has internal leading above the em
}

// Draws a hairline along logical y = 100 and a box glyph on a page of
// 400 x 400 units in the metric mode.
void DrawSample(QPainter& painter, const SurfaceMapping& mapping, bool printing) {
    QtSurface surface(painter, mapping, printing);
    surface.MoveTo({50, -100});
    surface.LineTo({350, -100});
    surface.SelectFont(Font(kBoxFace, -100));
    surface.SetTextAlign(kTextLeft | kTextBaseline);
    surface.SetBkMode(BackgroundMode::Transparent);
    surface.TextOut({100, -300}, "A");
}

class QtSurfaceFileTest : public QtSurfaceImageTest {};

TEST_F(QtSurfaceFileTest, WritesPngPdfAndSvg) {
    Finish();
    fs::path png = TempFile("page.png"), pdf = TempFile("page.pdf"), svg = TempFile("page.svg");

    QImage page(400, 400, QImage::Format_RGB32);
    page.setDotsPerMeterX(10000);
    page.setDotsPerMeterY(10000);
    page.fill(Qt::white);
    {
        QPainter p(&page);
        DrawSample(p, QtSurface::MetricMapping(page), true);
    }
    ASSERT_TRUE(page.save(QString::fromStdString(png.string()), "PNG"));
    QImage reread(QString::fromStdString(png.string()));
    ASSERT_FALSE(reread.isNull());
    EXPECT_TRUE(IsDark(reread, 200, 100));
    EXPECT_TRUE(IsDark(reread, 150, 250));

    {
        QPdfWriter writer(QString::fromStdString(pdf.string()));
        writer.setResolution(254);
        QPainter p(&writer);
        DrawSample(p, QtSurface::MetricMapping(writer), true);
    }
    std::string pdfBytes = ReadAll(pdf);
    EXPECT_EQ(pdfBytes.substr(0, 5), "%PDF-");
    EXPECT_NE(pdfBytes.find("%%EOF"), std::string::npos);
    EXPECT_NE(pdfBytes.find("/Font"), std::string::npos);  // the text stays text

    {
        QSvgGenerator generator;
        generator.setFileName(QString::fromStdString(svg.string()));
        generator.setSize(QSize(400, 400));
        generator.setViewBox(QRect(0, 0, 400, 400));
        generator.setResolution(254);
        QPainter p(&generator);
        DrawSample(p, QtSurface::MetricMapping(generator), true);
    }
    QSvgRenderer renderer(QString::fromStdString(svg.string()));
    ASSERT_TRUE(renderer.isValid());
    QImage fromSvg(400, 400, QImage::Format_RGB32);
    fromSvg.fill(Qt::white);
    {
        QPainter p(&fromSvg);
        renderer.render(&p);
    }
    EXPECT_LT(qGray(fromSvg.pixel(200, 100)), 160);  // the hairline, as the SVG renders it
    EXPECT_TRUE(IsLight(fromSvg, 200, 120));
    EXPECT_TRUE(IsDark(fromSvg, 150, 250));

    fs::remove(png);
    fs::remove(pdf);
    fs::remove(svg);
}

}  // namespace
}  // namespace vantra
