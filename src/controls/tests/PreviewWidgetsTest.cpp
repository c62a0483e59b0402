#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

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

// A staff of one bar in red (the symbol font's colour): a high G gracenote
// and four quavers, the beat notes among them marked by the drawing as in
// the window (blue there).
struct RedBar {
    CStaff staff;
    CBar* bar = nullptr;
    std::vector<CNote*> notes;

    RedBar() {
        staff.m_fonts[CStaff::kFontStaff].logFont.faceName = "VantraSymbols";
        staff.m_fonts[CStaff::kFontStaff].logFont.height = -20;
        staff.m_fonts[CStaff::kFontStaff].colour = 0x0000FF;
        staff.m_lineSpace = 250;
        auto made = std::make_unique<CBar>();
        made->m_flags = CBar::kBarLineSingle;
        made->m_capacity = 64;
        bar = made.get();
        staff.AddBar(std::move(made));
        for (int pitch : {9, 3, 5, 4, 6}) {
            auto note = std::make_unique<CNote>();
            note->m_pitch = static_cast<uint8_t>(pitch);
            note->m_duration = pitch == 9 ? CNote::kGraceDuration : 8;
            notes.push_back(note.get());
            bar->AddNote(std::move(note));
        }
    }

    // The preview of the bar, the note at edited (an index of notes, -1
    // none) being the one a note sheet edits.
    QImage Preview(int edited) {
        PreviewControl preview(1635);
        preview.resize(440, 120);
        preview.SetPreviewFonts(&staff.m_fonts[CStaff::kFontStaff], nullptr, nullptr);
        preview.SetPreviewExtent(600, 250);
        preview.SetPreviewLineHeight(250, false);
        preview.AttachPreviewObjects(nullptr, &staff, bar, 0);
        preview.SetEditedNote(edited >= 0 ? notes[static_cast<size_t>(edited)] : nullptr);
        const QImage image = preview.grab().toImage();
        preview.AttachPreviewObjects(nullptr, nullptr, nullptr, 0);
        return image;
    }
};

// The pixels where two pictures differ; for each the first picture's and
// the second's colour.
struct Changed {
    int count = 0;
    int lighter = 0;  // of them, lighter in the second
    int left = 1 << 20, right = -1;
};

Changed Compare(const QImage& a, const QImage& b) {
    Changed changed;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            if (p == q) continue;
            ++changed.count;
            if (qRed(q) + qGreen(q) + qBlue(q) > qRed(p) + qGreen(p) + qBlue(p)) ++changed.lighter;
            changed.left = std::min(changed.left, x);
            changed.right = std::max(changed.right, x);
        }
    }
    return changed;
}

// A note or bar sheet's preview draws the bar's notes in the staff's colour,
// the beat notes too, and only the note a note sheet edits pale (lighter,
// and nowhere else), unless it has a colour of its own.
TEST(PreviewControlTest, ABarPreviewDrawsItsNotesInTheStaffsColourAndTheEditedOnePale) {
    RedBar staffBar;
    const QImage unmarked = staffBar.Preview(-1);
    int red = 0;
    for (int y = 0; y < unmarked.height(); ++y) {
        for (int x = 0; x < unmarked.width(); ++x) red += QColor(unmarked.pixel(x, y)) == QColor(255, 0, 0);
    }
    EXPECT_GT(red, 100) << "the notes and lines in the staff's colour";
    // The pale shade of the red (255, 204, 204): the edited note's colour,
    // found on no other note (the red's smoothed edges come near it at a
    // few pixels only).
    const auto paleRed = [](const QImage& image) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c(image.pixel(x, y));
                count += c.red() == 255 && std::abs(c.green() - 204) <= 4 && std::abs(c.blue() - 204) <= 4;
            }
        }
        return count;
    };
    EXPECT_LT(paleRed(staffBar.Preview(-1)), 8) << "no note pale";
    EXPECT_GT(paleRed(staffBar.Preview(3)), 20) << "the edited note pale";
    std::vector<Changed> edits;
    for (int edited : {1, 3}) {
        const Changed changed = Compare(staffBar.Preview(-1), staffBar.Preview(edited));
        EXPECT_GT(changed.count, 20) << edited;
        EXPECT_EQ(changed.lighter, changed.count) << edited;
        edits.push_back(changed);
    }
    EXPECT_LT(edits[0].right, edits[1].left) << "each edited note pale where it stands, and only there";
    staffBar.notes[3]->SetNoteColour(0xFF0000);
    EXPECT_EQ(Compare(staffBar.Preview(-1), staffBar.Preview(3)).count, 0) << "a note's own colour shows";
}

// The title preview places the title, tune type and composer as the page
// does: clear of each other where their alignments would put them on top
// of each other or a long title would run into the composer. The title is
// drawn red and the composer blue, so each one's pixels can be told apart.
TEST(PreviewControlTest, TheTitlesTextsStandClearOfEachOther) {
    struct Case {
        const char* name;
        std::string title;
        int titleAlignment;
        int composerAlignment;
    } const cases[] = {
        {"both in the top centre", "The Practice Chanter", 1, 1},
        {"a long title beside the composer", "The Pipes and Drums of the Royal Burgh of Dunfermline at Practice", 1, 2},
    };
    for (const Case& c : cases) {
        FontSpec title = Font(c.titleAlignment);
        title.logFont.faceName = "Liberation Serif";
        title.logFont.height = -28;
        title.colour = 0x0000FF;
        FontSpec category = Font(0);
        category.colour = 0x00FF00;
        FontSpec composer = Font(c.composerAlignment);
        composer.logFont.height = -20;
        composer.colour = 0xFF0000;
        PreviewControl preview(1663);
        preview.resize(440, 110);
        preview.SetPreviewFonts(&title, &category, &composer);
        preview.SetPreviewExtent(2100, 2970);
        preview.SetPreviewMargins(150, 150, 150, 150);
        preview.SetPreviewLineHeight(300, false);
        preview.SetPreviewMode(true, false);
        const std::string separator(HeadingSections::kSeparator);
        preview.SetCaption(QString::fromStdString(c.title + separator + separator + "William Ross, Pipe Major"), true);
        const QImage image = preview.grab().toImage();
        QRect red;
        QRect blue;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor colour(image.pixel(x, y));
                if (colour.red() > 150 && colour.green() < 100 && colour.blue() < 100) red |= QRect(x, y, 1, 1);
                if (colour.blue() > 150 && colour.red() < 100 && colour.green() < 100) blue |= QRect(x, y, 1, 1);
            }
        }
        ASSERT_FALSE(red.isEmpty()) << c.name;
        ASSERT_FALSE(blue.isEmpty()) << c.name;
        EXPECT_FALSE(red.intersects(blue)) << c.name << ": title " << red.x() << "," << red.y() << " " << red.width()
                                           << "x" << red.height() << ", composer " << blue.x() << "," << blue.y()
                                           << " " << blue.width() << "x" << blue.height();
    }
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
