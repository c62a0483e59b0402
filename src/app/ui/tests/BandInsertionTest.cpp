// Staffs and titles put in where the caret or the right click stands on a
// band line (the drums under the pipes): they go in above the band line,
// never between the pipes and their drums, and the status bar says so.
// The band stays a band: exported as MusicXML its drum part holds the drum
// notes, played it lasts as long as before, and Undo and Redo give back
// the bytes on either side of the step.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QTest>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/ui/AppCommands.h"
#include "app/ui/CommandRouter.h"
#include "app/ui/MainFrame.h"
#include "app/ui/SplashWnd.h"
#include "app/ui/tests/AppTestSupport.h"
#include "app/ui/tests/SavedBytesDifference.h"
#include "platform/ReadFile.h"
#include "score/document/CVantraDoc.h"
#include "score/model/CBar.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"
#include "score/model/PlayingOrder.h"
#include "view/CVantraView.h"
#include "view/ui/TransferMime.h"
#include "view/ui/ScoreViewWidget.h"

namespace vantra {
namespace {

namespace fs = std::filesystem;
using testing::AppHarness;
using testing::Key;
using testing::SavedBytesDifference;
using testing::Settle;
using testing::TypeKeys;

// What an export and a playback of the score show of it: the notes of each
// MusicXML part, pitched and unpitched, and how long it plays.
struct Heard {
    std::vector<std::string> parts;  // "<notes> on <clef>" per part with notes
    double seconds = 0.0;
    size_t stretches = 0;
};

class BandInsertionTest : public ::testing::Test {
protected:
    // The hornpipe of two lines, drum staffs put under its pipes with
    // Insert > Drum Staffs under the Pipes and taps typed into three bars of
    // the first drum line, its last among them.
    void SetUp() override {
        const fs::path tune = testing::WriteBwwTune(
            h.folder.Path() / "Band Hornpipe.bww", "Band Hornpipe",
            {"& sharpf sharpc 2_4 LAr_8 Bl_8 Cr_8 Dl_8 ! Er_8 Fl_8 HGr_8 HAl_8 ! "
             "LAr_8 Bl_8 Cr_8 Dl_8 ! Er_8 Fl_8 HGr_8 HAl_8 !t",
             "& sharpf sharpc HAr_8 HGl_8 Fr_8 El_8 ! Dr_8 Cl_8 Br_8 LAl_8 ! "
             "Br_8 Cl_8 Dr_8 El_8 ! LA_4 LA_4 !I"});
        ASSERT_TRUE(h.Start({tune.string()}));
        ASSERT_NE(testing::ShowActiveMainWindow(h), nullptr);
        view = testing::ActiveScoreView(h);
        ASSERT_NE(view, nullptr);
        h.App().Router().Action(appcmd::kInsertDrumStaffs)->trigger();
        Settle();
        ASSERT_EQ(Music().size(), 4u);
        for (const CBar* bar : {Drums(0).GetBarAt(1), Drums(0).GetBarAt(2), Drums(0).GetLastBar()}) {
            testing::ClickInBar(*view, *bar);
            TypeKeys(view->viewport(), "Ctrl+8 R L R L");
        }
        view->viewport()->repaint();
        Settle();
        ASSERT_TRUE(Whole());
    }

    CVantraDoc& Doc() { return view->View().GetDocument(); }
    std::vector<const CStaff*> Music() { return testing::MusicStaffs(Doc()); }
    std::vector<const CStaff*> All() {
        std::vector<const CStaff*> staffs;
        for (const auto& staff : Doc().m_staffs) staffs.push_back(staff.get());
        return staffs;
    }
    const CStaff& Pipes(size_t line) { return *Music()[2 * line]; }
    const CStaff& Drums(size_t line) { return *Music()[2 * line + 1]; }
    // Both band lines whole: the drums right under their pipes, played
    // with them.
    bool Whole() {
        for (const auto& staff : Doc().m_staffs) {
            if (!staff->IsDrumStaff()) continue;
            auto pos = Doc().m_staffs.Find(staff.get());
            Doc().m_staffs.GetPrev(pos);
            const CStaff* above = Doc().m_staffs.GetAt(pos);
            if (above == nullptr || !above->IsPipeStaff() || !above->IsContinuedByNext() ||
                !staff->ContinuesPartGroup() || staff->GetPartGroupHead() != above) {
                return false;
            }
        }
        return true;
    }
    std::string Bytes() { return Doc().SaveNativeBytes(SaveType::Current); }
    QString Status() { return h.App().Frame()->StatusPane(0)->text(); }

