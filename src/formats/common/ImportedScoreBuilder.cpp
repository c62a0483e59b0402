#include "formats/common/ImportedScoreBuilder.h"

#include "score/model/CBar.h"
#include "score/model/CNote.h"

namespace vantra {

ImportedScoreBuilder::ImportedScoreBuilder(StaffBuildContext& context, const ImportBuildSettings& settings)
    : m_context(context), m_settings(settings), m_nextTop(settings.firstTop) {}

std::vector<std::unique_ptr<CStaff>> ImportedScoreBuilder::Build(const ImportedScore& score,
                                                                 StaffBuildContext& context,
                                                                 const ImportBuildSettings& settings) {
    ImportedScoreBuilder builder(context, settings);
    ReplayImport(score, builder);
    return builder.TakeStaffs();
}

void ImportedScoreBuilder::TitleStaff(const ImportedStaff& staff) {
    auto made = std::make_unique<CStaff>(staff.flagsWord, m_context, m_nextTop);
    made->SetStaffType(0);
    made->m_titleText = staff.titleText;
    made->m_categoryText = staff.categoryText;
    made->m_composerText = staff.composerText;
    m_nextTop = made->m_rect.bottom;
    m_staffs.push_back(std::move(made));
}

// A text staff is as tall as its font: (height - 3) points, downwards.
void ImportedScoreBuilder::TextStaff(const ImportedStaff& staff) {
    auto made = std::make_unique<CStaff>(staff.flagsWord, m_context, m_nextTop);
    made->SetStaffType(0);
    const int height = (m_settings.inlineTextFontHeight - 3) * 254 / 72;
    made->m_rect.bottom = made->m_rect.top + static_cast<int>(static_cast<float>(height) * m_context.zoom);
    made->m_lineSpace = static_cast<float>(made->m_rect.top - made->m_rect.bottom);
    made->m_composerText = staff.composerText;
    m_nextTop = made->m_rect.bottom;
    m_staffs.push_back(std::move(made));
}

void ImportedScoreBuilder::BeginMusicStaff(const ImportedStaff& staff) {
    // An imported staff starts with one bar; the reader adds the others.
    const uint8_t barsPerStaff = m_context.format->barsPerStaff;
    m_context.format->barsPerStaff = 1;
    auto made = std::make_unique<CStaff>(m_context, m_nextTop, 0);
    m_context.format->barsPerStaff = barsPerStaff;
    made->SetStaffType(0);
    made->m_flags = staff.flagsWord;
    made->m_timeSigKind = static_cast<uint16_t>(staff.time.kind);
    made->m_beats = static_cast<uint8_t>(staff.time.beats);
    made->m_beatUnit = static_cast<uint8_t>(staff.time.unit);
    made->m_tempo = static_cast<uint16_t>(staff.tempoWord);
    // The bar the staff was made with took the default format's sound; it
    // plays at the tune's tempo as the bars read after it do.
    if (CBar* first = made->GetFirstBar()) first->CopyStaffSoundSettings();
    if (staff.restatesTime) made->m_options |= CStaff::kOptionRestatesTime;
    m_nextTop = made->m_rect.bottom;
    m_staff = made.get();
    m_bar = nullptr;
    m_firstBarOfStaff = true;
    m_staffs.push_back(std::move(made));
}

void ImportedScoreBuilder::BeginBar(const ImportedBar& bar) {
    if (m_firstBarOfStaff && m_staff->GetFirstBar()) {
        m_bar = m_staff->GetFirstBar();
        m_bar->m_flags = bar.flags;
    } else {
        // The bar before keeps the left half of its rectangle; the new one
        // spans from there to the old right edge.
        const Rect previous = m_bar ? m_bar->m_rect : m_staff->m_rect;
        const int middle = previous.left + previous.Width() / 2;
        if (m_bar) {
            m_bar->m_rect.right = middle;
        }
        auto made = std::make_unique<CBar>(m_staff, middle, previous.top, previous.right, previous.bottom,
                                           bar.flags, 0);
        m_bar = made.get();
        m_staff->AddBar(std::move(made));
    }
    m_firstBarOfStaff = false;
    m_bar->SetShowKeySignature(bar.showKeySignature);
    SetBarTime(*m_bar, bar.time);
}

void ImportedScoreBuilder::SetBarTime(CBar& bar, const ImportedTimeSignature& time) {
    bar.m_timeSigKind = static_cast<uint8_t>(time.kind);
    bar.SetTimeSignature(time.beats, time.unit);
}

void ImportedScoreBuilder::Note(const ImportedNote& note) {
    auto made = std::make_unique<CNote>();
    made->m_pitch = static_cast<uint8_t>(note.pitch);
    made->m_duration = static_cast<uint16_t>(note.length);
    made->m_shape = static_cast<uint8_t>(note.shape);
    made->m_playLength = static_cast<uint16_t>(PlayLengthOf(note));
    made->m_flags = note.flags;
    made->m_markWord = note.markWord;
    made->m_tupletWord = note.tupletWord;
    made->m_text = note.annotation;
    CNote& added = *made;
    m_bar->AddNote(std::move(made));
    added.AdjustMarkedNoteCounts(0, note.markWord & 0xFFFF);
}

// A play length the reader fixed; a gracenote shape's application value; or
// none, for the layout to compute from the bar's time.
int ImportedScoreBuilder::PlayLengthOf(const ImportedNote& note) const {
    if (note.playLength) {
        return *note.playLength;
    }
    if ((note.flags & kNoteManualDuration) && note.shape >= 0 && note.shape < 10) {
        return m_settings.gracenoteLengths[static_cast<size_t>(note.shape)];
    }
    return 0;
}

// Rough widths, in gracenote widths, of what a bar holds: a melody note
// with its spacing takes about three, the clef and signatures of a line's
// first bar about twelve, and every bar keeps room for its bar line.
namespace {
constexpr int kGraceWeight = 1;
constexpr int kNoteWeight = 3;
constexpr int kHeaderWeight = 12;
constexpr int kBarLineWeight = 2;

int ContentWeight(const CBar& bar, bool first) {
    int weight = kBarLineWeight + (first ? kHeaderWeight : 0);
    for (const auto& note : bar.m_notes) {
        if (!note->IsInvisible()) weight += note->IsGraceNote() ? kGraceWeight : kNoteWeight;
    }
    return weight;
}
}  // namespace

// Each new bar took half of the bar before it while the staff was read; when
// the staff is complete its bars share the line by what they hold, so that
// the score is legible before its bars are measured and laid out again.
void ImportedScoreBuilder::ShareBarsByContent(CStaff& staff) {
    if (staff.m_bars.IsEmpty()) return;
    int total = 0;
    bool first = true;
    for (const auto& bar : staff.m_bars) {
        total += ContentWeight(*bar, first);
        first = false;
    }
    const int width = staff.m_rect.Width();
    int sum = 0;
    first = true;
    for (auto& bar : staff.m_bars) {
        bar->m_rect.left = staff.m_rect.left + static_cast<int>(static_cast<long long>(width) * sum / total);
        sum += ContentWeight(*bar, first);
        bar->m_rect.right = staff.m_rect.left + static_cast<int>(static_cast<long long>(width) * sum / total);
        first = false;
    }
}

void ImportedScoreBuilder::EndMusicStaff() {
    if (m_staff != nullptr) ShareBarsByContent(*m_staff);
    m_staff = nullptr;
    m_bar = nullptr;
}

void ImportedScoreBuilder::Defaults(const ImportedScore& score) {
    DefaultStaffFormat& format = *m_context.format;
    if (score.defaultTempoWord) {
        format.tempo = static_cast<uint16_t>(*score.defaultTempoWord);
    }
    if (score.defaultTimeSignature) {
        format.timeSigKind = static_cast<uint16_t>(score.defaultTimeSignature->kind);
        format.beats = static_cast<uint8_t>(score.defaultTimeSignature->beats);
        format.beatUnit = static_cast<uint8_t>(score.defaultTimeSignature->unit);
    }
}

}  // namespace vantra
