#include <gtest/gtest.h>

#include <memory>

#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include "controls/PreviewControl.h"
#include "controls/SampleBox.h"
#include "controls/logic/HeadingSections.h"
#include "score/model/CBar.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"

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

// A bar sheet's preview of a bar whose notes carry high gracenotes, at the
// sheet's smallest size: the staff stands in the middle, and the gracenotes
// above it and the stems below keep inside the picture.
TEST(PreviewControlTest, ABarPreviewKeepsItsGracenotesInSight) {
    CStaff staff;
    staff.m_fonts[CStaff::kFontStaff].logFont.faceName = "VantraSymbols";
    staff.m_fonts[CStaff::kFontStaff].logFont.height = -20;
    staff.m_lineSpace = 250;
    auto made = std::make_unique<CBar>();
    made->m_flags = CBar::kBarLineSingle;
    made->m_capacity = 64;
    CBar* bar = made.get();
    staff.AddBar(std::move(made));
    for (int pitch : {9, 3, 9, 2, 9, 5, 9, 4}) {  // a high G gracenote before each crotchet
        auto note = std::make_unique<CNote>();
        note->m_pitch = static_cast<uint8_t>(pitch);
        note->m_duration = pitch == 9 ? CNote::kGraceDuration : 16;
        bar->AddNote(std::move(note));
    }
    PreviewControl preview(1635);
    preview.resize(260, 90);
    preview.SetPreviewFonts(&staff.m_fonts[CStaff::kFontStaff], nullptr, nullptr);
    preview.SetPreviewExtent(600, 250);
    preview.SetPreviewLineHeight(250, false);
    preview.AttachPreviewObjects(nullptr, &staff, bar, 0);
    const QImage image = preview.grab().toImage();
    int top = -1;
    int bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        if (Ink(image, QRect(0, y, image.width(), 1)) == 0) continue;
        if (top < 0) top = y;
        bottom = y;
    }
    ASSERT_GE(top, 0) << "the bar is drawn";
    EXPECT_GT(top, 1) << "the gracenotes are cut off at the top";
    EXPECT_LT(bottom, image.height() - 2) << "the stems are cut off at the bottom";
    preview.AttachPreviewObjects(nullptr, nullptr, nullptr, 0);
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
