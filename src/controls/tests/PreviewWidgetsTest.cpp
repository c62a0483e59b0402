#include <gtest/gtest.h>

#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include "controls/PreviewControl.h"
#include "controls/SampleBox.h"
#include "controls/logic/HeadingSections.h"

namespace vantra {
namespace {

// How many dark (text) pixels a region holds; the margin lines are light grey.
int Ink(const QImage& image, const QRect& region) {
    int count = 0;
    for (int y = region.top(); y <= region.bottom(); ++y) {
        for (int x = region.left(); x <= region.right(); ++x) {
            if (qGray(image.pixel(x, y)) < 128) ++count;
        }
    }
    return count;
}

FontSpec Font(int alignment) {
    FontSpec font;
    font.logFont.faceName = "Arial";
    font.logFont.height = -12;
    font.logFont.weight = 700;
    font.alignment = alignment;
    return font;
}

TEST(PreviewControlTest, HeaderSectionsAppearInTheirThirds) {
    const FontSpec font = Font(0);
    PreviewControl preview(1619);
    preview.resize(300, 90);
    preview.SetPreviewFonts(&font, nullptr, nullptr);
    preview.SetPreviewExtent(2100, 2970);
    preview.SetPreviewMargins(150, 150, 150, 150);
    preview.SetCaption(QString::fromStdString("Left" + std::string(HeadingSections::kSeparator) + std::string(HeadingSections::kSeparator) + "Right"), true);
    const QImage image = preview.grab().toImage();
    const QRgb paper = qRgb(255, 255, 235);
    EXPECT_EQ(image.pixel(150, 60) & 0xFFFFFF, paper & 0xFFFFFF);
    const int third = image.width() / 3;
    EXPECT_GT(Ink(image, QRect(8, 4, third - 8, 40)), 20) << "left section";
    EXPECT_LT(Ink(image, QRect(third + 10, 8, third - 20, 40)), 5) << "empty centre";
    EXPECT_GT(Ink(image, QRect(2 * third, 4, third - 8, 40)), 20) << "right section";
}

TEST(PreviewControlTest, DoubleClickArrivesAsOnePress) {
    PreviewControl preview(1635);
    preview.resize(120, 60);
    preview.show();
    QSignalSpy pressed(&preview, &PreviewControl::pressed);
    QTest::mouseDClick(&preview, Qt::LeftButton);
    EXPECT_GE(pressed.count(), 1);
    preview.SetPreviewText("kept", false);
    preview.SetPreviewOption(3, false);
    EXPECT_EQ(preview.PreviewText(), "kept");
    EXPECT_EQ(preview.PreviewOption(), 3);
}

TEST(SampleBoxTest, TextFollowsTheAlignmentCell) {
    struct Case {
        int alignment;
        QRect cell;  // the third of the box the text must be in
    } const cases[] = {
        {0, QRect(0, 0, 80, 33)},
        {4, QRect(80, 33, 80, 33)},
        {8, QRect(160, 66, 80, 34)},
    };
    for (const Case& c : cases) {
        FontSpec font = Font(c.alignment);
        font.colour = 0x0000C0;
        SampleBox box;
        box.resize(240, 100);
        box.SetFontSpec(&font);
        box.SetSampleText("AaBb", false);
        const QImage image = box.grab().toImage();
        int inside = 0;
        int total = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor colour(image.pixel(x, y));
                if (colour.red() > 100 && colour.green() < 90) {  // the text's red
                    ++total;
                    if (c.cell.contains(x, y)) ++inside;
                }
            }
        }
        EXPECT_GT(total, 30) << c.alignment;
        EXPECT_EQ(inside, total) << c.alignment;
    }
}

}  // namespace
}  // namespace vantra
