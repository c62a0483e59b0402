#include "TempFolder.h"
#include "collection/CCollectionData.h"
#include "collection/CCollectionDoc.h"
#include "collection/TuneSummaryMerge.h"

#include <gtest/gtest.h>

namespace vantra {
namespace {

// A collection in /Music/ and a score /Music/Sets/Set1.vt3 with two tunes.
class TuneSummaryMergeTest : public testing::Test {
protected:
    void SetUp() override { m_doc.SetPathName("/Music/Tunes.col"); }

    static CCollectionData SetOfTwo(int firstParts) {
        CCollectionData summary("/Music/Sets/Set1.vt3", "Set1.vt3");
        CCollectn& march = summary.AddTune("The Braes of Castle Grant", "Trad", "march");
        march.SetSignature(2, 4);
        march.SetParts(firstParts);
        CCollectn& strathspey = summary.AddTune("Maggie Cameron", "", "Strathspey");
        strathspey.SetSignature(4, 4);
        strathspey.SetParts(2);
        return summary;
    }

    CCollectionRecord& Row(size_t i) { return *m_doc.Model().Records().at(i); }

    CCollectionDoc m_doc;
};

TEST_F(TuneSummaryMergeTest, AddsTwoTunesThenUpdatesThePartCount) {
    const auto first = MergeTuneSummary(m_doc, SetOfTwo(4));
    ASSERT_EQ(m_doc.Model().RecordCount(), 2u);
    EXPECT_EQ(Row(0), CCollectionRecord("MARCH", "2/4", "The Braes of Castle Grant", "Trad", 4,
                                        "Sets/Set1.vt3", false, "", ""));
    EXPECT_EQ(Row(1), CCollectionRecord("STRATHSPEY", "4/4", "Maggie Cameron", "", 2, "Sets/Set1.vt3", false,
                                        "", ""));
    EXPECT_TRUE(m_doc.IsModified());
    EXPECT_EQ(m_doc.GetTitle(), "* Tunes.col");

    m_doc.Model().ClearSelection();
    const auto second = MergeTuneSummary(m_doc, SetOfTwo(5));
    ASSERT_EQ(m_doc.Model().RecordCount(), 2u) << "nothing added the second time";
    EXPECT_EQ(Row(0).m_parts, 5);
    EXPECT_EQ(second, first) << "the same rows were updated";
    EXPECT_EQ(m_doc.Model().Selection(), second);
}

TEST_F(TuneSummaryMergeTest, MatchesWithoutRegardToCase) {
    CCollectionRecord* existing = m_doc.Model().AddRecord(
        {"march", "2/4", "THE BRAES OF CASTLE GRANT", "TRAD", 3, "sets\\SET1.vt3", true, "mine", ""});
    MergeTuneSummary(m_doc, SetOfTwo(6));
    ASSERT_EQ(m_doc.Model().RecordCount(), 2u);
    EXPECT_EQ(m_doc.Model().Records()[0].get(), existing);
    EXPECT_EQ(existing->m_parts, 6);
    // Only the part count changes; the row keeps its own texts.
    EXPECT_EQ(existing->m_category, "march");
    EXPECT_EQ(existing->m_title, "THE BRAES OF CASTLE GRANT");
    EXPECT_TRUE(existing->m_check);
    EXPECT_EQ(existing->m_user1, "mine");
    EXPECT_EQ(Row(1).m_category, "STRATHSPEY") << "new rows get upper-case categories";
}

struct MismatchCase {
    const char* name;
    CCollectionRecord row;
};

class MergeMismatchTest : public TuneSummaryMergeTest, public testing::WithParamInterface<MismatchCase> {};

TEST_P(MergeMismatchTest, AddsANewRowAndKeepsTheOldOne) {
    CCollectionRecord* old = m_doc.Model().AddRecord(GetParam().row);
    const CCollectionRecord copy = *old;
    CCollectionData summary("/Music/Sets/Set1.vt3");
    CCollectn& tune = summary.AddTune("Jig One", "Me", "jig");
    tune.SetSignature(6, 8);
    tune.SetParts(2);
    const auto merged = MergeTuneSummary(m_doc, summary);
    ASSERT_EQ(m_doc.Model().RecordCount(), 2u);
    EXPECT_EQ(*old, copy);
    ASSERT_EQ(merged.size(), 1u);
    EXPECT_NE(merged[0], old);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MergeMismatchTest,
    testing::Values(
        MismatchCase{"Category", {"REEL", "6/8", "Jig One", "Me", 1, "Sets/Set1.vt3", false, "", ""}},
        MismatchCase{"Signature", {"JIG", "9/8", "Jig One", "Me", 1, "Sets/Set1.vt3", false, "", ""}},
        MismatchCase{"Title", {"JIG", "6/8", "Jig Two", "Me", 1, "Sets/Set1.vt3", false, "", ""}},
        MismatchCase{"Composer", {"JIG", "6/8", "Jig One", "", 1, "Sets/Set1.vt3", false, "", ""}},
        MismatchCase{"MusicFile", {"JIG", "6/8", "Jig One", "Me", 1, "Sets/Set2.vt3", false, "", ""}},
        MismatchCase{"AbsoluteMusicFile",
                     {"JIG", "6/8", "Jig One", "Me", 1, "/Music/Sets/Set1.vt3", false, "", ""}}),
    [](const testing::TestParamInfo<MismatchCase>& info) { return info.param.name; });

TEST_F(TuneSummaryMergeTest, SelectsExactlyTheMergedRows) {
    CollectionModel& model = m_doc.Model();
    CCollectionRecord* other = model.AddRecord({"REEL", "2/2", "Other", "", 4, "o.vt3", false, "", ""});
    CCollectionRecord* strathspey =
        model.AddRecord({"STRATHSPEY", "4/4", "Maggie Cameron", "", 1, "Sets/Set1.vt3", false, "", ""});
    CCollectionRecord* last = model.AddRecord({"JIG", "6/8", "Last", "", 2, "l.vt3", false, "", ""});
    model.SetSelection({other, last});

    MergeTuneSummary(m_doc, SetOfTwo(4));
    ASSERT_EQ(model.RecordCount(), 4u);
    EXPECT_EQ(model.Selection(), (std::vector<CCollectionRecord*>{model.Records()[3].get(), strathspey}))
        << "the merged rows in tune order, nothing else";
}

TEST_F(TuneSummaryMergeTest, EmptySummaryClearsTheSelectionAndMarksModified) {
    CCollectionRecord* row = m_doc.Model().AddRecord({"REEL", "2/2", "R", "", 4, "r.vt3", false, "", ""});
    m_doc.Model().SetSelection({row});
    EXPECT_TRUE(MergeTuneSummary(m_doc, CCollectionData("/Music/x.vt3")).empty());
    EXPECT_EQ(m_doc.Model().RecordCount(), 1u);
    EXPECT_TRUE(m_doc.Model().Selection().empty());
    EXPECT_TRUE(m_doc.IsModified());
}

TEST_F(TuneSummaryMergeTest, ScoreWithoutFileMatchesOnlyRowsWithoutFile) {
    CCollectionData summary("");
    summary.AddTune("Air", "", "AIR").SetSignature(3, 4);
    m_doc.Model().AddRecord({"AIR", "3/4", "Air", "", 1, "Air.vt3", false, "", ""});
    CCollectionRecord* empty = m_doc.Model().AddRecord({"AIR", "3/4", "Air", "", 1, "", false, "", ""});
    const auto merged = MergeTuneSummary(m_doc, summary);
    EXPECT_EQ(merged, std::vector<CCollectionRecord*>{empty});
    EXPECT_EQ(m_doc.Model().RecordCount(), 2u);
}

TEST_F(TuneSummaryMergeTest, KeyboardMapWindowReceivesNothing) {
    m_doc.LeaveCollectionMode();
    EXPECT_TRUE(MergeTuneSummary(m_doc, SetOfTwo(4)).empty());
    EXPECT_EQ(m_doc.Model().RecordCount(), 0u);
    EXPECT_FALSE(m_doc.IsModified());
}

TEST_F(TuneSummaryMergeTest, TwoEqualTunesOfOneScoreGiveTwoRows) {
    CCollectionData summary("/Music/Sets/Set1.vt3");
    summary.AddTune("Reel", "", "reel").SetSignature(2, 2);
    summary.AddTune("Reel", "", "reel").SetSignature(2, 2);
    const auto merged = MergeTuneSummary(m_doc, summary);
    EXPECT_EQ(m_doc.Model().RecordCount(), 2u);
    EXPECT_EQ(m_doc.Model().Selection(), merged);
}

TEST(TuneSummaryMergeUntitled, LinkBecomesRelativeWhenTheCollectionIsSaved) {
    test::TempFolder folder;
    CCollectionDoc doc;
    doc.SetTitle("Collection1");
    const std::string score = (folder / "Tunes/Set.vt3").string();
    CCollectionData summary(score);
    summary.AddTune("Jig", "", "JIG").SetSignature(6, 8);
    MergeTuneSummary(doc, summary);
    ASSERT_EQ(doc.Model().RecordCount(), 1u);
    EXPECT_EQ(doc.Model().Records()[0]->m_musicFile, score) << "no folder yet: the path stays absolute";

    ASSERT_TRUE(doc.DoSave((folder / "Tunes.col").string(), true, {}));
    EXPECT_EQ(doc.Model().Records()[0]->m_musicFile, "Tunes/Set.vt3");
    EXPECT_EQ(doc.ScorePathOf(*doc.Model().Records()[0])->string(), score);
}

}  // namespace
}  // namespace vantra
