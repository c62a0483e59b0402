#include "playback/NoteScheduler.h"

#include <algorithm>
#include <utility>

#include "platform/UiServices.h"
#include "playback/CAudioStreamServices.h"
#include "playback/CBeatBlock.h"
#include "playback/GroupLead.h"
#include "score/layout/BarTiming.h"
#include "score/model/RollIn.h"

namespace vantra {
namespace {

constexpr int kMessageExclamation = 0x30;
constexpr long kMaxScanSteps = 10'000'000;
constexpr std::uint8_t kClickPitch = 4;
constexpr std::uint16_t kClickTicks = 2;

int TicksPerBeat(const CBar* bar) { return bar && bar->m_ticksPerBeat > 0 ? bar->m_ticksPerBeat : 16; }

std::uint16_t TempoWord(const CBar* bar) {
    if (!bar) return 80;
    if (bar->m_tempo & 0xFF) return bar->m_tempo;
    const CStaff* staff = bar->GetStaff();
    return staff && (staff->m_tempo & 0xFF) ? staff->m_tempo : bar->m_tempo;
}

bool LeadsLine(const CStaff& staff) { return staff.IsContinuedByNext() && !staff.ContinuesPartGroup(); }

}  // namespace

NoteScheduler::NoteScheduler(CAudioStreamServices& services, PlaybackRequest& request, UiServices* ui,
                             const std::atomic<int>* stateWord)
    : m_services(services), m_request(request), m_ui(ui), m_state(stateWord) {}

NoteScheduler::~NoteScheduler() = default;

bool NoteScheduler::Stopped() const { return m_state && m_state->load() == 0; }

void NoteScheduler::Fail(const std::string& message) {
    if (m_ui) m_ui->MessageBox(message, kMessageExclamation);
    m_failed = true;
}

// Voices are numbered in the order their (group, part) pairs are met; the
// pair itself is the key, so no two pairs can share a voice.
int NoteScheduler::GetVoiceIndex(int group, int partIndex) {
    const auto key = std::pair{group, partIndex};
    const auto it = m_voiceKeys.find(key);
    if (it != m_voiceKeys.end()) return it->second;
    const int index = static_cast<int>(m_voiceKeys.size());
    m_voiceKeys.emplace(key, index);
    return index;
}

bool NoteScheduler::ScheduleScore() {
    TimeScores();
    StartWithLead();
    m_rollInAtStart = StartsBeforeMusic();
    const PlaybackOptions& options = m_request.options;
    m_firstMusicBlock = options.metronome && options.metronomeSample > 0 ? std::max(0, options.leadInBeats - 1) : 0;
    m_nextBlock = m_firstMusicBlock;
    m_blockEnd = m_firstMusicBlock;
    m_lineEnd = m_firstMusicBlock;
    m_metronomeCounter = 0;
    int group = m_request.scores.empty() ? 0 : m_request.scores.front()->Group();
    for (std::size_t i = 0; i < m_request.scores.size() && !m_failed && !m_loopEnd && !m_endedAtLoopMark; ++i) {
        PlayScore& score = *m_request.scores[i];
        if (i > 0 && !TakesPart(score, *m_request.scores.front(), group)) continue;
        if (!ScheduleOne(score, i == 0)) {
            if (i == 0 || m_failed || Stopped()) break;
        }
        ExtendBlockEnd();
    }
    ClosePickups();
    ExtendBlockEnd();
    const bool ok = !m_failed && !Stopped() && m_blockEnd > m_firstMusicBlock;
    m_services.SetBlockCount(ok ? std::max(m_blockEnd, m_metronomeCounter) : 0);
    return ok;
}

// The playback lasts to the end of the longest part of every line: the
// part scheduled last (the drums under the pipes) may end before the lead,
// its last bars empty, and the index then stands behind the lead's beats.
void NoteScheduler::ExtendBlockEnd() { m_blockEnd = std::max({m_blockEnd, m_nextBlock, m_lineEnd}); }

// Every bar of the copies is timed before anything is scheduled, as the bar
// layout times the bars it lays out: what is played never depends on which
// bars a window happened to draw, at what size, or whether the score was
// laid out at all (a file rendered headless).
void NoteScheduler::TimeScores() {
    const auto& table = m_request.options.gracenoteLengths;
    const std::vector<int> graceLengths(table.begin(), table.end());
    for (auto& score : m_request.scores) {
        for (auto& staff : score->Staffs()) BarTiming::TimeStaff(*staff, graceLengths);
    }
}

// Whether a later score of the play list is scheduled. Without the continue
// mode only the scores at the first score's place in their tab groups play.
// A score of another tab group, with the groups played as parts, starts
// again at the first music block so that it sounds together with the
// scores already scheduled; its staffs are further voices.
bool NoteScheduler::TakesPart(const PlayScore& score, const PlayScore& firstScore, int& group) {
    const PlaybackOptions& options = m_request.options;
    if (!options.continuePlaying && !options.tabGroupsAsParts) return false;
    if (!options.continuePlaying && score.Tab() != firstScore.Tab()) return false;
    if (options.tabGroupsAsParts && score.Group() != group) {
        if (score.Tab() < firstScore.Tab()) return false;
        group = score.Group();
        m_nextBlock = m_firstMusicBlock;
        m_lineEnd = m_firstMusicBlock;
    }
    return true;
}

bool NoteScheduler::ScheduleOne(PlayScore& score, bool first) {
    const int maxPart = score.NumberBars();
    m_scanner = std::make_unique<ScoreScanner>(score.Staffs(), maxPart, [this](const std::string& text) {
        if (m_ui) m_ui->MessageBox(text, 0);
    });
    m_lastStaff = nullptr;
    const bool ignoreRepeats = m_request.loopMode == 2;
    CNote* pending = nullptr;
    if (first && (m_request.startStaff || m_request.startBar || m_request.startNote)) {
        NoteEmptyStart(score);
        m_scanner->SetMainPass(false);
        if (!LeadIn(*m_scanner)) return false;
        if (ignoreRepeats || m_request.startAtSelection) m_scanner->ClearRepeatStarts();
        pending = m_scanner->Position().note;
    }
    m_scanner->SetMainPass(true);
    for (long steps = 0; steps < kMaxScanSteps && !m_failed; ++steps) {
        CNote* note = pending ? pending : m_scanner->ScanNext(ignoreRepeats);
        pending = nullptr;
        const PlayPosition& at = m_scanner->Position();
        if (note && !ScheduleNote(score, at.staff, at.bar, note, m_scanner->JumpPass())) return false;
        if (m_scanner->LoopEnded()) {
            (m_request.loopOnce ? m_endedAtLoopMark : m_loopEnd) = true;
            break;
        }
        if (m_scanner->Ended() || (steps % 256 == 0 && Stopped())) break;
    }
    return !m_failed;
}

// A start in a further part of a group starts the whole group there: at the
// lead part's bar at the same place, at its note that sounds at the same
// point of the bar, so that every part enters together.
void NoteScheduler::StartWithLead() {
    CBar* bar = m_request.startBar;
    CStaff* staff = bar ? bar->GetStaff() : m_request.startStaff;
    if (!staff || !staff->ContinuesPartGroup() || m_request.scores.empty()) return;
    CStaff* lead = LeadStaffOf(m_request.scores.front()->Staffs(), *staff);
    CBar* leadBar = lead ? lead->GetBarAt(bar ? BarOrdinal(*bar) : 0) : nullptr;
    if (!leadBar) return;
    int ticks = 0;
    if (bar && m_request.startNote) {
        for (const auto& note : bar->m_notes) {
            if (note.get() == m_request.startNote) break;
            if (!note->IsGraceNote() && !note->IsNonNote()) ticks += note->m_duration;
        }
    }
    m_request.startStaff = lead;
    m_request.startBar = leadBar;
    m_request.startNote = NoteAtTicks(*leadBar, ticks);
}

// The note of the bar that sounds `ticks` into it (the first gracenote
// before it, if any); the bar's first note for 0.
CNote* NoteScheduler::NoteAtTicks(const CBar& bar, int ticks) {
    int at = 0;
    CNote* groupStart = nullptr;
    for (const auto& note : bar.m_notes) {
        if (note->IsNonNote()) continue;
        if (note->IsGraceNote()) {
            if (!groupStart) groupStart = note.get();
            continue;
        }
        if (at >= ticks) return groupStart ? groupStart : note.get();
        groupStart = nullptr;
        at += note->m_duration;
    }
    return nullptr;
}

// Scans from the first staff up to the start position through the same
// repeats and jumps as in playing, scheduling nothing.
bool NoteScheduler::LeadIn(ScoreScanner& scanner) {
    const bool ignoreRepeats = m_request.loopMode == 2;
    int beats = 0;
    Voice count;
    const CBar* countedBar = nullptr;
    for (long steps = 0; steps < kMaxScanSteps; ++steps) {
        CNote* note = scanner.ScanNext(ignoreRepeats);
        if (note && StartReached(scanner)) {
            // The further parts of the start's line begin at the same bar
            // and pass over as many beats of it.
            const CBar* bar = scanner.Position().bar;
            m_leadBeats = bar == countedBar ? beats : 0;
            m_startMidBeat = bar == countedBar && count.ticks % TicksPerBeat(bar) != 0;
            m_startOrdinal = bar ? BarOrdinal(*bar) : -1;
            m_startLineStaff = scanner.Position().staff;
            return true;
        }
        const PlayPosition& at = scanner.Position();
        if (!note || !at.staff || !at.bar || at.staff->ContinuesPartGroup()) continue;
        if (at.bar != countedBar) {
            countedBar = at.bar;
            beats = 0;
            count = Voice();
        }
        CountBeats(beats, count, *note, *at.bar);
        if (scanner.Ended()) return false;
    }
    return false;
}

// A beat is counted at every marked note and at every beat a note runs on
// past the end of its beat; `voice` holds the ticks of the running beat.
void NoteScheduler::CountBeats(int& beats, Voice& voice, const CNote& note, const CBar& bar) {
    if (note.IsNonNote() || note.HasAbbreviation() || note.IsGraceNote()) return;
    if (note.IsMarked()) {
        ++beats;
        voice.ticks = 0;
        voice.tupletLeft = 0;
    }
    CountTicks(voice, note);
    const int perBeat = TicksPerBeat(&bar);
    while (voice.ticks > perBeat) {
        ++beats;
        voice.ticks -= perBeat;
    }
}

// A further part of the start's line passes over the beats that precede
// the start, so that it begins together with the first part. True while
// the note is passed over.
bool NoteScheduler::PassesLeadIn(Voice& voice, const CNote& note, const CBar& bar) {
    if (!voice.leadSkipping) return false;
    const bool beatStart = note.IsMarked() && !note.IsNonNote() && !note.HasAbbreviation() && !note.IsGraceNote();
    if (beatStart && voice.leadBeatsPassed >= m_leadBeats) {
        voice.leadSkipping = false;
        voice.ticks = 0;
        voice.tupletLeft = 0;
        // Begun inside a beat, the lead's first block holds the rest of it.
        m_nextBlock = std::max(m_nextBlock, m_lineStart + (m_startMidBeat ? 1 : 0));
        return false;
    }
    CountBeats(voice.leadBeatsPassed, voice, note, bar);
    return true;
}

bool NoteScheduler::StartReached(const ScoreScanner& scanner) const {
    const PlayPosition& at = scanner.Position();
    if (m_request.startNote) {
        if (at.note == m_request.startNote) return true;
        // A start note that never plays (a symbol, a skipped variation):
        // begin at the first note after it in its bar.
        if (at.bar != m_request.startNote->GetBar() || m_request.startAtSelection) return false;
        for (auto pos = at.bar->m_notes.GetHeadPosition(); pos;) {
            const CNote* n = at.bar->m_notes.GetNext(pos);
            if (n == m_request.startNote) return true;
            if (n == at.note) return false;
        }
        return false;
    }
    if (m_request.startBar) return at.bar == m_request.startBar || PastEmptyStart(at);
    return at.staff == m_request.startStaff || PastEmptyStart(at);
}

// A start bar, or a start staff, with no note to play in it (the empty bars
// that open many tunes, where the caret stands once the file is opened)
// never comes up in the scan: the first note after it starts instead.
void NoteScheduler::NoteEmptyStart(const PlayScore& score) {
    m_emptyStart.reset();
    const CBar* bar = m_request.startBar;
    const CStaff* staff = bar ? bar->GetStaff() : m_request.startStaff;
    if (m_request.startNote || staff == nullptr) return;
    const auto plays = [](const auto& b) { return RollIn::PlaysSomething(*b); };
    if (bar != nullptr ? RollIn::PlaysSomething(*bar) : std::any_of(staff->m_bars.begin(), staff->m_bars.end(), plays)) {
        return;
    }
    m_staffOrder.clear();
    for (const auto& each : score.Staffs()) m_staffOrder.emplace(each.get(), static_cast<int>(m_staffOrder.size()));
    const auto found = m_staffOrder.find(staff);
    if (found == m_staffOrder.end()) return;
    m_emptyStart = EmptyStart{found->second, bar != nullptr ? BarOrdinal(*bar) : -1};
}

bool NoteScheduler::PastEmptyStart(const PlayPosition& at) const {
    if (!m_emptyStart || at.staff == nullptr || at.bar == nullptr) return false;
    const auto found = m_staffOrder.find(at.staff);
    if (found == m_staffOrder.end()) return false;
    if (found->second != m_emptyStart->staff) return found->second > m_emptyStart->staff;
    return m_emptyStart->bar >= 0 && BarOrdinal(*at.bar) > m_emptyStart->bar;
}

void NoteScheduler::ChangeStaff(PlayScore& score, CStaff* staff) {
    m_voice = GetVoiceIndex(score.Group(), staff->ContinuesPartGroup() || staff->IsContinuedByNext()
                                                   ? staff->GetPartIndex()
                                                   : 0);
    m_lastStaff = staff;
    // Only as many voices as the voice count play; the notes of further
    // voices are passed over.
    m_voiceMuted = m_voice >= std::max(1, m_request.options.voiceCount);
    if (m_voiceMuted) return;
    if (static_cast<int>(m_voices.size()) <= m_voice) m_voices.resize(static_cast<std::size_t>(m_voice) + 1);
    Voice& voice = m_voices[static_cast<std::size_t>(m_voice)];
    if (staff->ContinuesPartGroup()) {
        m_nextBlock = m_lineStart;
        voice.bar = nullptr;
        voice.barEnd.reset();
        voice.rollIn = voice.entersRollIn = voice.leavesRollIn = false;
        if (m_inStartLine && m_leadBeats > 0) {
            voice.leadSkipping = true;
            voice.leadBeatsPassed = 0;
            voice.ticks = 0;
            voice.tupletLeft = 0;
        }
    } else {
        // A new line begins after the longest part of the line before.
        m_nextBlock = std::max(m_nextBlock, m_lineEnd);
        m_lineStart = m_nextBlock;
        m_inStartLine = staff == m_startLineStaff;
        m_leadBars.Clear();
        m_rollIn.reset();
        m_lineBegun = false;
    }
    voice.block = m_services.GetBeatBlock(m_voice, -1);
}

// A note the timing left without a play length (in a bar without a time to
// measure it by) gets one from its ticks.
void NoteScheduler::FillPlayLength(CNote& note, const CBar& bar) const {
    if (note.m_playLength != 0 || note.m_duration == 0) return;
    if (note.IsGraceNote()) {
        const auto& lengths = m_request.options.gracenoteLengths;
        note.m_playLength = lengths[note.m_shape < lengths.size() ? note.m_shape : 0];
        return;
    }
    double ticks = note.m_duration;
    if (note.m_tupletWord != 0) {
        int p = 0, q = 0, r = 0;
        note.GetTuplet(p, q, r);
        if (p > 0 && q > 0) ticks = ticks * q / p;
    }
    note.m_playLength = static_cast<std::uint16_t>(ticks * 1000 / TicksPerBeat(&bar));
}

void NoteScheduler::CountTicks(Voice& voice, const CNote& note) {
    if (note.IsGraceNote()) return;
    if (note.IsTuplet()) {
        // The first note of the group carries the counts.
        int p = 0, q = 0, r = 0;
        note.GetTuplet(p, q, r);
        voice.tupletLeft = r;
        voice.tupletTicks = 0;
        voice.tupletRatio = p > 0 && q > 0 ? static_cast<float>(q) / static_cast<float>(p) : 1.0f;
    }
    if (voice.tupletLeft > 0) {
        voice.tupletTicks += static_cast<float>(note.m_duration) * voice.tupletRatio;
        if (--voice.tupletLeft == 0) voice.ticks += static_cast<int>(voice.tupletTicks);
        return;
    }
    voice.ticks += note.m_duration;
}

bool NoteScheduler::ScheduleNote(PlayScore& score, CStaff* staff, CBar* bar, CNote* note, bool jumpPass) {
    if (!staff || !bar) return true;
    if (staff != m_lastStaff) ChangeStaff(score, staff);
    if (m_voiceMuted || note->IsNonNote() || note->HasAbbreviation()) return true;
    Voice& voice = m_voices[static_cast<std::size_t>(m_voice)];
    const bool further = staff->ContinuesPartGroup();
    bool aligned = false;
    if (further && bar != voice.bar) {
        if (m_rollIn && m_rollIn->Holds(*bar)) {
            if (!EnterRollIn(voice, *bar, jumpPass, aligned)) return false;
        } else {
            aligned = AlignWithLead(voice, *bar);
        }
    } else if (!further && LeadsLine(*staff) && !std::exchange(m_lineBegun, true) &&
               !PlaceRollIn(score, voice, *staff, *bar, *note, jumpPass, aligned)) {
        return false;
    }
    // A further part's notes past the end of the lead's bar are not played.
    if (further && voice.barEnd && PlaceOf(voice, *note, aligned) >= *voice.barEnd) return true;
    if (PassesLeadIn(voice, *note, *bar)) return true;
    FillPlayLength(*note, *bar);
    const bool full = IsFull(voice, *note);
    const bool startsBeat = StartsBeat(voice, *note, aligned);
    const BlockPlace at = PlaceOf(voice, *note, aligned);
    if (startsBeat) voice.ticks = 0;
    if (note->IsMarked() || full) {
        voice.tupletLeft = 0;
    }
    CountTicks(voice, *note);
    if (startsBeat && !StartBlock(voice, bar, note, jumpPass)) return false;
    if (!AddEntry(voice, score, bar, note, true)) return false;
    if (!SplitOverflow(voice, score, bar, note, jumpPass)) return false;
    const int expected = voice.block ? voice.block->GetExpectedLength() : TicksPerBeat(bar);
    if (expected > 0) voice.ticks %= expected;
    if (LeadsLine(*staff)) m_leadBars.AddNote(BarOrdinal(*bar), at, Place(voice));
    return true;
}

// In a score without beat marks a beat also starts at the first note after
// a full beat.
bool NoteScheduler::IsFull(const Voice& voice, const CNote& note) const {
    return voice.block && voice.tupletLeft == 0 && voice.block->GetSummedLength() >= voice.block->GetExpectedLength() &&
           voice.ticks == 0 && !note.IsGraceNote();
}

// A beat starts at a marked note, after a full beat, at a voice's first
// note, where a voice's newest block lies behind the running index (its
// line was shorter, or it rejoins after other voices) and where a further
// part's bar moved to the lead's. In a roll-in the beats are the
// roll-in's, counted back from its end, not those its bar marks from the
// bar's start.
bool NoteScheduler::StartsBeat(const Voice& voice, const CNote& note, bool aligned) const {
    const bool behind = voice.block && voice.lastIndex != m_nextBlock - 1;
    return (note.IsMarked() && !voice.rollIn) || !voice.block || IsFull(voice, note) || behind || aligned;
}

BlockPlace NoteScheduler::PlaceOf(const Voice& voice, const CNote& note, bool aligned) const {
    return StartsBeat(voice, note, aligned) ? BlockPlace{m_nextBlock, 0} : Place(voice);
}

// Where the voice's next note goes when it starts no block of its own: on
// in the newest block, or at the next index once that block is full.
BlockPlace NoteScheduler::Place(const Voice& voice) const {
    if (!voice.block) return {m_nextBlock, 0};
    if (voice.ticks == 0 && voice.block->GetSummedLength() >= voice.block->GetExpectedLength()) {
        return {voice.lastIndex + 1, 0};
    }
    return {voice.lastIndex, voice.ticks};
}

// A further part's new bar begins where the lead's bar at the same place
// begins: after a short or empty bar the rest of the beat is a rest and the
// voice goes on at the lead's bar. True when the voice moved there.
bool NoteScheduler::AlignWithLead(Voice& voice, const CBar& bar) {
    voice.bar = &bar;
    voice.leavesRollIn = std::exchange(voice.rollIn, false);
    const int ordinal = BarOrdinal(bar);
    if (voice.leadSkipping && ordinal > m_startOrdinal) voice.leadSkipping = false;
    const std::optional<LeadBars::Span> lead = m_leadBars.At(ordinal);
    voice.barEnd = lead ? std::optional<BlockPlace>(lead->end) : std::nullopt;
    if (!lead) return false;
    const BlockPlace here = Place(voice);
    if (here >= lead->start) return false;
    if (here.block == lead->start.block) {
        CompleteBlock(voice, lead->start.ticks - here.ticks);
        return false;
    }
    // A block the voice has not filled (its place still in it) ends with a rest.
    if (voice.block && voice.block != voice.pickupBlock && here.block == voice.lastIndex &&
        voice.lastIndex >= m_lineStart) {
        CompleteBlock(voice, voice.block->GetExpectedLength() - voice.ticks);
    }
    m_nextBlock = std::max(m_nextBlock, lead->start.block);
    return true;
}

// Whether the playback starts in front of the first notes of its line's
// lead part: at the score's start, a staff's, or a bar of the line with
// nothing to play before them (the roll-in's column). The roll-in of that
// line is played then; a start at a note or bar of the music is not.
bool NoteScheduler::StartsBeforeMusic() const {
    const CBar* bar = m_request.startNote != nullptr ? m_request.startNote->GetBar() : m_request.startBar;
    if (bar == nullptr || bar->GetStaff() == nullptr) return true;
    return BarOrdinal(*bar) < RollIn::FirstPlayingBar(*bar->GetStaff());
}

// At the first note of a line's lead part: when the parts under it hold a
// roll-in, the lead part rests for it (an invisible rest, so the pipes'
// drones are silent too) and begins after it; `placed` then says that the
// note starts a beat of its own. A line's roll-in is played once: a repeat
// back to the line begins with the lead's notes.
bool NoteScheduler::PlaceRollIn(PlayScore& score, Voice& voice, CStaff& lead, CBar& bar, const CNote& note,
                                bool jumpPass, bool& placed) {
    if (m_rolledIn.count(&lead) != 0 || (&lead == m_startLineStaff && !m_rollInAtStart)) return true;
    const auto first =
        std::find_if(bar.m_notes.begin(), bar.m_notes.end(), [](const auto& n) { return !n->IsNonNote(); });
    if (first == bar.m_notes.end() || first->get() != &note) return true;
    std::optional<LineRollIn> rollIn = FindRollIn(score, lead, bar);
    if (!rollIn) return true;
    m_rolledIn.insert(&lead);
    const int perBeat = TicksPerBeat(&bar);
    for (const int ticks : rollIn->BlockTicks()) {
        CNote* rest = MakeRest(ticks, perBeat, &bar, false);
        rest->SetInvisible(true);
        voice.ticks = 0;
        if (!StartBlock(voice, &bar, rest, jumpPass)) return false;
        voice.block->SetExpectedLength(perBeat);
        voice.block->AddNoteBeat(std::make_unique<CNoteBeat>(rest, bar.m_instrument, nullptr));
    }
    // The lead's beats are counted from its first note.
    voice.ticks = 0;
    voice.beatNumber = 0;
    m_rollIn = std::move(rollIn);
    placed = true;
    return true;
}

// The roll-in of the line that lead leads, when bar is the lead's first bar
// with notes and a part under it has notes in the bars before that one;
// parts beyond the voice count are not heard and hold none.
std::optional<LineRollIn> NoteScheduler::FindRollIn(PlayScore& score, const CStaff& lead, const CBar& bar) {
    const int leadBars = RollIn::FirstPlayingBar(lead);
    if (leadBars <= 0 || BarOrdinal(bar) != leadBars) return std::nullopt;
    LineRollIn rollIn(leadBars, m_nextBlock, TicksPerBeat(&bar));
    const CStaffList& staffs = score.Staffs();
    bool below = false;
    for (const auto& staff : staffs) {
        if (staff.get() == &lead) {
            below = true;
            continue;
        }
        if (!below) continue;
        if (!staff->ContinuesPartGroup()) break;
        if (GetVoiceIndex(score.Group(), staff->GetPartIndex()) >= std::max(1, m_request.options.voiceCount)) continue;
        Voice count;
        int place = 0;
        for (const auto& each : staff->m_bars) {
            if (place++ >= leadBars) break;
            for (const auto& n : each->m_notes) {
                if (!n->IsNonNote() && !n->HasAbbreviation()) CountTicks(count, *n);
            }
        }
        rollIn.AddPart(*staff, count.ticks);
    }
    if (rollIn.Ticks() <= 0) return std::nullopt;
    return rollIn;
}

// A further part's first note in the roll-in's bars goes where its roll-in
// begins, so that it ends with the roll-in (a rest before it where that is
// inside a beat); its notes in the roll-in's next bars follow on. `placed`
// says that the note starts a block there.
bool NoteScheduler::EnterRollIn(Voice& voice, CBar& bar, bool jumpPass, bool& placed) {
    voice.bar = &bar;
    voice.barEnd = m_rollIn->End();
    if (voice.rollIn) return true;
    if (!m_rollIn->Enter(*bar.GetStaff())) {
        // Met again (a repeat back to the line's start): the roll-in ended
        // before the voice's place, so none of the bar's notes is played.
        voice.barEnd = m_rollIn->Start();
        return true;
    }
    voice.rollIn = true;
    voice.entersRollIn = true;
    const BlockPlace start = m_rollIn->StartOf(*bar.GetStaff());
    m_nextBlock = start.block;
    if (start.ticks == 0) {
        placed = true;
        return true;
    }
    CNote* rest = MakeRest(start.ticks, TicksPerBeat(&bar), &bar, false);
    voice.ticks = 0;
    if (!StartBlock(voice, &bar, rest, jumpPass)) return false;
    voice.block->AddNoteBeat(std::make_unique<CNoteBeat>(rest, bar.m_instrument, nullptr));
    voice.ticks = start.ticks;
    return true;
}

// Ends the newest block of the voice with a rest of `ticks`.
void NoteScheduler::CompleteBlock(Voice& voice, int ticks) {
    if (!voice.block || ticks <= 0 || !voice.blockBar) return;
    CBar* bar = const_cast<CBar*>(voice.blockBar);
    CNote* rest = MakeRest(ticks, voice.block->GetExpectedLength(), bar, false);
    voice.block->AddNoteBeat(std::make_unique<CNoteBeat>(rest, bar->m_instrument, nullptr));
    voice.ticks = (voice.ticks + ticks) % std::max(1, voice.block->GetExpectedLength());
}

bool NoteScheduler::StartBlock(Voice& voice, CBar* bar, CNote* note, bool jumpPass) {
    ClosePickup(voice);
    if (m_voice != 0 && !FillGap(voice, bar, jumpPass)) return false;
    if (bar != voice.blockBar) voice.beatNumber = 0;
    if (note->IsMarked() || voice.block) ++voice.beatNumber;
    if (m_voice == 0) {
        const bool clicks = m_request.options.metronome && m_request.options.metronomeSample > 0;
        while (clicks && m_metronomeCounter < m_nextBlock) {
            if (!AddMetronomeBeat(bar, jumpPass)) return false;
        }
        if (!AddMetronomeBeat(bar, jumpPass)) return false;
    }
    auto block = std::make_unique<CBeatBlock>(voice.beatNumber);
    block->SetExpectedLength(TicksPerBeat(bar));
    block->SetTempoWord(TempoWord(bar));
    block->SetJumpPass(jumpPass);
    // A further voice that begins mid-beat (a pickup of its own) keeps the
    // lead voice's beat: the start of the beat is filled with a rest when
    // the block is complete.
    // The roll-in's first block takes the lead's beat (or its part of one)
    // whatever its first note, and the block after it begins as a voice's
    // first does.
    const CBeatBlock* lead = m_voice != 0 ? m_services.GetBeatBlock(0, m_nextBlock) : nullptr;
    const bool entersRollIn = std::exchange(voice.entersRollIn, false);
    const bool leavesRollIn = std::exchange(voice.leavesRollIn, false);
    const bool rejoins = voice.lastIndex < 0 || voice.lastIndex != m_nextBlock - 1 || leavesRollIn;
    const bool pickup = lead && ((!note->IsMarked() && rejoins) || entersRollIn);
    if (pickup) {
        // Under a lead voice that itself begins with a pickup shorter than a
        // beat, the further voice's pickup lasts as long as the lead's.
        const bool leadPickup = lead->GetSummedLength() > 0 && lead->GetSummedLength() < lead->GetExpectedLength();
        block->SetExpectedLength(leadPickup ? lead->GetSummedLength() : lead->GetExpectedLength());
        block->SetTempoWord(lead->GetTempoWord());
    }
    voice.block = block.get();
    voice.blockBar = bar;
    voice.pickupBlock = pickup ? voice.block : nullptr;
    voice.lastIndex = m_nextBlock;
    std::string error;
    const int sample = bar->m_instrument;
    const bool added = m_services.AddBeatBlock(sample, m_voice, m_nextBlock++, std::move(block), error);
    m_lineEnd = std::max(m_lineEnd, m_nextBlock);
    if (!added) {
        voice.block = nullptr;
        voice.pickupBlock = nullptr;
        Fail("Unable to allocate a sound buffer for voice " + std::to_string(m_voice + 1) + ", sample " +
             std::to_string(sample) + ".\n" + error +
             "\nCheck all samples exist in sample file.\nThe problem could be on the next document.");
        return false;
    }
    return true;
}

// The beats a further voice has no notes for, between its last block and
// the new one (a part that starts later, a shorter line, another tab
// group), get blocks with a rest of one beat at the lead voice's time and
// tempo, so they last exactly as long as the lead voice's beats.
bool NoteScheduler::FillGap(Voice& voice, CBar* bar, bool jumpPass) {
    const int from = std::max(voice.lastIndex + 1, m_firstMusicBlock);
    for (int index = from; index < m_nextBlock; ++index) {
        if (m_services.GetBeatBlock(m_voice, index)) continue;
        if (!AddFillerBlock(index, bar, jumpPass)) return false;
    }
    return true;
}

bool NoteScheduler::AddFillerBlock(int index, CBar* bar, bool jumpPass) {
    const CBeatBlock* lead = m_services.GetBeatBlock(0, index);
    auto block = std::make_unique<CBeatBlock>(0);
    block->SetExpectedLength(lead ? lead->GetExpectedLength() : TicksPerBeat(bar));
    block->SetTempoWord(lead ? lead->GetTempoWord() : TempoWord(bar));
    block->SetJumpPass(jumpPass);
    CNote* rest = MakeRest(block->GetExpectedLength(), block->GetExpectedLength(), bar);
    block->AddNoteBeat(std::make_unique<CNoteBeat>(rest, bar->m_instrument, nullptr));
    std::string error;
    if (!m_services.AddBeatBlock(bar->m_instrument, m_voice, index, std::move(block), error)) {
        Fail("Unable to allocate a sound buffer for voice " + std::to_string(m_voice + 1) + ", sample " +
             std::to_string(bar->m_instrument) + ".\n" + error +
             "\nCheck all samples exist in sample file.\nThe problem could be on the next document.");
        return false;
    }
    return true;
}

// A block begun mid-beat is complete: a rest of the missing ticks goes
// before its notes. A block of gracenotes alone stays as it is.
void NoteScheduler::ClosePickup(Voice& voice) {
    CBeatBlock* block = voice.pickupBlock;
    voice.pickupBlock = nullptr;
    if (!block || block->GetSummedLength() == 0 || block->GetSummedLength() >= block->GetExpectedLength()) return;
    const int missing = block->GetMissingLength();
    CNote* rest = MakeRest(missing, block->GetExpectedLength(), const_cast<CBar*>(voice.blockBar));
    rest->SetMarked();
    const CNoteBeat* first = block->GetFirstNoteBeat();
    if (first->m_note && first->m_note->IsInvisible()) rest->SetInvisible(true);
    block->InsertFirst(std::make_unique<CNoteBeat>(rest, first->m_sample, nullptr));
}

void NoteScheduler::ClosePickups() {
    for (Voice& voice : m_voices) ClosePickup(voice);
}

CNote* NoteScheduler::MakeRest(int ticks, int ticksPerBeat, CBar* bar, bool marked) {
    CNote model;
    model.m_pitch = CNote::kPitchRest;
    model.m_duration = static_cast<std::uint16_t>(std::max(0, ticks));
    model.m_playLength = static_cast<std::uint16_t>(ticksPerBeat > 0 ? model.m_duration * 1000 / ticksPerBeat : 0);
    if (marked) model.SetMarked();
    return MakeNote(model, bar);
}

bool NoteScheduler::AddEntry(Voice& voice, PlayScore& score, CBar* bar, CNote* note, bool view) {
    if (!voice.block) return true;
    auto entry = std::make_unique<CNoteBeat>(note, bar->m_instrument, view ? score.View() : nullptr);
    entry->m_sourceNote = score.SourceOf(note);
    ShowAbbreviation(*entry, score, note);
    voice.block->AddNoteBeat(std::move(entry));
    return true;
}

namespace {

// The abbreviation printed for the run of invisible notes that holds
// `note`: the abbreviation just before the run, else the first one from the
// note on in its bar.
CNote* PrintedAbbreviation(const CNote* note) {
    const CBar* bar = note->GetBar();
    if (!bar) return nullptr;
    std::vector<CNote*> notes;
    for (auto pos = bar->m_notes.GetHeadPosition(); pos;) notes.push_back(bar->m_notes.GetNext(pos));
    const auto at = std::find(notes.begin(), notes.end(), note);
    if (at == notes.end()) return nullptr;
    for (auto it = at; it != notes.begin();) {
        --it;
        if ((*it)->HasAbbreviation()) return *it;
        if (!(*it)->IsInvisible()) break;
    }
    const auto after = std::find_if(at, notes.end(), [](const CNote* n) { return n->HasAbbreviation(); });
    return after == notes.end() ? nullptr : *after;
}

}  // namespace

// An invisible note on a staff that hides such notes is highlighted on the
// abbreviation printed for it; that abbreviation stays the shown note for
// the following invisible notes of the bar until a visible note comes.
void NoteScheduler::ShowAbbreviation(CNoteBeat& entry, PlayScore& score, CNote* note) {
    const CStaff* staff = note->GetBar() ? note->GetBar()->GetStaff() : nullptr;
    if (!note->IsInvisible() || !staff || staff->ShowsInvisibleNotes() || !score.SourceOf(note)) {
        m_heldShown = nullptr;
        return;
    }
    if (!m_heldShown || m_heldShown->GetBar() != note->GetBar()) m_heldShown = PrintedAbbreviation(note);
    if (!m_heldShown) return;
    entry.m_shownNote = const_cast<CNote*>(m_heldShown);
    entry.m_sourceNote = score.SourceOf(m_heldShown);
}

CNote* NoteScheduler::MakeNote(const CNote& model, CBar* bar) {
    m_madeNotes.push_back(std::make_unique<CNote>(model, bar));
    return m_madeNotes.back().get();
}

// A note running past the end of its beat is split: the part that fits
// stays (tied), the rest goes on into the next beats, as a rest on a drum
// staff, whose strokes do not sustain.
bool NoteScheduler::SplitOverflow(Voice& voice, PlayScore& score, CBar* bar, CNote* note, bool jumpPass) {
    while (voice.block && voice.ticks > voice.block->GetExpectedLength() && note->m_duration > 1) {
        const int expected = voice.block->GetExpectedLength();
        const int excess = std::min<int>(voice.ticks - expected, note->m_duration - 1);
        const double perTick = static_cast<double>(note->m_playLength) / note->m_duration;
        CNoteBeat* entry = voice.block->Entries().back().get();
        CNote* kept = score.SourceOf(note) ? MakeNote(*note, bar) : note;
        kept->m_duration = static_cast<std::uint16_t>(note->m_duration - excess);
        kept->m_playLength = static_cast<std::uint16_t>(kept->m_duration * perTick);
        entry->m_note = kept;
        // A further part's note ends with the lead's bar.
        if (voice.barEnd && BlockPlace{m_nextBlock, 0} >= *voice.barEnd) {
            voice.ticks = expected;
            break;
        }
        kept->SetTied(true);
        CNote* rest = MakeNote(*note, bar);
        rest->m_duration = static_cast<std::uint16_t>(excess);
        rest->SetMarked();
        rest->SetAccentBits(0);
        rest->m_playLength = static_cast<std::uint16_t>(excess * perTick);
        if (bar->GetStaff() && bar->GetStaff()->IsDrumStaff()) rest->m_pitch = CNote::kPitchRest;
        voice.ticks = excess;
        if (!StartBlock(voice, bar, rest, jumpPass)) return false;
        auto continuation = std::make_unique<CNoteBeat>(rest, bar->m_instrument, nullptr);
        voice.block->AddNoteBeat(std::move(continuation));
        note = rest;
    }
    return true;
}

bool NoteScheduler::AddMetronomeBeat(const CBar* bar, bool jumpPass) {
    const PlaybackOptions& options = m_request.options;
    if (!options.metronome || options.metronomeSample <= 0) return true;
    const int ticks = TicksPerBeat(bar);
    const bool oneShot = m_metronomeCounter <= m_firstMusicBlock;
    auto block = std::make_unique<CBeatBlock>(m_voices.empty() ? 0 : m_voices[0].beatNumber);
    block->SetExpectedLength(ticks);
    block->SetTempoWord(TempoWord(bar));
    block->SetJumpPass(jumpPass);
    CBar* owner = const_cast<CBar*>(bar);
    CNote model;
    model.m_pitch = kClickPitch;
    model.m_duration = kClickTicks;
    model.m_shape = CNote::kShapeMetronome;
    model.m_playLength = static_cast<std::uint16_t>(kClickTicks * 1000 / ticks);
    model.SetMarked();
    CNote* click = MakeNote(model, owner);
    model = CNote();
    model.m_pitch = CNote::kPitchRest;
    model.m_duration = static_cast<std::uint16_t>(std::max(0, ticks - kClickTicks));
    model.m_playLength = static_cast<std::uint16_t>(model.m_duration * 1000 / ticks);
    CNote* rest = MakeNote(model, owner);
    for (CNote* note : {click, rest}) {
        auto entry = std::make_unique<CNoteBeat>(note, options.metronomeSample, nullptr);
        entry->m_oneShot = oneShot;
        block->AddNoteBeat(std::move(entry));
    }
    std::string error;
    if (!m_services.AddBeatBlock(options.metronomeSample, -1, m_metronomeCounter++, std::move(block), error)) {
        Fail("Unable to allocate a sound buffer for metronome.\n" + error +
             "\nCheck all samples exist in sample file.\nThe problem could be on the next document.");
        return false;
    }
    return true;
}

}  // namespace vantra
