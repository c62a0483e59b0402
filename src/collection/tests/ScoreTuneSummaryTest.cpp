#include "collection/ScoreTuneSummary.h"
#include "score/document/CVantraDoc.h"

#include <gtest/gtest.h>

namespace vantra {
namespace {

class ScoreTuneSummaryTest : public testing::Test {
protected:
    void Title(const char* title, const char* composer = "", const char* category = "") {
        auto staff = std::make_unique<CStaff>();
        staff->m_flags = CStaff::kFlagTitle;
        staff->m_titleText = title;
        staff->m_composerText = composer;
        staff->m_categoryText = category;
        m_score.AddStaff(std::move(staff));
    }
    // A music staff whose bars lie in the parts given (0: not numbered).
    void Music(int beats, int beatUnit, std::initializer_list<int> parts) {
        auto staff = std::make_unique<CStaff>();
        staff->m_beats = static_cast<uint8_t>(beats);
        staff->m_beatUnit = static_cast<uint8_t>(beatUnit);
        for (int part : parts) {
            auto bar = std::make_unique<CBar>();
            bar->SetPartNumber(part, false);
            staff->m_bars.AddTail(std::move(bar));
        }
        m_score.AddStaff(std::move(staff));
    }
    CVantraDoc m_score;
};

TEST_F(ScoreTuneSummaryTest, OneTunePerTitledTitleStaffWithItsSignatureAndParts) {
    Music(3, 4, {1, 2});  // before any title: belongs to no tune
    Title("Scotland the Brave", "Trad", "March");
    Music(2, 4, {1, 1, 2});
    Music(2, 4, {3, 4});
    Title("");  // an untitled title staff starts no tune
    Music(6, 8, {5});
    Title("Slow Air", "", "Air");
    Music(3, 4, {0, 0});
    const CCollectionData summary = ScoreTuneSummary(m_score);
    ASSERT_EQ(summary.Tunes().size(), 2u);
    const CCollectn& march = summary.Tunes()[0];
    EXPECT_EQ(march.m_strTitle, "Scotland the Brave");
    EXPECT_EQ(march.m_strComposer, "Trad");
    EXPECT_EQ(march.m_strCategory, "March");
    EXPECT_EQ(march.m_strSignature, "6/8") << "the last music staff of the tune sets the signature";
    EXPECT_EQ(march.m_strParts, "5") << "the highest part of the tune's bars";
    const CCollectn& air = summary.Tunes()[1];
    EXPECT_EQ(air.m_strSignature, "3/4");
    EXPECT_EQ(air.m_strParts, "1") << "bars without part numbers keep one part";
}

TEST_F(ScoreTuneSummaryTest, ScoreWithoutTitlesGivesNoTunes) {
    Music(2, 4, {1});
    EXPECT_TRUE(ScoreTuneSummary(m_score).Empty());
}

}  // namespace
}  // namespace vantra
