/*
 * Checks the document-type rules: which paths pass the open check, the refusal texts, the
 * templates found by extension or name, the icons, the dialog filter entries, and the shared
 * tab-colour sequence.
 */
#include <gtest/gtest.h>

#include "app/DocumentTypes.h"
#include "app/TabColor.h"

namespace vantra {
namespace {

TEST(DocumentTypesTest, OpenCheck) {
    struct Case {
        const char* path;
        bool passes;
    };
    // Extensions match without regard to case, and only the last name's extension counts. So
    // "/m/a.vt3/tune" and "/m/a.b/tune" fail, a name that is only ".vt3" fails, and so does a
    // trailing dot.
    const Case cases[] = {
        {"/m/Tune.VT3", true},   {"/m/tune.vt3", true},  {"/m/tune.xml", true},  {"/m/tune.bww", true},
        {"/m/Proj.VTJ", true},   {"/m/a.col", true},     {"/m/noextension", false},
        {"/m/a.b/tune", false},  {"/m/tune.doc", false}, {"/m/x.vt", false},     {".vt3", false},
        {"/m/tune.v", false},    {"/m/tune.", false},    {"/m/a.vt3/tune", false}, {"/m/x.bm", false},
        {"/m/Tune.musicxml", true}, {"/m/tune.MXL", true},
    };
    for (const Case& c : cases) EXPECT_EQ(DocumentTypes::PassesOpenCheck(c.path), c.passes) << c.path;
}

TEST(DocumentTypesTest, ProjectsAreKnownByTheirExtension) {
    EXPECT_TRUE(DocumentTypes::IsProject("/m/Proj.VTJ"));
    // Only the final extension decides, so ".vtj.vt3" is not a project.
    EXPECT_FALSE(DocumentTypes::IsProject("/m/proj.vtj.vt3"));
    EXPECT_FALSE(DocumentTypes::IsProject("vtj"));
}

TEST(DocumentTypesTest, ARefusedFileIsToldWhy) {
    EXPECT_EQ(DocumentTypes::OpenRefusal("/m/tune.vt3"), "");
    // The refusal names the extension in lower case, whatever its case in the path.
    EXPECT_EQ(DocumentTypes::OpenRefusal("/m/Tune.DOC"), "The file extension .doc is not supported.");
    EXPECT_EQ(DocumentTypes::OpenRefusal("/m/x.vt"), "The file extension .vt is not supported.");
    // The dot in the folder name is not taken as the extension.
    const std::string none = DocumentTypes::OpenRefusal("/m.d/NoExtension");
    EXPECT_EQ(none.rfind("/m.d/NoExtension was not opened: its name has no file extension", 0), 0u) << none;
    EXPECT_NE(none.find(".vt3"), std::string::npos) << "the message says which names the program opens";
    for (const char* musicXml : {"/m/tune.xml", "/m/tune.musicxml", "/m/Tune.MXL"}) {
        EXPECT_EQ(DocumentTypes::OpenRefusal(musicXml), "") << musicXml;
    }
}

TEST(DocumentTypesTest, TemplatesByExtension) {
    // A lower- or mixed-case extension finds the template whose filter extension is upper case.
    EXPECT_EQ(DocumentTypes::FindTemplateByExtension("/m/a.Vtm")->filterExt, ".VTM");
    EXPECT_EQ(DocumentTypes::FindTemplateByExtension("/m/a.col")->kind, DocumentKind::Collection);
    // .bww has no template of its own, yet it passes the open check; TemplateForOpen falls back to
    // the score template, as the next lines show.
    EXPECT_EQ(DocumentTypes::FindTemplateByExtension("/m/a.bww"), nullptr);
    EXPECT_EQ(DocumentTypes::FindTemplateByExtension("/m/a.b/c"), nullptr);
    EXPECT_EQ(DocumentTypes::TemplateForOpen("/m/a.bww").filterExt, ".VT3");
    EXPECT_EQ(DocumentTypes::TemplateForOpen("/m/a.xml").kind, DocumentKind::Score);
    EXPECT_EQ(DocumentTypes::FindTemplateByName("Collection")->filterExt, ".COL");
}

TEST(DocumentTypesTest, IconsByType) {
    // Score, template and ABC files each have their own icon, the three MusicXML extensions share
    // one, and .bww takes the score's icon.
    EXPECT_EQ(DocumentTypes::IconIdForPath("/m/a.vt3"), 6);
    EXPECT_EQ(DocumentTypes::IconIdForPath("/m/a.VTM"), 7);
    EXPECT_EQ(DocumentTypes::IconIdForPath("/m/a.abc"), 8);
    EXPECT_EQ(DocumentTypes::IconIdForPath("/m/a.xml"), 11);
    EXPECT_EQ(DocumentTypes::IconIdForPath("/m/a.musicxml"), 11);
    EXPECT_EQ(DocumentTypes::IconIdForPath("/m/a.mxl"), 11);
    EXPECT_EQ(DocumentTypes::IconIdForPath("/m/a.bww"), 6);
}

TEST(DocumentTypesTest, FilterEntriesForADialog) {
    const auto entries = DocumentTypes::FilterEntries(DocumentTypes::kOpenFilter);
    // Eleven entries: first the combined list of every opened pattern, then the single and grouped
    // types in a fixed order.
    ASSERT_EQ(entries.size(), 11u);
    EXPECT_EQ(entries[0],
              "All Files the Program Opens (*.vt3 *.vtm *.abc *.bgp *.bmw *.bww *.xml *.musicxml *.mxl *.vtj *.col)");
    EXPECT_EQ(entries[1], "Vantra3 Files (*.vt3)");
    EXPECT_EQ(entries[7], "All Music Files (*.vt3 *.vtm *.abc *.bgp *.bmw *.bww)");
    EXPECT_EQ(entries[10], "MusicXML Files (*.xml *.musicxml *.mxl)");
}

TEST(TabColorTest, NineWindowsWrapAroundToBlue) {
    // The colour sequence is shared state, so it is reset first to make the count start at the
    // first colour.
    TabColor::ResetSequence();
    std::vector<uint32_t> colors;
    for (int i = 0; i < 9; ++i) colors.push_back(TabColor::Next());
    EXPECT_EQ(colors.front(), 0x1000000u);
    EXPECT_EQ(colors[7], 0x1000007u);
    // The ninth window takes the first colour again.
    EXPECT_EQ(colors[8], 0x1000000u);
    // Command 953 maps to the fourth colour; 958 maps to none.
    EXPECT_EQ(TabColor::ForCommand(953), 0x1000003u);
    EXPECT_EQ(TabColor::ForCommand(958), TabColor::kNone);
    EXPECT_NE(TabColor::Rgb(0x1000000), TabColor::Rgb(0x1000001));
}

}  // namespace
}  // namespace vantra
