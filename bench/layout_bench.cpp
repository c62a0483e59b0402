// Layout of a long score: 200 staffs of 4 bars, each bar with a run of
// gracenotes and eight beamed notes, laid out down A4 pages at 100 %; and a
// pasted staff of one bar reaching as far down as a file may put it, drawn
// (it should take no more than 0.1 s: it costs as little as the one bar it
// holds, where it took about a second drawing the group's joins down to the
// bar's bottom).

#include <benchmark/benchmark.h>

#include <array>
#include <memory>

#include "platform/RecordingSurface.h"
#include "score/archive/ClipboardPayload.h"
#include "score/archive/ScoreClasses.h"
#include "score/archive/StoredLimits.h"
#include "score/draw/tests/DrawTestScore.h"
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

// A staff of a part group, its bar lines joined to the next staff, with one
// bar of one note whose bottom lies as far below the staff as a file may
// put it, as a clipboard payload of staffs.
std::string FarReachingStaffPayload() {
    DrawTestScore score(CStaff::kKindPipe, 1);
    score.staff.m_flags |= CStaff::kFlagContinuedByNext;
    score.staff.SetJoinedBarLines(1);
    score.Bar().SetBarLineType(2);
    score.Bar().m_rect.bottom = -StoredLimits::kCoordinate;
    score.Add(5, 16, {300, -150}, {300, -200});
    const CStaff* staffs[] = {&score.staff};
    return ClipboardPayload::WriteStaffs(staffs);
}

// The pasted staff read from the payload and drawn as printed.
void BM_PasteOfAStaffReachingFarDown(benchmark::State& state) {
    RegisterScoreClasses();
    const std::string payload = FarReachingStaffPayload();
    for (auto _ : state) {
        DrawTestScore score(CStaff::kKindPipe, 1);
        for (auto& pasted : ClipboardPayload::ReadStaffs(payload)) {
            pasted->m_drawScale = 1.0f;
            pasted->Draw(nullptr, score.surface, 0, 0, true);
        }
        benchmark::DoNotOptimize(score.surface.Texts().size());
    }
    state.counters["payload bytes"] = static_cast<double>(payload.size());
}
BENCHMARK(BM_PasteOfAStaffReachingFarDown)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
