// The PDF surface keeps what it is given and draws it together later: these
// tests draw on a cairo image instead of a PDF and look at the pixels, so
// that a page keeps what covers what, and what a clip cuts.
#include "CairoPdfSurface.h"

#include <cairo.h>

#include <algorithm>
#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <QGuiApplication>

#include "platform/SurfaceMapping.h"
#include "platform/qt/NumericLocale.h"
#include "platform/qt/SymbolFont.h"

namespace vantra {
namespace {

constexpr int kWidth = 200;
constexpr int kHeight = 160;

void EnsureApplication() {
    if (QCoreApplication::instance()) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "vantra_render_pdf_tests";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    (void)app;
    KeepCNumbers();
    std::string error;
    ASSERT_TRUE(RegisterSymbolFont(std::filesystem::path(VANTRA_SOURCE_DIR) / "resources", &error)) << error;
}

// A white image drawn on through the surface (device units are pixels).
class Page {
public:
    explicit Page(const std::function<void(Surface&)>& draw) {
        m_image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
        cairo_t* cairo = cairo_create(m_image);
        cairo_set_source_rgb(cairo, 1, 1, 1);
        cairo_paint(cairo);
        {
            CairoPdfSurface surface(cairo, SurfaceMapping::Device(96, 96), kWidth, kHeight);
            surface.SetBkMode(BackgroundMode::Transparent);
            draw(surface);
        }
        cairo_destroy(cairo);
        cairo_surface_flush(m_image);
    }
    ~Page() { cairo_surface_destroy(m_image); }

    // Pixels in the box darker than mid grey.
    int DarkIn(int left, int top, int right, int bottom) const {
        const unsigned char* data = cairo_image_surface_get_data(m_image);
        const int stride = cairo_image_surface_get_stride(m_image);
        int dark = 0;
        for (int y = top; y < bottom; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(data + y * stride);
            for (int x = left; x < right; ++x) dark += (row[x] & 0xFF) < 128 ? 1 : 0;
        }
        return dark;
    }
    int Dark() const { return DarkIn(0, 0, kWidth, kHeight); }
    // The smallest box holding every dark pixel (empty when none).
    Rect Ink() const {
        Rect ink{kWidth, kHeight, 0, 0};
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                if (DarkIn(x, y, x + 1, y + 1) == 0) continue;
                ink.left = std::min(ink.left, x);
                ink.top = std::min(ink.top, y);
                ink.right = std::max(ink.right, x + 1);
                ink.bottom = std::max(ink.bottom, y + 1);
            }
        }
        return ink;
    }

private:
    cairo_surface_t* m_image;
};

LogFont Font(const char* face, int height) {
    LogFont font;
    font.faceName = face;
    font.height = -height;
    font.weight = 700;
    return font;
}

const Rect kWhole{0, 0, kWidth, kHeight};

// What is drawn later in another colour covers what was drawn before, and
// the other way round: keeping one colour's drawing to draw it together
// must not change which lies on top.
TEST(CairoPdfSurface, LaterDrawingInAnotherColourStaysOnTop) {
    EnsureApplication();
    const auto text = [](Surface& s) {
        s.SelectFont(Font("Liberation Serif", 60));
        s.TextOut({10, 10}, "HHH");
    };
    const auto line = [](Surface& s) {
        s.SelectPen({PenStyle::Solid, 4, MakeRgb(0, 0, 0)});
        s.MoveTo({0, 60});
        s.LineTo({kWidth, 60});
    };
    const auto white = [](Surface& s) { s.FillRect(kWhole, MakeRgb(255, 255, 255)); };
    EXPECT_GT(Page(text).Dark(), 500);
    EXPECT_EQ(Page([&](Surface& s) {
                  text(s);
                  line(s);
                  white(s);
              }).Dark(),
              0);
    EXPECT_GT(Page([&](Surface& s) {
                  white(s);
                  text(s);
              }).Dark(),
              500);
    // Black, white, black again: the second black is seen, the first not.
    const Page layered([&](Surface& s) {
        text(s);
        s.FillRect({0, 0, kWidth, 45}, MakeRgb(255, 255, 255));
        line(s);
    });
    EXPECT_EQ(layered.DarkIn(0, 0, kWidth, 45), 0);
    EXPECT_GT(layered.DarkIn(0, 57, kWidth, 63), 2 * kWidth);
}

