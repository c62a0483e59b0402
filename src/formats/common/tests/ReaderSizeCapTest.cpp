#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "formats/abc/AbcReader.h"
#include "formats/bgp/BgpReader.h"
#include "formats/bww/BwwReader.h"

namespace vantra {
namespace {

// A text reader, the most it takes and a small valid file of its type;
// padding with blanks keeps the file valid at any size.
struct CappedReader {
    const char* name;
    std::size_t cap;
    std::string tune;
    std::function<ImportResult(const std::string&)> read;
};

const CappedReader kReaders[] = {
    {"bww", BwwReader::kMaxBytes, "\"Tune\",(T)\n& 2_4 LA_4 B_4 !t\n",
     [](const std::string& bytes) {
         ImportedScore score;
         return BwwReader::Read(bytes, BwwReader::RulesForExtension("bww"), ImportDefaults{}, score);
     }},
    {"bgp", BgpReader::kMaxBytes, "test tune\n{$24 A4B4}\n",
     [](const std::string& bytes) {
         ImportedScore score;
         return BgpReader::Read(bytes, ImportDefaults{}, score);
     }},
    {"abc", AbcReader::kMaxBytes, "X:1\nT:Tune\nM:2/4\nL:1/8\nK:D\nAB cd|\n",
     [](const std::string& bytes) {
         AbcImport import;
         return AbcReader::Read(bytes, AbcReadOptions{}, import);
     }},
};

// A file of exactly the cap reads; one byte more is refused with a message
// naming the cap, before any of it is parsed.
TEST(ReaderSizeCap, FilesPastTheCapAreRefusedWithAMessage) {
    for (const CappedReader& reader : kReaders) {
        SCOPED_TRACE(reader.name);
        std::string file = reader.tune;
        file.append(reader.cap - file.size(), ' ');
        const ImportResult atCap = reader.read(file);
        EXPECT_TRUE(atCap.Ok()) << atCap.Message();
        file.push_back(' ');
        const ImportResult pastCap = reader.read(file);
        ASSERT_FALSE(pastCap.Ok());
        EXPECT_EQ(pastCap.Message(), "The file is larger than " + std::to_string(reader.cap >> 10) +
                                         " KiB, the most this program reads of this type of file.");
    }
}

}  // namespace
}  // namespace vantra
