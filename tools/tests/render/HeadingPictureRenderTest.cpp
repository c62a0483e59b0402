// A page header with a picture, rendered by vantra3-render to PNG, PDF and
// SVG: the picture is on the page; one that cannot be read is named on
// stderr and the page is still written.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <QColor>
#include <QImage>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "score/archive/ScoreClasses.h"
#include "score/document/CVantraDoc.h"

namespace {

namespace fs = std::filesystem;

const fs::path kFixtures = fs::path(VANTRA_SOURCE_DIR) / "tools" / "tests" / "render";
// Joins the parts of a header text; both tests put the picture before it and the rest after it.
const std::string kSep = "\xC2\xB8";

// Reads the whole file as bytes; a file that cannot be opened reads as an empty string, so a
// missing stderr file gives no message rather than an error.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class HeadingPictureRender : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at once out of each other's folders, and
        // remove_all clears what an earlier run left behind.
        m_dir = fs::temp_directory_path() / ("vantra-heading-picture-" + std::to_string(::getpid()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        // A solid blue 40 x 20 picture, the only pure blue on a page that BluePixels counts.
        QImage logo(40, 20, QImage::Format_RGB32);
        logo.fill(QColor(0, 0, 255));
        ASSERT_TRUE(logo.save(QString::fromStdString((m_dir / "logo.png").string())));
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // The march fixture with header, saved beside the pictures.
    fs::path Score(const std::string& header) {
        vantra::RegisterScoreClasses();
        vantra::CVantraDoc doc;
        EXPECT_TRUE(doc.OnOpenDocument(kFixtures / "pipe-march-2-4.vt3")) << doc.LastError();
        doc.m_headerText = header;
        const fs::path path = m_dir / "march.vt3";
        EXPECT_TRUE(doc.OnSaveDocument(path)) << doc.LastError();
        return path;
    }

    int Render(const fs::path& in, const fs::path& out, std::string& err) {
        // exec makes the shell's exit status the renderer's own; stdout is dropped and stderr is
        // kept in a file so the warnings can be checked.
        const std::string command = "exec '" + std::string(VANTRA_RENDER_BIN) + "' '" + in.string() + "' '" +
                                    out.string() + "' >/dev/null 2>'" + (m_dir / "stderr").string() + "'";
        const int status = std::system(command.c_str());
        err = ReadAll(m_dir / "stderr");
        // A renderer ended by a signal gives -1, which no test accepts as success.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    static int BluePixels(const QImage& page) {
        int count = 0;
        for (int y = 0; y < page.height(); ++y) {
            for (int x = 0; x < page.width(); ++x) {
                const QColor c = page.pixelColor(x, y);
                // Loose bounds so that edge pixels blended by scaling still count while black,
                // white and grey, whose channels are equal, never do.
                if (c.blue() > 200 && c.red() < 40 && c.green() < 40) ++count;
            }
        }
        return count;
    }

    fs::path m_dir;
};

TEST_F(HeadingPictureRender, PicturesOfTheHeaderArePrintedOnEveryKindOfPage) {
    // The header asks for the 40 x 20 logo at 80 x 40.
    const fs::path score = Score("<bmp srcfile=logo.png width=80 height=40>" + kSep + "Centre");
    std::string err;
    ASSERT_EQ(Render(score, m_dir / "page.png", err), 0) << err;
    EXPECT_EQ(err.find("warning"), std::string::npos) << err;
    // The renderer names each page of page.png by number, so the first page is page-1.png.
    const QImage page(QString::fromStdString((m_dir / "page-1.png").string()));
    ASSERT_FALSE(page.isNull());
    // 80 x 40 pixels at the 96 dots an inch of a page at 100 %, near the top left.
    const int blue = BluePixels(page);
    // 80 x 40 is 3200 pixels, so the count must lie between 2560 and 3840.
    EXPECT_GT(blue, 80 * 40 * 8 / 10) << blue;
    EXPECT_LT(blue, 80 * 40 * 12 / 10) << blue;
    // Everything from a quarter of the way down must hold no blue, so the picture sits only near
    // the top.
    EXPECT_EQ(BluePixels(page.copy(0, page.height() / 4, page.width(), page.height())), 0);

    ASSERT_EQ(Render(score, m_dir / "page.pdf", err), 0) << err;
    EXPECT_NE(ReadAll(m_dir / "page.pdf").find("/Subtype /Image"), std::string::npos);
    ASSERT_EQ(Render(score, m_dir / "page.svg", err), 0) << err;
    EXPECT_NE(ReadAll(m_dir / "page-1.svg").find("<image"), std::string::npos);
}

TEST_F(HeadingPictureRender, APictureThatCannotBeReadIsNamedAndTheRestIsDrawn) {
    // A file that exists but cannot be read as an image, unlike gone.png, which does not exist.
    std::ofstream(m_dir / "broken.png", std::ios::binary) << "\x89PNG\r\n\x1a\n broken";
    const fs::path score = Score("<bmp src=broken.png>" + kSep + "<bmp src=logo.png><bmp src=gone.png>");
    std::string err;
    ASSERT_EQ(Render(score, m_dir / "page.png", err), 0) << err;
    EXPECT_NE(err.find("warning: " + score.string() + ": page header: broken.png is damaged"), std::string::npos) << err;
    EXPECT_NE(err.find("page header: gone.png cannot be found"), std::string::npos) << err;
    const QImage page(QString::fromStdString((m_dir / "page-1.png").string()));
    ASSERT_FALSE(page.isNull());
    // With no size given, at least 80 % of the logo's own 40 x 20 pixels, 640, must still be
    // drawn.
    EXPECT_GT(BluePixels(page), 40 * 20 * 8 / 10);
}

}  // namespace
