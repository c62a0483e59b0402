#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "formats/common/tests/BuiltInDocumentServices.h"
#include "platform/ReadFile.h"
#include "platform/RecordingSurface.h"
#include "platform/tests/FileTestSupport.h"
#include "score/archive/ScoreClasses.h"
#include "score/document/CVantraDoc.h"
#include "score/draw/PrintPreparation.h"
#include "score/model/CStaff.h"

namespace vantra {
namespace {

namespace fs = std::filesystem;

constexpr const char* kTune = "& sharpf sharpc 4_4 I!'' LA_4 B_4 C_4 D_4 ! E_4 F_4 HG_4 HA_4 ''!I\n";
constexpr const char* kSeconds = "\"Seconds\",(I,L,0,0,Times New Roman,11,400,0,0,0,0,0,0)\n";

std::unique_ptr<CVantraDoc> OpenAsPrinted(const fs::path& path, DocumentServices& services) {
    auto doc = std::make_unique<CVantraDoc>(services);
    if (!doc->OnOpenDocument(path)) return nullptr;
    RecordingSurface surface;
    PrintPreparation(*doc).Prepare(surface);
    return doc;
}

std::vector<int> TitleHeights(const CVantraDoc& doc) {
    std::vector<int> heights;
    for (const auto& staff : doc.m_staffs) {
        if (staff->IsTitleStaff()) heights.push_back(staff->m_rect.top - staff->m_rect.bottom);
    }
    return heights;
}

// Text lines of a tune set (the heading of the seconds, say) go to MusicXML
// and come back as high as they were, wherever they stand: between two
// tunes, or after the last music, where no system below gives their room.
// The file read back is written again byte for byte. Before, a text line
// after the last music came back as high as a new title and its heading
// went out 50 tenths higher on the second export.
TEST(TextLineRoundTrip, ATextLineComesBackAsHighAsItWasAndIsWrittenAgainAlike) {
    const std::string title = "\"Tune One\",(T,L,0,0,Times New Roman,16,700,0,0,18,0,0,0)\n";
    const std::string second = "\"Tune Two\",(T,L,0,0,Times New Roman,16,700,0,0,18,0,0,0)\n";
    const std::vector<std::pair<const char*, std::string>> sets{
        {"between two tunes", title + kTune + kSeconds + second + kTune},
        {"after the last tune", title + kTune + kSeconds},
        {"between and after", title + kTune + kSeconds + second + kTune + kSeconds},
        {"two after the last tune",
         title + kTune + kSeconds + "\"Thirds\",(I,C,0,0,Times New Roman,11,400,0,0,0,0,0,0)\n"},
    };
    RegisterScoreClasses();
    testing::BuiltInDocumentServices built;
    testing::TempFolder folder;
    for (const auto& [what, bww] : sets) {
        SCOPED_TRACE(what);
        std::ofstream(folder / "set.bww", std::ios::binary) << bww;
        auto doc = OpenAsPrinted(folder / "set.bww", built.services);
        ASSERT_NE(doc, nullptr);
        doc->SetSaveType(SaveType::MusicXml);
        ASSERT_TRUE(doc->OnSaveDocument(folder / "first.xml")) << doc->LastError();
        auto again = OpenAsPrinted(folder / "first.xml", built.services);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(TitleHeights(*again), TitleHeights(*doc));
        again->SetSaveType(SaveType::MusicXml);
        ASSERT_TRUE(again->OnSaveDocument(folder / "second.xml")) << again->LastError();
        EXPECT_EQ(ReadWholeFile(folder / "second.xml"), ReadWholeFile(folder / "first.xml"));
    }
}

}  // namespace
}  // namespace vantra
