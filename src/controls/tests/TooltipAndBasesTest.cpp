/*
 * Tests, under gtest with a live Qt event loop, how SuperTooltip shows, hides and routes help for
 * tips on controls, and how the resizable bases treat keys, help topics and stored placement. Each
 * test builds a real widget tree and shows it, and most wait for the window to be active or
 * exposed before sending events, because focus and tips depend on visible windows. A tip is
 * brought either by an Enter event once the set delay has passed or directly by ShowTip. Its frame
 * is then read through ShownTip, which is null whenever no tip is up. The help link and F1 both
 * report through helpRequested, which a QSignalSpy records.
 */
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "controls/ResizableBases.h"
#include "controls/SuperTooltip.h"
#include "controls/logic/HelpTopics.h"
#include "platform/qt/tests/EventWaits.h"

namespace vantra {
namespace {

// A 20 ms delay lets the Enter event bring the tip within the wait. The text's first line becomes
// the title and the rest becomes the body.
TEST(SuperTooltipTest, RestingOnAControlShowsItsTipAndTheLinkAsksForHelp) {
    QWidget page;
    auto* edit = new QLineEdit(&page);
    new QVBoxLayout(&page);
    page.layout()->addWidget(edit);
    page.show();
    SuperTooltip tooltip(&page);
    tooltip.Setup(20, SuperTipStyle::Rich);
    ASSERT_TRUE(tooltip.AddControlTooltip(edit, 1663, "Title Display\nShows the title as printed"));
    QSignalSpy help(&tooltip, &SuperTooltip::helpRequested);

    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(edit, &enter);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tooltip.ShownTip() != nullptr; }, testing::kPatienceMs));
    SuperTipFrame* tip = tooltip.ShownTip();
    ASSERT_NE(tip->TitleLabel(), nullptr);
    EXPECT_TRUE(tip->TitleLabel()->text().contains("Title Display"));
    EXPECT_EQ(tip->BodyLabel()->text(), "Shows the title as printed");
    // Emitting the footer's linkActivated signal directly drives the help path without a mouse.
    // The spy then holds the control id and the topic that HelpTopics::ContextId derives from it,
    // and the tip has closed.
    emit tip->FooterLabel()->linkActivated("F1");
    ASSERT_EQ(help.count(), 1);
    EXPECT_EQ(help[0][0].toInt(), 1663);
    EXPECT_EQ(help[0][1].toUInt(), HelpTopics::ContextId(1663));
    EXPECT_EQ(tooltip.ShownTip(), nullptr);

    // F1 while a tip shows asks for the same help; the owner may reword a tip.
    tooltip.SetBeforeShow([](int id, std::string& body) { body += " (" + std::to_string(id) + ")"; });
    // ShowTip runs the hook set just above, so the body gains " (1663)" from the control id.
    tooltip.ShowTip(edit);
    ASSERT_NE(tooltip.ShownTip(), nullptr);
    EXPECT_EQ(tooltip.ShownTip()->BodyLabel()->text(), "Shows the title as printed (1663)");
    // HitTestTool takes a point in the page's coordinates, here the edit's centre, and returns the
    // control under it.
    EXPECT_EQ(tooltip.HitTestTool(edit->geometry().center()), edit);
    QTest::keyClick(edit, Qt::Key_F1);
    EXPECT_EQ(help.count(), 2);
}

