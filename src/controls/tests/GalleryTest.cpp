// Lays every control out in one window and writes its picture, so that the
// controls can be looked at together (artefacts/controls-gallery.png in the
// build folder).
#include <gtest/gtest.h>

#include <filesystem>

#include <QApplication>
#include <QImage>

#include "controls-gallery/ControlsGallery.h"
#include "controls/ListBoxEx.h"
#include "controls/PreviewControl.h"

namespace vantra {
namespace {

TEST(GalleryTest, EveryControlInOneWindow) {
    ControlsGallery window;
    window.show();
    window.list->BeginEdit(2, 1);
    QApplication::processEvents();

    const QImage image = window.grab().toImage();
    ASSERT_FALSE(image.isNull());
    const std::filesystem::path folder = VANTRA_ARTEFACT_DIR;
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(image.save(QString::fromStdString((folder / "controls-gallery.png").string())));
    // The bar preview drew music: dark pixels inside its band.
    const QImage bar = window.barPreview->grab().toImage();
    int dark = 0;
    for (int y = 0; y < bar.height(); ++y) {
        for (int x = 0; x < bar.width(); ++x) dark += qGray(bar.pixel(x, y)) < 160 ? 1 : 0;
    }
    EXPECT_GT(dark, 100);
}

}  // namespace
}  // namespace vantra
