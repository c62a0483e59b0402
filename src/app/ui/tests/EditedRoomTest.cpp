// An edit measures again only the staffs it changed for the room kept over
// them (ending brackets, gracenotes and texts reaching up to the staff above
// or a title): typing and deleting notes in the tunes of the shared corpora
// that carry endings leaves every staff and title with the room a fit of
// the whole score gives them.
#include <gtest/gtest.h>

#include <QTest>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/ui/ChildFrame.h"
#include "app/ui/DocumentArea.h"
#include "app/ui/MainFrame.h"
#include "app/ui/SplashWnd.h"
#include "app/ui/tests/AppTestSupport.h"
#include "score/document/CVantraDoc.h"
#include "score/model/CBar.h"
#include "score/model/CStaff.h"
#include "view/CVantraView.h"
#include "view/ui/ScoreViewWidget.h"

namespace vantra {
namespace {

using testing::AppHarness;
using testing::Key;
using testing::Settle;

// What the fits of the room for marks set, staff by staff.
struct Room {
    int roomAbove;
    int textClearance;
    float lineSpace;
    bool operator==(const Room&) const = default;
};

std::vector<Room> Rooms(const CVantraDoc& doc) {
    std::vector<Room> rooms;
    for (const auto& staff : doc.m_staffs) rooms.push_back({staff->m_roomAbove, staff->m_textClearance, staff->m_lineSpace});
    return rooms;
}

std::string Describe(const std::vector<Room>& rooms) {
    std::string text;
    for (const Room& r : rooms) {
        text += "(" + std::to_string(r.roomAbove) + " " + std::to_string(r.textClearance) + " " +
                std::to_string(r.lineSpace) + ") ";
    }
    return text;
}

bool HasEndings(const std::filesystem::path& tune) {
    std::ifstream in(tune, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return text.find("'1") != std::string::npos || text.find("'2") != std::string::npos;
}

void ClickInBar(ScoreViewWidget& view, const CBar& bar) {
    const Rect box = view.View().LogicalToDevice(bar.m_rect).Normalized();
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint((box.left + box.right) / 2, (box.top + box.bottom) / 2));
    Settle();
}

TEST(EditedRoom, EditsLeaveEveryStaffTheRoomAWholeFitGives) {
    std::vector<std::filesystem::path> tunes;
    for (const auto& tune : testing::CorpusBwwTunes()) {
        if (HasEndings(tune)) tunes.push_back(tune);
    }
    if (tunes.empty()) GTEST_SKIP() << "the shared corpora are not beside the checkout";
    AppHarness h;
    ASSERT_TRUE(h.Start({}));
    h.App().Frame()->resize(1100, 800);
    h.App().Frame()->show();
    SplashWnd::HideSplashScreen();
    int edits = 0;
    for (const auto& tune : tunes) {
        SCOPED_TRACE(tune.filename().string());
        h.App().OpenDocumentFile(tune.string());
        Settle();
        ChildFrame* frame = h.App().Frame()->Documents()->ActiveFrame();
        ASSERT_NE(frame, nullptr);
        ScoreViewWidget* view = frame->ScoreView();
        ASSERT_NE(view, nullptr);
        CVantraDoc& doc = view->View().GetDocument();
        std::vector<const CStaff*> music = testing::MusicStaffs(doc);
        // The first line, one in the middle and the last: an edit under a
        // title, between two lines with endings and at the end.
        std::vector<const CStaff*> edited;
        if (!music.empty()) edited = {music.front(), music[music.size() / 2], music.back()};
        for (const CStaff* staff : edited) {
            if (staff->GetFirstBar() == nullptr) continue;
            view->viewport()->repaint();
            Settle();
            ClickInBar(*view, *staff->GetFirstBar());
            for (Qt::Key key : {Qt::Key_A, Qt::Key_Backspace, Qt::Key_Backspace}) {
                Key(view->viewport(), key);
                const std::vector<Room> afterEdit = Rooms(doc);
                view->View().OnUpdate();
                const std::vector<Room> whole = Rooms(doc);
                EXPECT_EQ(afterEdit, whole) << "after the edit: " << Describe(afterEdit)
                                            << "\na whole fit: " << Describe(whole);
                ++edits;
            }
        }
        doc.SetModifiedFlag(false);
        frame->close();
        Settle();
    }
    EXPECT_GT(edits, 0);
}

}  // namespace
}  // namespace vantra