// A sheet's fields lie one under the other and a field's tip covers the next
// field: a user who clicks the next field through the tip types there (the
// tip closes), while a press on the help link leaves the tip open.
TEST(SuperTooltipTest, AClickOnATipReachesTheFieldItCovers) {
    QDialog page;  // a modal sheet, as the property sheets are
    page.setWindowModality(Qt::ApplicationModal);
    auto* layout = new QVBoxLayout(&page);
    auto* title = new QLineEdit(&page);
    auto* composer = new QLineEdit(&page);
    layout->addWidget(title);
    layout->addWidget(composer);
    layout->addStretch();
    page.resize(300, 200);
    page.show();
    page.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page, testing::kPatienceMs));
    SuperTooltip tooltip(&page);
    tooltip.Setup(500, SuperTipStyle::Rich);
    ASSERT_TRUE(tooltip.AddControlTooltip(title, 1663, "Title\nEnter the name of the tune"));
    title->setFocus();

    tooltip.ShowTip(title);
    SuperTipFrame* tip = tooltip.ShownTip();
    ASSERT_NE(tip, nullptr);
    ASSERT_NE(tip->FooterLabel(), nullptr);
    // A press on the footer must leave the tip open; the release follows so that no button stays
    // held for the later click.
    QTest::mousePress(tip->FooterLabel(), Qt::LeftButton, Qt::NoModifier, tip->FooterLabel()->rect().center());
    EXPECT_EQ(tooltip.ShownTip(), tip) << "a press on the help link closed the tip";
    QTest::mouseRelease(tip->FooterLabel(), Qt::LeftButton, Qt::NoModifier, tip->FooterLabel()->rect().center());
    // The tip is shown again after the press and release, so the click-through step starts from an
    // open tip whatever the release did.
    tooltip.ShowTip(title);
    tip = tooltip.ShownTip();
    ASSERT_NE(tip, nullptr);

    // Intersecting the tip's geometry with the composer's global rectangle finds a part of the tip
    // that lies over the next field; without such overlap the click could not reach that field.
    const QRect covered = tip->geometry() & QRect(composer->mapToGlobal(QPoint(0, 0)), composer->size());
    ASSERT_FALSE(covered.isEmpty()) << "the tip does not cover the next field";
    const QPoint onTip = tip->mapFromGlobal(covered.center());
    // The chosen point must miss the footer, since a press there keeps the tip open rather than
    // passing the click on.
    ASSERT_FALSE(tip->FooterLabel()->rect().contains(tip->FooterLabel()->mapFrom(tip, onTip)));
    // Clicked through its window, where a modal sheet blocks windows not its own.
    QTest::mouseClick(tip->windowHandle(), Qt::LeftButton, Qt::NoModifier, onTip);
    EXPECT_EQ(tooltip.ShownTip(), nullptr);
    EXPECT_TRUE(composer->hasFocus());
    // Typing into whatever has focus shows that the click moved focus to the composer field while
    // the title stayed empty.
    QTest::keyClicks(QApplication::focusWidget(), "Mauchline");
    EXPECT_EQ(composer->text(), "Mauchline");
    EXPECT_TRUE(title->text().isEmpty());
}

// The list of a combo box lies under the box, where its tip would show:
// while the list is open no tip shows over it. The tip makes no list; the
// list the box makes as it first opens is the box's all the same: resting
// on it, closed, brings the box's tip.
TEST(SuperTooltipTest, NoTipShowsOverAnOpenList) {
    QDialog page;
    auto* combo = new QComboBox(&page);
    combo->addItems({QStringLiteral("Highland bagpipe"), QStringLiteral("Pipe band snare drum")});
    new QVBoxLayout(&page);
    page.layout()->addWidget(combo);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page, testing::kPatienceMs));
    SuperTooltip tooltip(&page);
    tooltip.Setup(20, SuperTipStyle::Rich);
    ASSERT_TRUE(tooltip.AddControlTooltip(combo, 1789, "Sound Sample\nSpecify the sound sample"));
    // Looking for an item view right after AddControlTooltip checks that registering the tip did
    // not build the combo's popup list.
    EXPECT_EQ(combo->findChild<QAbstractItemView*>(), nullptr) << "the tip made the list";
    combo->showPopup();
    ASSERT_TRUE(QTest::qWaitFor([&] { return combo->view()->isVisible(); }, testing::kPatienceMs));
    tooltip.ShowTip(combo);
    EXPECT_EQ(tooltip.ShownTip(), nullptr);
    // Resting on the list does not bring it either.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(combo->view(), &enter);
    // Waiting 60 ms outlasts the 20 ms delay, so a tip that the Enter could bring has had time to
    // appear.
    testing::WaitAtLeast(60);  // past the tip's delay
    EXPECT_EQ(tooltip.ShownTip(), nullptr);
    combo->hidePopup();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !combo->view()->isVisible(); }, testing::kPatienceMs));
    tooltip.ShowTip(combo);
    EXPECT_NE(tooltip.ShownTip(), nullptr) << "the closed box has its tip again";
    tooltip.HideTip();
    // The same Enter event is sent again; with the list closed it now brings the combo's tip,
    // because the list belongs to the box.
    QApplication::sendEvent(combo->view(), &enter);
    EXPECT_TRUE(QTest::qWaitFor([&] { return tooltip.ShownTip() != nullptr; }, testing::kPatienceMs))
        << "the list made after the tip is not the box's";
    tooltip.HideTip();
}

