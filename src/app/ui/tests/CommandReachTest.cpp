// Every command the program names anywhere reaches a handler: the ids it
// declares, every entry of the keyboard map it ships with, and every item of
// its menus, toolbars and the score's context menu, walked as they are
// built. A command that is declared, bound to a key or shown in a menu but
// carried out by nothing fails here, with the place that names it.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include "app/ui/AppCommands.h"
#include "app/ui/ChildFrame.h"
#include "app/ui/CommandRouter.h"
#include "app/ui/DocumentArea.h"
#include "app/ui/MainFrame.h"
#include "app/ui/tests/AppTestSupport.h"
#include "input/CommandIds.h"
#include "input/CommandText.h"
#include "input/KeyBindingTable.h"
#include "input/KeyboardMapFile.h"
#include "input/ShortcutLookup.h"
#include "score/document/CVantraDoc.h"
#include "score/model/CBar.h"
#include "score/model/CStaff.h"
#include "view/ui/ScoreViewWidget.h"

namespace vantra {
namespace {

using testing::AppHarness;

const std::filesystem::path kSource(VANTRA_SOURCE_DIR);

// The commands the program does not carry out on Linux, each named in the
// README's list of what the program does not do here.
const std::map<int, std::string> kLeftOut = {
    {57610, "the embedded object's Update (no OLE server on Linux)"},
};

// Each id with the first place found naming it.
class Named {
public:
    void Add(int id, const std::string& where) { m_ids.emplace(id, where); }
    const std::map<int, std::string>& Ids() const { return m_ids; }

private:
    std::map<int, std::string> m_ids;
};

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The constants of AppCommands.h, read from the header itself: a command
// added there is checked without being listed again.
void AddAppCommandConstants(Named& named) {
    const std::string header = ReadText(kSource / "src/app/ui/AppCommands.h");
    ASSERT_FALSE(header.empty());
    const std::regex constant(R"(inline constexpr int (k\w+) = (0x[0-9A-Fa-f]+|\d+);)");
    int found = 0;
    for (std::sregex_iterator it(header.begin(), header.end(), constant), end; it != end; ++it, ++found) {
        named.Add(std::stoi((*it)[2], nullptr, 0), "AppCommands.h " + (*it)[1].str());
    }
    EXPECT_GT(found, 50) << "the header's constants were not found";
}

// The id each binding of the map runs through the command routing, as its
// key delivers it; a user command by its number.
void AddKeyMapEntries(Named& named) {
    KeyBindingTable table;
    ASSERT_EQ(LoadKeyboardMap(table, kSource / "resources/default-keymap.txt"), std::nullopt);
    for (int i = 0; i < table.Count(); ++i) {
        const KeyBinding& binding = table.Binding(i);
        const std::string where = "key map " + binding.name;
        if (const std::optional<uint32_t> id = ParseCommandId(binding.command)) {
            named.Add(static_cast<int>(DeliveredCommandId(*id)), where);
        } else if (i >= table.FirstUserDefined() && table.FirstUserDefined() != KeyBindingTable::kNone) {
            named.Add(static_cast<int>(KeyBindingTable::kFirstUserCommandId) + i - table.FirstUserDefined(), where);
        }
    }
}

void AddMenu(Named& named, const QMenu& menu, const QString& where) {
    for (QAction* action : menu.actions()) {
        const QString text = where + " > " + action->text().section('\t', 0, 0).remove('&');
        if (action->menu() != nullptr) AddMenu(named, *action->menu(), text);
        bool number = false;
        const int id = action->data().toInt(&number);
        if (number && id != 0) named.Add(id, text.toStdString());
    }
}

void AddToolbars(Named& named, const MainFrame& frame) {
    for (QToolBar* bar : frame.findChildren<QToolBar*>()) {
        const QString where = "toolbar " + bar->windowTitle();
        for (QAction* action : bar->actions()) {
            bool number = false;
            const int id = action->data().toInt(&number);
            if (number && id != 0) named.Add(id, (where + " " + action->iconText()).toStdString());
        }
        for (QToolButton* button : bar->findChildren<QToolButton*>()) {
            if (button->menu() != nullptr) AddMenu(named, *button->menu(), where + " " + button->text());
        }
    }
}

// The ids no target handles with a score window active nor with a
// collection window active.
std::map<int, std::string> Unhandled(VantraApp& app, const Named& named, ChildFrame* score, ChildFrame* collection) {
    std::map<int, std::string> dead;
    for (const auto& [id, where] : named.Ids()) {
        bool handled = false;
        for (ChildFrame* frame : {score, collection}) {
            app.Frame()->ActivateDocumentFrame(frame);
            handled = handled || app.Router().Handles(id);
        }
        if (!handled && kLeftOut.count(id) == 0) dead.emplace(id, where);
    }
    return dead;
}

std::string Listed(const std::map<int, std::string>& ids) {
    std::string text;
    for (const auto& [id, where] : ids) text += "\n  " + std::to_string(id) + " (" + where + ")";
    return text;
}

TEST(CommandReachTest, EveryCommandNamedAnywhereReachesAHandler) {
    AppHarness h;
    ASSERT_TRUE(h.Start({}));
    ScoreViewWidget* view = testing::NewScoreWithStaff(h);
    ASSERT_NE(view, nullptr);
    ChildFrame* score = h.App().Frame()->ActiveDocumentFrame();
    const CStaff* staff = view->View().GetDocument().m_staffs.GetTail();
    ASSERT_NE(staff, nullptr);
    ASSERT_NE(h.App().NewDocument(DocumentKind::Collection), nullptr);
    ChildFrame* collection = h.App().Frame()->ActiveDocumentFrame();
    ASSERT_NE(collection, score);

    Named named;
    for (const CommandInfo& info : AllCommands()) named.Add(static_cast<int>(info.id), std::string("CommandIds ") + info.name);
    ASSERT_NO_FATAL_FAILURE(AddAppCommandConstants(named));
    ASSERT_NO_FATAL_FAILURE(AddKeyMapEntries(named));
    MainFrame* frame = h.App().Frame();
    for (QAction* top : frame->menuBar()->actions()) {
        if (top->menu() != nullptr) AddMenu(named, *top->menu(), "menu " + top->text().remove('&'));
    }
    AddMenu(named, *frame->TabMenu(), "tab menu");
    std::unique_ptr<QMenu> toolbarMenu(static_cast<QMainWindow*>(frame)->createPopupMenu());
    AddMenu(named, *toolbarMenu, "toolbar menu");
    AddToolbars(named, *frame);
    frame->ActivateDocumentFrame(score);
    const Rect bar = view->View().LogicalToDevice(staff->GetFirstBar()->m_rect).Normalized();
    const QPoint inBar((bar.left + bar.right) / 2, (bar.top + bar.bottom) / 2);
    ASSERT_TRUE(testing::LookAtContextMenu(*view, inBar, [&](QMenu& menu) { AddMenu(named, menu, "context menu"); }));

    EXPECT_GT(named.Ids().size(), 300u);
    const std::map<int, std::string> dead = Unhandled(h.App(), named, score, collection);
    EXPECT_TRUE(dead.empty()) << dead.size() << " commands are named but handled by nothing:" << Listed(dead);
}

// What the program leaves out says so where a user looks first.
TEST(CommandReachTest, TheReadmeNamesEveryCommandLeftOut) {
    const std::string readme = ReadText(kSource / "README.md");
    ASSERT_FALSE(readme.empty());
    for (const auto& [id, what] : kLeftOut) {
        EXPECT_NE(readme.find(std::to_string(id)), std::string::npos) << id << ": " << what;
    }
}

}  // namespace
}  // namespace vantra
