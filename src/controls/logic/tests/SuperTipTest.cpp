/*
 * Tests the tooltip text built for controls. SuperTipMarkup splits a control's text into a title
 * before the first newline and a body, attaches a help id, and Build renders them as rich markup,
 * plain text or nothing, depending on the style. The file also checks how HelpTopics remaps a
 * control's topic per property page, and DialogPlacement's six-number parse and format.
 */
#include <gtest/gtest.h>

#include "controls/logic/DialogPlacement.h"
#include "controls/logic/HelpTopics.h"
#include "controls/logic/SuperTip.h"

namespace vantra {
namespace {

TEST(SuperTipTest, RichTipHasTitleRulesBodyAndHelpLink) {
    const SuperTipInfo info = SuperTipMarkup::ForControl(
        1635, "Bar Display\nThis window displays the effects of changes made within this property dialog");
    EXPECT_EQ(info.title, "Bar Display");
    EXPECT_EQ(info.helpId, 0x83250663u);
    EXPECT_EQ(SuperTipMarkup::Build(info, SuperTipStyle::Rich),
              "<table width=205px><tr><td width=20px><ilst index=1></td><td align=\"center\"><h4>Bar Display</h4>"
              "</td></tr></table><hr color=#C3C3C3><br>"
              "This window displays the effects of changes made within this property dialog"
              "<br><hr color=#A2A2AB><table><tr><td width=20px><ilst index=0></td><td><b>"
              "<a msg=\"F1\">Click here for more help.</a></b></td></tr></table>");
}

TEST(SuperTipTest, TitleSplitAndBodyLines) {
    // A title is split off only when text follows the newline; it is then trimmed of spaces, while
    // a text ending in its only newline stays whole as the body.
    struct Case {
        const char* text;
        const char* title;
        const char* body;
    } const cases[] = {
        {"No title here", "", "No title here"},
        {"One line\n", "", "One line\n"},
        {"  Title  \nBody", "Title", "Body"},
    };
    for (const Case& c : cases) {
        const auto [title, body] = SuperTipMarkup::SplitTitle(c.text);
        EXPECT_EQ(title, c.title) << c.text;
        EXPECT_EQ(body, c.body) << c.text;
    }
    // Each line is trimmed and the lines are joined with nothing between them, so empty lines and
    // the \r vanish: "  first  \n\n second \r\n" gives "firstsecond".
    EXPECT_EQ(SuperTipMarkup::BodyText("  first  \n\n second \r\n"), "firstsecond");
    const SuperTipInfo untitled = SuperTipMarkup::ForControl(7, "Just a body");
    const std::string markup = SuperTipMarkup::Build(untitled, SuperTipStyle::Rich);
    // Text without a newline gets no <h4> title, yet it still gets the help link.
    EXPECT_EQ(markup.find("<h4>"), std::string::npos);
    EXPECT_NE(markup.find("Click here for more help."), std::string::npos);
}

TEST(SuperTipTest, StyleDecidesWhatIsShown) {
    SuperTipInfo info = SuperTipMarkup::ForControl(7, "Title\nLine\rtwo");
    // Plain style drops the title, and the lone \r inside the body comes out as a space.
    EXPECT_EQ(SuperTipMarkup::Build(info, SuperTipStyle::Plain), "Line two");
    EXPECT_EQ(SuperTipMarkup::Build(info, SuperTipStyle::None), "");
    info.body.clear();
    // With no body, even rich style produces nothing, although the title is still set.
    EXPECT_EQ(SuperTipMarkup::Build(info, SuperTipStyle::Rich), "");
    EXPECT_EQ(SuperTipStyleFromSetting(0), SuperTipStyle::Rich);
    EXPECT_EQ(SuperTipStyleFromSetting(1), SuperTipStyle::Plain);
    // Setting 0 is rich, 1 is plain, and the other value tried, 7, turns the tips off.
    EXPECT_EQ(SuperTipStyleFromSetting(7), SuperTipStyle::None);
}

TEST(HelpTopicsTest, PagesMoveTheirControlsTopics) {
    struct Case {
        int page;
        int control;
        uint32_t topic;
    } const cases[] = {
        {808, 1200, HelpTopics::ContextId(1200) + 22},  // font size box of the title sheet
        {800, 1200, HelpTopics::ContextId(1200)},       // the same box in Preferences
        {812, 5, HelpTopics::ContextId(5) + 11},
        {801, 5, HelpTopics::ContextId(5) + 44},
        {821, 5, HelpTopics::ContextId(5) + 20},
        {459, 1635, 0x8325072B},                         // the note Variation page's preview
        {884, 1635, HelpTopics::ContextId(1635)},        // the bar Properties page's preview
        {885, 1635, 0x832506C0},
    };
    for (const Case& c : cases) {
        // TopicFor gets the page, the control's default context id and the control itself. Some
        // pages add an offset to the default, some keep it, and some give a fixed topic: control
        // 1200 gains 22 on page 808 and nothing on page 800.
        EXPECT_EQ(HelpTopics::TopicFor(c.page, HelpTopics::ContextId(c.control), c.control), c.topic) << c.page;
    }
}

TEST(DialogPlacementTest, SixNumbersOrNothing) {
    const auto placement = DialogPlacement::Parse("10,20,410,320,1,0");
    ASSERT_TRUE(placement);
    EXPECT_EQ(placement->normal, Rect(10, 20, 410, 320));
    // Format gives back the text that was parsed, so a stored placement round-trips.
    EXPECT_EQ(placement->Format(), "10,20,410,320,1,0");
    // Rejected: an empty string, too few numbers, non-numbers, and a right edge of 5 left of a
    // left edge of 10.
    for (const char* bad : {"", "10,20,410,320", "a,b,c,d,e,f", "10,20,5,320,1,0"}) {
        EXPECT_FALSE(DialogPlacement::Parse(bad)) << bad;
    }
}

}  // namespace
}  // namespace vantra