// AddControlTooltip returns false when the style is None, when the delay is 0, or when the body is
// empty, and accepts an editable combo box. Under Plain the frame has no title label and its body
// keeps only the text after the newline.
TEST(SuperTooltipTest, StyleAndDelayDecideWhetherTipsExist) {
    QWidget page;
    auto* edit = new QLineEdit(&page);
    auto* combo = new QComboBox(&page);
    combo->setEditable(true);
    SuperTooltip tooltip(&page);
    tooltip.Setup(500, SuperTipStyle::None);
    EXPECT_FALSE(tooltip.AddControlTooltip(edit, 1, "Tip"));
    tooltip.Setup(0, SuperTipStyle::Rich);
    EXPECT_FALSE(tooltip.AddControlTooltip(edit, 1, "Tip")) << "delay 0 turns tips off";
    tooltip.Setup(500, SuperTipStyle::Rich);
    EXPECT_FALSE(tooltip.AddControlTooltip(edit, 1, "")) << "an empty body adds nothing";
    EXPECT_TRUE(tooltip.AddControlTooltip(combo, 2, "Title\nBody"));

    tooltip.Setup(500, SuperTipStyle::Plain);
    ASSERT_TRUE(tooltip.AddControlTooltip(edit, 1, "Title\nBody only"));
    tooltip.ShowTip(edit);
    ASSERT_NE(tooltip.ShownTip(), nullptr);
    EXPECT_EQ(tooltip.ShownTip()->TitleLabel(), nullptr);
    EXPECT_EQ(tooltip.ShownTip()->BodyLabel()->text(), "Body only");
    tooltip.HideTip();
}

// Return and Escape go to the edit inside the panel, and the host dialog stays visible afterwards.
// The grab then checks that the colour source's colour fills the panel, sampled at pixel (1, 1).
TEST(ResizableBasesTest, PanelsIgnoreEnterAndEscape) {
    QDialog host;
    auto* panel = new ResizableDialog(&host);
    auto* edit = new QLineEdit(panel);
    new QVBoxLayout(panel);
    panel->layout()->addWidget(edit);
    panel->SetColourSource([] { return QColor(200, 220, 240); });
    host.show();
    host.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host, testing::kPatienceMs));
    edit->setFocus();
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) QTest::keyClick(edit, key);
    EXPECT_TRUE(host.isVisible());
    const QImage image = panel->grab().toImage();
    EXPECT_EQ(QColor(image.pixel(1, 1)), QColor(200, 220, 240));
}

// Each case pairs a page help id and a control id with the topic that F1 must report. With 800 the
// topic is the control's context id, with 808 it is that id plus 22, and 459 with 1635 expects a
// fixed topic.
TEST(ResizableBasesTest, PageHelpFollowsThePagesHelpId) {
    struct Case {
        int pageHelpId;
        int controlId;
        quint32 topic;
    } const cases[] = {
        {808, 1200, HelpTopics::ContextId(1200) + 22},
        {800, 1200, HelpTopics::ContextId(1200)},
        {459, 1635, 0x8325072B},
    };
    for (const Case& c : cases) {
        // A fresh page for each case is shown and made active before F1 so that focus can land in
        // its edit.
        ResizablePage page(c.pageHelpId);
        auto* edit = new QLineEdit(&page);
        page.AddControl(edit, c.controlId);
        page.show();
        page.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&page, testing::kPatienceMs));
        edit->setFocus();
        QSignalSpy help(&page, &ResizablePage::helpRequested);
        QTest::keyClick(edit, Qt::Key_F1);
        ASSERT_EQ(help.count(), 1) << c.pageHelpId;
        EXPECT_EQ(help[0][0].toUInt(), c.topic) << c.pageHelpId;
    }
}

// RestorePlacement refuses a string of four numbers and accepts one of six. The third and fourth
// give the far corner, so 100,120,500,420 yields width 400 and height 300. StorePlacement writes
// the same six fields back.
TEST(ResizableBasesTest, SheetsOpenWhereTheLastOneClosed) {
    QWidget sheet;
    EXPECT_FALSE(ResizableState::RestorePlacement(sheet, "10,20,30,40"));
    ASSERT_TRUE(ResizableState::RestorePlacement(sheet, "100,120,500,420,1,0"));
    EXPECT_EQ(sheet.geometry(), QRect(100, 120, 400, 300));
    EXPECT_EQ(ResizableState::StorePlacement(sheet), "100,120,500,420,1,0");
}

}  // namespace
}  // namespace vantra
