// libFuzzer entry for the bagpipe text readers: every input is read with the
// .bww rules, the .bmw rules and as a BGP file. Built by `make fuzz`.
#include "formats/bgp/BgpReader.h"
#include "formats/bww/BwwReader.h"
#include "formats/common/ImportSink.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

// Walks a result as a builder would, so every value read is touched.
class CountingSink : public vantra::ImportSink {
public:
    void TitleStaff(const vantra::ImportedStaff&) override { ++m_calls; }
    void TextStaff(const vantra::ImportedStaff&) override { ++m_calls; }
    void BeginMusicStaff(const vantra::ImportedStaff&) override { ++m_calls; }
    void BeginBar(const vantra::ImportedBar& bar) override { m_calls += bar.SumOfLengths() > 0 ? 1 : 0; }
    void Note(const vantra::ImportedNote& note) override { m_calls += note.length; }
    void EndBar() override {}
    void EndMusicStaff() override {}
    void Defaults(const vantra::ImportedScore&) override {}

private:
    long long m_calls = 0;
};

void ReadAndReplay(std::string_view bytes, int reader) {
    vantra::ImportedScore score;
    if (reader == 0) {
        vantra::BwwReader::Read(bytes, vantra::BwwParser::Rules::Bww, {}, score);
    } else if (reader == 1) {
        vantra::BwwReader::Read(bytes, vantra::BwwParser::Rules::Bmw, {}, score);
    } else {
        vantra::BgpReader::Read(bytes, {}, score);
    }
    CountingSink sink;
    vantra::ReplayImport(score, sink);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (int reader = 0; reader < 3; ++reader) {
        ReadAndReplay(bytes, reader);
    }
    return 0;
}
