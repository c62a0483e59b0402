// Layout of a long score: 200 staffs of 4 bars, each bar with a run of
// gracenotes and eight beamed notes, laid out down A4 pages at 100 %.

#include <benchmark/benchmark.h>

#include <array>
#include <memory>

#include "platform/RecordingSurface.h"
#include "score/document/CVantraDoc.h"
#include "score/document/ScaleWord.h"
#include "score/layout/PageLayout.h"
#include "score/model/CStaff.h"
#include "score/model/StaffBuildContext.h"

namespace {

using namespace vantra;

constexpr int kStaffs = 200;
constexpr int kBarsPerStaff = 4;
constexpr int kSymbolHeight = 200;
constexpr std::array<int, 16> kGraceLengths{40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40};

void FillBar(CBar& bar) {
    static constexpr int kPitches[8] = {6, 8, 10, 9, 7, 6, 8, 11};
    for (int i = 0; i < 8; ++i) {
        if (i % 4 == 1) {
            for (int pitch : {11, 8, 9}) bar.AddNote(std::make_unique<CNote>(static_cast<uint8_t>(pitch), 1, &bar));
        }
        bar.AddNote(std::make_unique<CNote>(static_cast<uint8_t>(kPitches[i]), 4, &bar));
    }
}

std::unique_ptr<CVantraDoc> MakeScore() {
    auto doc = std::make_unique<CVantraDoc>();
    doc->m_scaleX = doc->m_scaleY = 1.0f;
    doc->m_scaleWord = static_cast<uint16_t>(100 | ScaleWord::kPageView);
    doc->m_defaultFormat.lineSpace = 250.0f;
    doc->m_defaultFormat.barsPerStaff = kBarsPerStaff;
    doc->m_defaultFormat.beats = 2;
    doc->m_defaultFormat.beatUnit = 4;
    PageLayout layout(PageLayoutFields::Of(*doc));
    StaffBuildContext context = doc->MakeStaffBuildContext();
    context.pageArea = layout.PageViewArea();
    for (int i = 0; i < kStaffs; ++i) {
        auto staff = std::make_unique<CStaff>(context, 0, 0);
        for (auto& bar : staff->m_bars) FillBar(*bar);
        doc->m_staffs.AddTail(std::move(staff));
    }
    doc->m_printRect = layout.PageViewArea();
    return doc;
}

// Places the staffs down the pages and re-fits their bars.
void BM_PageLayout200Staffs(benchmark::State& state) {
    auto doc = MakeScore();
    PageLayout layout(PageLayoutFields::Of(*doc));
    for (auto _ : state) {
        benchmark::DoNotOptimize(layout.RelayoutScore(1.0f));
    }
    state.counters["pages"] = doc->m_lastPageIndex + 1;
}
BENCHMARK(BM_PageLayout200Staffs)->Unit(benchmark::kMicrosecond);

// The whole layout: pages, then note spacing and beams of every bar.
void BM_FullLayout200Staffs(benchmark::State& state) {
    auto doc = MakeScore();
    PageLayout layout(PageLayoutFields::Of(*doc));
    RecordingSurface surface;
    LogFont font;
    font.height = -kSymbolHeight;
    font.faceName = "VantraSymbols";
    surface.SelectFont(font);
    for (auto _ : state) {
        layout.RelayoutScore(1.0f);
        for (auto& staff : doc->m_staffs) {
            for (auto& bar : staff->m_bars) bar->LayoutNotes(surface, -200, kSymbolHeight, kGraceLengths);
        }
        benchmark::ClobberMemory();
    }
    state.counters["bars"] = kStaffs * kBarsPerStaff;
}
BENCHMARK(BM_FullLayout200Staffs)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
