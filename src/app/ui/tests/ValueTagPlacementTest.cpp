// The tag a value key shows beside the caret ("Crotchets off: semiquavers
// next") stands clear of the music around it: it never covers a note head,
// a stem or a gracenote drawn near the caret, on a pipe staff or a drum
// staff, however high or low the notes beside the caret stand.
#include <gtest/gtest.h>

#include <QLabel>
#include <QString>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "app/ui/AppCommands.h"
#include "app/ui/CommandRouter.h"
#include "app/ui/tests/AppTestSupport.h"
#include "engraving/RecordedPage.h"
#include "platform/qt/MeasuredRecording.h"
#include "score/document/CVantraDoc.h"
#include "score/model/CStaff.h"
#include "view/CVantraView.h"
#include "view/ui/ScoreViewWidget.h"

namespace vantra {
namespace {

using testing::AppHarness;
using testing::Settle;
using testing::TypeKeys;

// A drawn box of the recording in the window's pixels.
Rect OnScreen(const CVantraView& view, const corpus::InkBox& ink) {
    const Rect logical(static_cast<int>(std::floor(ink.left)), static_cast<int>(std::ceil(ink.top)),
                       static_cast<int>(std::ceil(ink.right)), static_cast<int>(std::floor(ink.bottom)));
    return view.LogicalToDevice(logical).Normalized();
}

bool IsNoteInk(corpus::GlyphKind kind) {
    using corpus::GlyphKind;
    return kind == GlyphKind::Head || kind == GlyphKind::Stem || kind == GlyphKind::GraceHead ||
           kind == GlyphKind::GraceStem;
}

// The heads, stems and gracenotes the window draws now, in its pixels, with
// what each is.
struct DrawnInk {
    Rect box;
    std::string what;
};

std::vector<DrawnInk> NoteInkShown(ScoreViewWidget& view) {
    std::vector<DrawnInk> ink;
    testing::LookAtShownDrawing(view, [&](MeasuredRecording& screen) {
        const corpus::RecordedPage page(screen);
        for (const corpus::Glyph& glyph : page.Glyphs()) {
            if (IsNoteInk(glyph.kind)) ink.push_back({OnScreen(view.View(), glyph.ink), corpus::GlyphName(glyph)});
        }
    });
    return ink;
}

bool Overlaps(const Rect& a, const Rect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Keys put the caret before a note (Left from it), then the value key in
// force is pressed again: the tag says the value is off, its longest text.
TEST(ValueTagPlacementTest, TheTagBesideTheCaretCoversNoNoteNearIt) {
    struct Case {
        const char* name;
        bool drums;        // the taps typed into a drum staff under the pipes
        const char* keys;  // ending with the caret where the tag shows
    } const cases[] = {
        {"before a note on the top line", false, "Ctrl+8 A F B Left Left Ctrl+8"},
        {"before high A", false, "Ctrl+8 A Shift+A B Left Left Ctrl+8"},
        {"before high G, after high A", false, "Ctrl+8 Shift+A Shift+G Left Ctrl+8"},
        {"before a low G led by a high G gracenote", false, "Ctrl+8 A Ctrl+G Shift+G G B Left Left Left Ctrl+8"},
        {"on a drum staff, before a tap", true, "Ctrl+8 R L R Left Left Ctrl+8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppHarness h;
        ASSERT_TRUE(h.Start({}));
        ScoreViewWidget* view = testing::NewScoreWithStaff(h);
        ASSERT_NE(view, nullptr);
        QWidget* keys = view->viewport();
        if (c.drums) {
            TypeKeys(keys, "A B C D Home");
            ASSERT_TRUE(h.App().Router().Action(appcmd::kInsertDrumStaffs) != nullptr);
            h.App().Router().Action(appcmd::kInsertDrumStaffs)->trigger();
            Settle();
            view->setFocus();
            ASSERT_TRUE(view->View().CurrentStaff() != nullptr && view->View().CurrentStaff()->IsDrumStaff());
        }
        TypeKeys(keys, c.keys);
        view->viewport()->repaint();
        Settle();
        const QLabel* tag = view->EntryValueTag();
        ASSERT_TRUE(tag != nullptr && tag->isVisible());
        EXPECT_TRUE(tag->text().endsWith("next")) << tag->text().toStdString();
        const Rect shown(tag->x(), tag->y(), tag->x() + tag->width(), tag->y() + tag->height());
        // The caret's rectangle reaches to its bar's end; the caret is the
        // thin line at its left.
        Rect caret = view->View().CaretRectDevice().Normalized();
        caret.right = caret.left + CVantraView::kCaretWidth;
        ASSERT_GT(caret.Height(), 0);

        const std::vector<DrawnInk> ink = NoteInkShown(*view);
        ASSERT_FALSE(ink.empty());
        int near = 0;
        for (const DrawnInk& drawn : ink) {
            EXPECT_FALSE(Overlaps(drawn.box, shown))
                << "the tag (" << shown.left << "," << shown.top << " to " << shown.right << "," << shown.bottom
                << ") covers a " << drawn.what << " (" << drawn.box.left << "," << drawn.box.top << " to "
                << drawn.box.right << "," << drawn.box.bottom << ")";
            Rect around = shown;
            around.InflateRect(shown.Width(), shown.Height());
            near += Overlaps(drawn.box, around) ? 1 : 0;
        }
        EXPECT_GT(near, 0) << "the case puts notes beside the tag";
        // Still beside the caret, where the eyes are, and in the window.
        EXPECT_TRUE(std::abs(shown.left - caret.right) <= 12 || std::abs(caret.left - shown.right) <= 12);
        EXPECT_LE(std::abs(shown.top - caret.top), caret.Height() + tag->height());
        EXPECT_TRUE(keys->rect().contains(QRect(tag->pos(), tag->size())));
    }
}

}  // namespace
}  // namespace vantra
