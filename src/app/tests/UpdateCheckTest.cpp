#include <gtest/gtest.h>

#include "app/UpdateCheck.h"

namespace vantra {
namespace {

using Result = UpdateCheck::Result;

TEST(UpdateCheckTest, DecisionTable) {
    const struct {
        const char* what;
        std::optional<std::string> body;
        Result result;
    } cases[] = {
        {"newer build", "3|1|8|5|download.htm|<b>New</b>", Result::NewerRelease},
        {"same release", "3|1|8|4|download.htm|x", Result::UpToDate},
        {"older version, newer build", "3|0|9|0|d.htm|x", Result::UpToDate},
        {"newer version, older build", "4|0|8|4|d.htm|x", Result::NewerRelease},
        {"newer minor", "3|2|0|0|d.htm|x", Result::NewerRelease},
        {"older build", "3|1|8|3|d.htm|x", Result::UpToDate},
        {"blanks and a line end", " 3 | 1 | 9 | 0 |d.htm|text\r\n", Result::NewerRelease},
        {"nothing read", std::nullopt, Result::NoAccess},
        {"empty body", std::string(), Result::NoAccess},
        {"server error page", "<html><body>404 Not Found</body></html>", Result::NoAccess},
        {"too few fields", "3|1|8|5|d.htm", Result::NoAccess},
        {"a number missing", "3||8|5|d.htm|x", Result::NoAccess},
        {"not a number", "3|1|8b|5|d.htm|x", Result::NoAccess},
        {"a number beyond a word", "3|1|70000|5|d.htm|x", Result::NoAccess},
        {"zero byte before the fields end", std::string("3|1|8|5\0|d.htm|x", 16), Result::NoAccess},
    };
    for (const auto& c : cases) EXPECT_EQ(UpdateCheck::Decide(c.body), c.result) << c.what;
}

TEST(UpdateCheckTest, ReplyFieldsAndTheCutAtTheLimit) {
    UpdateCheck::Reply reply;
    ASSERT_EQ(UpdateCheck::Decide(std::string("3|1|8|5|get/v32.htm|A <i>fix</i> | and more"), &reply),
              Result::NewerRelease);
    EXPECT_EQ(reply.release, (std::array<uint32_t, 4>{3, 1, 8, 5}));
    EXPECT_EQ(reply.downloadPage, "get/v32.htm");
    EXPECT_EQ(reply.info, "A <i>fix</i> | and more");

    std::string longBody = "3|1|8|5|d.htm|" + std::string(5000, 'x');
    ASSERT_TRUE(UpdateCheck::ParseReply(longBody));
    EXPECT_EQ(UpdateCheck::ParseReply(longBody)->info.size(), UpdateCheck::kMaxReply - 14);
}

TEST(UpdateCheckTest, TextsOfTheAnswers) {
    EXPECT_EQ(UpdateCheck::Availability(Result::NewerRelease), "Software Update Available");
    EXPECT_EQ(UpdateCheck::Action(Result::UpToDate), "Click OK to continue to check for updates.");
    EXPECT_EQ(UpdateCheck::Availability(Result::NoAccess), "Can't access the Internet");
    EXPECT_EQ(UpdateCheck::CurrentVersionLine(), "This Release Version 3.1 (Build 8.4)");
}

TEST(UpdateCheckTest, AddressesStayUnderTheWebAddress) {
    EXPECT_EQ(UpdateCheck::ReplyAddress("http://127.0.0.1:8080/vt"), "http://127.0.0.1:8080/vt/VTUpdtTxt84.txt");
    EXPECT_EQ(UpdateCheck::ReplyAddress("https://example.org/"), "https://example.org/VTUpdtTxt84.txt");
    EXPECT_EQ(UpdateCheck::PageAddress("https://example.org", "get/v32.htm"), "https://example.org/get/v32.htm");
    for (const char* page : {"", "https://elsewhere.example/x", "//elsewhere.example/", "../../etc/passwd",
                             "/abs.htm", "a b.htm", "javascript:alert(1)", "x\n.htm", "C:\\x.htm"}) {
        EXPECT_EQ(UpdateCheck::PageAddress("https://example.org/", page), "") << page;
    }
}

TEST(UpdateCheckTest, TheAnswerSetsTheAutomaticCheck) {
    const int64_t now = 1'900'000'000;
    const auto rand = [] { return 32767; };  // the longest delay: twelve days
    UpdateCheckWord due;
    due.SetNextTime(now - 100);
    const UpdateCheckWord kept = UpdateCheck::AfterAnswer(due, true, true, now, rand);
    EXPECT_TRUE(kept.IsAutoOn());
    EXPECT_GE(kept.NextTime(), now + UpdateCheckWord::kMinDelay);
    EXPECT_EQ(kept.WhatIsDue(now + UpdateCheckWord::kMinDelay), UpdateCheckWord::Due::No);

    UpdateCheckWord off(UpdateCheckWord::kOffBit);
    off.SetNextTime(now + 5000);
    const UpdateCheckWord commanded = UpdateCheck::AfterAnswer(off, true, false, now, rand);
    EXPECT_TRUE(commanded.IsAutoOn()) << "the command switches the automatic check on";
    EXPECT_EQ(commanded.NextTime(), now + 5000) << "and leaves its time";

    const UpdateCheckWord stopped = UpdateCheck::AfterAnswer(kept, false, true, now, rand);
    EXPECT_FALSE(stopped.IsAutoOn());
    EXPECT_EQ(stopped.WhatIsDue(now + 100 * 86400), UpdateCheckWord::Due::No);
}

}  // namespace
}  // namespace vantra