// A music symbol under a clip is cut to it: left of the clip's edge it is
// drawn, right of it nothing; one wholly outside the clip leaves nothing,
// one wholly inside is drawn whole.
TEST(CairoPdfSurface, SymbolsUnderAClipAreCutToIt) {
    EnsureApplication();
    const auto heads = [](Surface& s, const Rect& clip) {
        s.SelectFont(Font("Vantra Symbols", 50));
        const std::string head = "B";  // a black note head
        const TextPiece run[] = {{{20, 0}, head}, {{120, 0}, head}};
        s.TextRun(run, &clip);
    };
    const Page whole([&](Surface& s) { heads(s, kWhole); });
    const int left = whole.DarkIn(0, 0, 100, kHeight), right = whole.DarkIn(100, 0, kWidth, kHeight);
    ASSERT_GT(left, 50);
    ASSERT_GT(right, 50);

    const Page leftOnly([&](Surface& s) { heads(s, {0, 0, 100, kHeight}); });
    EXPECT_EQ(leftOnly.DarkIn(0, 0, 100, kHeight), left);
    EXPECT_EQ(leftOnly.DarkIn(100, 0, kWidth, kHeight), 0);

    // The clip's edge through the first head: only the part left of it.
    constexpr int edge = 30;
    const Page cut([&](Surface& s) { heads(s, {0, 0, edge, kHeight}); });
    EXPECT_GT(cut.Dark(), 0);
    EXPECT_LT(cut.Dark(), left);
    EXPECT_EQ(cut.DarkIn(edge + 1, 0, kWidth, kHeight), 0);
}

// A page of many symbols under clips of their own keeps each symbol under
// its own clip however many clips the page has gathered: each clip, cut
// through the middle of two heads one over the other, is used once for the
// upper head (the clips in one order) and again for the lower one (in the
// other); both heads keep their left halves and lose their right ones.
TEST(CairoPdfSurface, ManySymbolsEachKeepTheirOwnClip) {
    EnsureApplication();
    const auto font = [](Surface& s) { s.SelectFont(Font("Vantra Symbols", 20)); };
    const Rect ink = Page([&](Surface& s) {
                         font(s);
                         s.TextOutClipped({0, 0}, kWhole, "B");
                     }).Ink();
    const int inkWidth = ink.right - ink.left, inkHeight = ink.bottom - ink.top;
    ASSERT_GT(inkWidth, 4);
    ASSERT_GT(inkHeight, 4);
    const int cellWidth = inkWidth + 3, cellHeight = 2 * (inkHeight + 2);
    const int columns = kWidth / cellWidth, rows = kHeight / cellHeight;
    const int count = columns * rows;
    ASSERT_GE(count, 60);
    const auto cell = [&](int i) { return Point{(i % columns) * cellWidth, (i / columns) * cellHeight}; };
    const int half = inkWidth / 2;
    // The upper (lower) head of cell i with its ink's top left corner at
    // the cell's top left (halfway down), under the cell's clip.
    const auto draw = [&](Surface& s, int i, bool lower) {
        const Point at = cell(i);
        const Rect clip{at.x, at.y, at.x + half, at.y + cellHeight};
        s.TextOutClipped({at.x - ink.left, at.y + (lower ? cellHeight / 2 : 0) - ink.top}, clip, "B");
    };
    const Page page([&](Surface& s) {
        font(s);
        for (int i = 0; i < count; ++i) draw(s, i, false);
        for (int i = count - 1; i >= 0; --i) draw(s, i, true);
    });
    for (int i = 0; i < count; ++i) {
        const Point at = cell(i);
        for (const int top : {at.y, at.y + cellHeight / 2}) {
            EXPECT_GT(page.DarkIn(at.x, top, at.x + half, top + cellHeight / 2), 0) << "cell " << i << " at " << top;
            EXPECT_EQ(page.DarkIn(at.x + half + 1, top, at.x + cellWidth, top + cellHeight / 2), 0)
                << "cell " << i << " at " << top;
        }
    }
}

}  // namespace
}  // namespace vantra