    // File > Export as MusicXML into a file of its own, read back; and the
    // score's playing order.
    Heard Hear(const std::string& name) {
        Heard heard;
        const fs::path xml = h.folder / (name + ".xml");
        h.dialogs.saveAnswers.push_back({xml.string(), 4});  // the file dialog's MusicXML type
        EXPECT_TRUE(h.App().ExecuteCommand(appcmd::kExport));
        Settle();
        pugi::xml_document tree;
        EXPECT_TRUE(tree.load_string(ReadWholeFile(xml).c_str())) << h.ui.LastText();
        for (const pugi::xpath_node& part : tree.select_nodes("//part")) {
            const size_t notes = part.node().select_nodes(".//note[not(rest)]").size();
            const std::string clef = part.node().select_node(".//clef/sign").node().text().as_string();
            if (notes > 0) heard.parts.push_back(std::to_string(notes) + " on " + clef);
        }
        const PlayingOrder order = PlayingOrder::Of(Doc().m_staffs);
        heard.seconds = order.Seconds();
        heard.stretches = order.stretches.size();
        return heard;
    }

    AppHarness h;
    ScoreViewWidget* view = nullptr;
};

// Each way of putting a staff or title in, pointed at the first band line's
// drum staff (the caret in its bar, or a right click there): the new staff
// heads the band line; the export keeps the drum part's taps unpitched in
// a part of its own and the band plays as long as without it; Undo gives
// back the bytes from before, Redo those from after. Before, the staff or
// title went between the pipes and the drums: the drums left the band,
// were exported as pitched notes in the pipes' part and played after the
// pipes' line.
TEST_F(BandInsertionTest, StaffsAndTitlesPointedAtTheDrumsGoInAboveTheBandLine) {
    const Heard band = Hear("band");
    ASSERT_EQ(band.parts.size(), 2u);
    EXPECT_EQ(band.parts[1], "12 on percussion") << "the taps in the drum part";
    const std::string before = Bytes();

    QWidget* keys = view->viewport();
    const auto caretInDrums = [&] { testing::ClickInBar(*view, *Drums(0).GetBarAt(2)); };
    const auto inDrums = [&] {
        view->viewport()->repaint();
        const Rect box = view->View().LogicalToDevice(Drums(0).GetBarAt(3)->m_rect).Normalized();
        return QPoint((box.left + box.right) / 2, (box.top + box.bottom) / 2);
    };
    const auto menu = [&](const char* item, bool sheet) {
        caretInDrums();
        if (sheet) testing::WhenNextDialogShows();  // the Staff or Title Properties sheet: OK
        return testing::ClickMenuItem(h.App().Frame()->menuBar(), "&Insert", item);
    };
    const auto context = [&](const char* item, bool sheet) {
        if (sheet) testing::WhenNextDialogShows();
        return testing::ChooseFromContextMenu(*view, inDrums(), {item});
    };
    // A staff copied with Ctrl and a click on its handle, pasted with the
    // caret on the first line's pipes: a paste goes under the caret's
    // staff, here onto the drums.
    const auto paste = [&](const CStaff& source) {
        view->viewport()->repaint();
        const Rect handle = view->View().LogicalToDevice(source.m_hotRect).Normalized();
        const QPoint at((handle.left + handle.right) / 2, (handle.top + handle.bottom) / 2);
        QTest::mouseMove(keys, at + QPoint(0, 40));
        QTest::mouseMove(keys, at);
        Settle();
        QTest::mouseClick(keys, Qt::LeftButton, Qt::ControlModifier, at);
        Settle();
        const QMimeData* offered = QApplication::clipboard()->mimeData();
        if (offered == nullptr || !offered->hasFormat(TransferMime::kStaff)) return false;
        testing::ClickInBar(*view, *Pipes(0).GetBarAt(2));
        Key(keys, Qt::Key_Escape);  // the caret stays, nothing selected
        Key(keys, Qt::Key_V, Qt::ControlModifier);
        return true;
    };
    const struct {
        const char* way;
        std::function<bool()> insert;
        bool title;
        bool music;  // the staff put in brings notes of its own
    } ways[] = {
        {"Insert > Title", [&] { return menu("&Title", true); }, true, false},
        {"Insert > Direct Staff", [&] { return menu("Direct St&aff", false); }, false, false},
        {"Insert > Staff", [&] { return menu("&Staff", true); }, false, false},
        {"right click, Insert Title", [&] { return context("Insert Title", true); }, true, false},
        {"right click, Direct Staff", [&] { return context("Direct Staff", false); }, false, false},
        {"right click, Insert Staff", [&] { return context("Insert Staff", true); }, false, false},
        {"the title pasted", [&] { return paste(*Doc().m_staffs.GetHead()); }, true, false},
        {"the second line's pipes pasted", [&] { return paste(Pipes(1)); }, false, true},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.way);
        const std::vector<const CStaff*> staffs = All();
        const CStaff* head = &Pipes(0);
        h.App().Frame()->StatusPane(0)->clear();
        ASSERT_TRUE(w.insert());
        Settle();
        const std::vector<const CStaff*> now = All();
        ASSERT_EQ(now.size(), staffs.size() + 1) << Status().toStdString();
        const auto at = std::find(now.begin(), now.end(), head);
        ASSERT_NE(at, now.begin());
        const CStaff* inserted = *(at - 1);
        EXPECT_EQ(std::find(staffs.begin(), staffs.end(), inserted), staffs.end()) << "the new staff heads the band";
        EXPECT_EQ(inserted->IsTitleStaff(), w.title);
        EXPECT_TRUE(Whole());
        EXPECT_TRUE(Status().contains("above the band line")) << Status().toStdString();
        const std::string after = Bytes();

        const Heard heard = Hear(w.way);
        EXPECT_EQ(heard.parts.back(), band.parts.back()) << "the drum part keeps its taps";
        if (!w.music) {
            EXPECT_EQ(heard.parts, band.parts) << "the pipes' part and the drum part keep their notes";
            EXPECT_DOUBLE_EQ(heard.seconds, band.seconds);
            EXPECT_EQ(heard.stretches, band.stretches);
        }

        view->setFocus();
        TypeKeys(keys, "Escape Ctrl+Z");
        EXPECT_EQ(All(), staffs);
        EXPECT_FALSE(Status().contains("above the band line")) << "Undo took the step and its word back";
        EXPECT_TRUE(Bytes() == before) << SavedBytesDifference(before, Bytes());
        TypeKeys(keys, "Ctrl+Y");
        EXPECT_TRUE(Bytes() == after) << SavedBytesDifference(after, Bytes());
        EXPECT_TRUE(Whole());
        TypeKeys(keys, "Ctrl+Z");
        ASSERT_TRUE(Bytes() == before) << SavedBytesDifference(before, Bytes());
    }
}

// Edit > Duplicate Staff on the pipes or the drums of a band line puts the
// copy under the whole band line, the band left whole; Undo gives back the
// bytes. Before, the pipes' copy went in between the pipes and the drums.
TEST_F(BandInsertionTest, ADuplicatedStaffOfABandLineGoesInUnderTheBandLine) {
    const std::string before = Bytes();
    for (size_t part = 0; part < 2; ++part) {
        SCOPED_TRACE(part == 0 ? "the pipes" : "the drums");
        const CStaff& source = part == 0 ? Pipes(0) : Drums(0);
        const CStaff* drums = &Drums(0);
        const CStaff* nextLine = &Pipes(1);
        testing::ClickInBar(*view, *source.GetBarAt(2));
        ASSERT_TRUE(h.App().ExecuteCommand(appcmd::kDuplicateStaff));
        Settle();
        const std::vector<const CStaff*> now = All();
        const auto at = std::find(now.begin(), now.end(), drums);
        ASSERT_TRUE(at != now.end() && at + 2 < now.end());
        EXPECT_EQ(*(at + 2), nextLine) << "the copy stands between the band lines";
        EXPECT_EQ((*(at + 1))->GetKind(), source.GetKind());
        EXPECT_EQ(*(at - 1), &Pipes(0));
        EXPECT_TRUE(drums->ContinuesPartGroup() && Pipes(0).IsContinuedByNext());
        view->setFocus();
        TypeKeys(view->viewport(), "Escape Ctrl+Z");
        ASSERT_TRUE(Bytes() == before) << SavedBytesDifference(before, Bytes());
    }
}


// Right from the last note of a band line goes on in the same part of the
// next line, as Right from the end of a single line goes on into the next
// line; from the band's last line it goes nowhere. Before, it went down to
// the head of the drum line under the pipes, where Insert > Direct Bar put
// a roll-in bar in mid-tune.
TEST_F(BandInsertionTest, RightFromABandLinesLastNoteGoesOnInTheSamePart) {
    QWidget* keys = view->viewport();
    const struct {
        const char* from;
        size_t line;
        bool drums;
    } cases[] = {{"the first line's pipes", 0, false}, {"the first line's drums", 0, true},
                 {"the last line's pipes", 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        const CStaff& staff = c.drums ? Drums(c.line) : Pipes(c.line);
        const CBar* last = staff.GetLastBar();
        const CNote* note = last->m_notes.GetTail();
        ASSERT_NE(note, nullptr);
        testing::ClickNoteHead(*view, *note);
        Key(keys, Qt::Key_Escape);
        ASSERT_EQ(view->View().CurrentNote(), note);
        Key(keys, Qt::Key_Right);
        if (c.line == 0) {
            const CStaff& next = c.drums ? Drums(1) : Pipes(1);
            EXPECT_EQ(view->View().CurrentStaff(), &next);
            ASSERT_NE(view->View().CurrentBar(), nullptr) << "a bar of the next line";
            EXPECT_EQ(view->View().CurrentBar()->GetStaff(), &next);
            continue;
        }
        EXPECT_EQ(view->View().CurrentStaff(), &staff) << "nowhere to go";
        EXPECT_EQ(view->View().CurrentBar(), last);
        EXPECT_EQ(view->View().CurrentNote(), note);
        // Insert > Direct Bar there puts a bar after the last one, no
        // roll-in at the drums' head.
        const CBar* drumsHead = Drums(1).GetFirstBar();
        const size_t bars = staff.m_bars.GetCount();
        ASSERT_TRUE(testing::ClickMenuItem(h.App().Frame()->menuBar(), "&Insert", "Direct Ba&r"));
        Settle();
        EXPECT_EQ(Drums(1).GetFirstBar(), drumsHead);
        ASSERT_EQ(staff.m_bars.GetCount(), bars + 1);
        EXPECT_EQ(staff.GetBarAt(static_cast<int>(bars) - 1), last) << "the new bar after the last";
        EXPECT_FALSE(Status().contains("roll-in")) << Status().toStdString();
        view->setFocus();
        TypeKeys(keys, "Escape Ctrl+Z");
    }
}

// A tap typed over a selected one that no longer fits its bar (a crotchet
// over a quaver of a full 2/4 bar) overfills the bar and says so, as every
// note that overfills a bar does. Before, the bar turned red in silence.
TEST_F(BandInsertionTest, ARetypedTapThatOverfillsItsBarSaysSo) {
    const CBar& bar = *Drums(0).GetBarAt(1);
    ASSERT_EQ(bar.m_notes.GetCount(), 4u);
    const CNote* second = bar.m_notes.GetAt(bar.m_notes.FindIndex(1));
    testing::ClickNoteHead(*view, *second);
    ASSERT_EQ(view->View().Selection().kind, CVantraView::kKindNotes);
    h.App().Frame()->StatusPane(0)->clear();
    TypeKeys(view->viewport(), "Ctrl+4 L");
    EXPECT_GT(bar.m_filledTicks, bar.m_capacity);
    EXPECT_TRUE(Status().contains("overfilled")) << Status().toStdString();
    // Undone, a tap of the same length typed over another fits and says
    // nothing.
    view->setFocus();
    TypeKeys(view->viewport(), "Escape Ctrl+Z Ctrl+8");
    ASSERT_EQ(bar.m_filledTicks, bar.m_capacity);
    testing::ClickNoteHead(*view, *bar.m_notes.GetAt(bar.m_notes.FindIndex(2)));
    ASSERT_EQ(view->View().Selection().kind, CVantraView::kKindNotes);
    h.App().Frame()->StatusPane(0)->clear();
    TypeKeys(view->viewport(), "L");
    EXPECT_EQ(bar.m_filledTicks, bar.m_capacity);
    EXPECT_FALSE(Status().contains("overfilled")) << Status().toStdString();
}

}  // namespace
}  // namespace vantra
