#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "playback/LeadBars.h"
#include "playback/LineRollIn.h"
#include "playback/PlaybackRequest.h"
#include "playback/ScoreScanner.h"

namespace vantra {

class CAudioStreamServices;
class CBeatBlock;
class CNoteBeat;
class UiServices;

// Turns the scores of a playback into beat blocks before any sound: for
// every voice (a part of a part group, or a single staff) one block per
// beat, under a block index shared by all voices, so block n of every voice
// sounds at the same time; and the metronome's blocks with the count-in.
class NoteScheduler {
public:
    NoteScheduler(CAudioStreamServices& services, PlaybackRequest& request, UiServices* ui,
                  const std::atomic<int>* stateWord = nullptr);
    ~NoteScheduler();

    // Builds every block; false after an error (already shown) or a stop.
    // The service learns the number of blocks built.
    bool ScheduleScore();
    int GetFirstMusicBlock() const { return m_firstMusicBlock; }
    bool LoopEnded() const { return m_loopEnd; }
    int GetVoiceIndex(int group, int partIndex);

private:
    struct Voice {
        int ticks = 0;       // ticks of the current beat already scheduled
        float tupletTicks = 0;
        float tupletRatio = 1.0f;  // normal / actual count of the group's first note
        int tupletLeft = 0;
        CBeatBlock* block = nullptr;
        const CBar* blockBar = nullptr;
        int beatNumber = 0;
        int lastIndex = -1;               // index of the newest block, -1 none
        CBeatBlock* pickupBlock = nullptr; // begun mid-beat: its start is filled when it closes
        bool leadSkipping = false;        // passing over the beats before the start
        int leadBeatsPassed = 0;
        const CBar* bar = nullptr;            // the bar of a further part being scheduled
        std::optional<BlockPlace> barEnd;     // where the lead's bar at its place ends
        bool rollIn = false;                  // in the roll-in's bars: their beats are the roll-in's
        bool entersRollIn = false;            // the next block opens the roll-in
        bool leavesRollIn = false;            // the next block is the first after it
    };

    void TimeScores();
    void ExtendBlockEnd();
    bool ScheduleOne(PlayScore& score, bool first);
    bool TakesPart(const PlayScore& score, const PlayScore& firstScore, int& group);
    void CountBeats(int& beats, Voice& voice, const CNote& note, const CBar& bar);
    bool PassesLeadIn(Voice& voice, const CNote& note, const CBar& bar);
    bool FillGap(Voice& voice, CBar* bar, bool jumpPass);
    bool AddFillerBlock(int index, CBar* bar, bool jumpPass);
    void ClosePickup(Voice& voice);
    void ClosePickups();
    CNote* MakeRest(int ticks, int ticksPerBeat, CBar* bar, bool marked = true);
    void ShowAbbreviation(CNoteBeat& entry, PlayScore& score, CNote* note);
    bool LeadIn(ScoreScanner& scanner);
    void NoteEmptyStart(const PlayScore& score);
    bool StartReached(const ScoreScanner& scanner) const;
    bool PastEmptyStart(const PlayPosition& at) const;
    bool ScheduleNote(PlayScore& score, CStaff* staff, CBar* bar, CNote* note, bool jumpPass);
    BlockPlace Place(const Voice& voice) const;
    bool IsFull(const Voice& voice, const CNote& note) const;
    bool StartsBeat(const Voice& voice, const CNote& note, bool aligned) const;
    BlockPlace PlaceOf(const Voice& voice, const CNote& note, bool aligned) const;
    void StartWithLead();
    static CNote* NoteAtTicks(const CBar& bar, int ticks);
    bool AlignWithLead(Voice& voice, const CBar& bar);
    bool StartsBeforeMusic() const;
    bool PlaceRollIn(PlayScore& score, Voice& voice, CStaff& lead, CBar& bar, const CNote& note, bool jumpPass,
                     bool& placed);
    std::optional<LineRollIn> FindRollIn(PlayScore& score, const CStaff& lead, const CBar& bar);
    bool EnterRollIn(Voice& voice, CBar& bar, bool jumpPass, bool& placed);
    void CompleteBlock(Voice& voice, int ticks);
    void ChangeStaff(PlayScore& score, CStaff* staff);
    void CountTicks(Voice& voice, const CNote& note);
    void FillPlayLength(CNote& note, const CBar& bar) const;
    bool StartBlock(Voice& voice, CBar* bar, CNote* note, bool jumpPass);
    bool AddEntry(Voice& voice, PlayScore& score, CBar* bar, CNote* note, bool view);
    bool SplitOverflow(Voice& voice, PlayScore& score, CBar* bar, CNote* note, bool jumpPass);
    CNote* MakeNote(const CNote& model, CBar* bar);
    bool AddMetronomeBeat(const CBar* bar, bool jumpPass);
    void Fail(const std::string& message);
    bool Stopped() const;

    CAudioStreamServices& m_services;
    PlaybackRequest& m_request;
    UiServices* m_ui;
    const std::atomic<int>* m_state;
    std::vector<std::unique_ptr<CNote>> m_madeNotes;
    std::map<std::pair<int, int>, int> m_voiceKeys;
    std::vector<Voice> m_voices;
    std::unique_ptr<ScoreScanner> m_scanner;
    int m_nextBlock = 0;
    int m_metronomeCounter = 0;
    int m_firstMusicBlock = 0;
    int m_lineStart = 0;
    int m_lineEnd = 0;          // one past the highest block of the current line
    int m_voice = 0;
    bool m_voiceMuted = false;  // the voice is beyond the voice count
    int m_blockEnd = 0;         // one past the highest block index built
    int m_leadBeats = 0;        // beats of the start bar before the start
    int m_startOrdinal = -1;    // the start bar's place in its staff
    bool m_startMidBeat = false;  // the start lies inside a beat
    LeadBars m_leadBars;        // the bars of the lead part of the line being scheduled
    std::optional<LineRollIn> m_rollIn;  // the drums' roll-in before the line's lead part
    bool m_lineBegun = false;            // the line's lead part has had its first note
    bool m_rollInAtStart = true;         // the start lies before the first notes of its line
    std::set<const CStaff*> m_rolledIn;  // lines whose roll-in was played (a repeat plays none)
    bool m_inStartLine = false;
    const CStaff* m_startLineStaff = nullptr;
    // A start in bars with nothing to play: the place of its staff among
    // the staffs (m_staffOrder) and of its bar in the staff (-1: the whole
    // staff); the first note after it starts the playback.
    struct EmptyStart {
        int staff = 0;
        int bar = -1;
    };
    std::optional<EmptyStart> m_emptyStart;
    std::map<const CStaff*, int> m_staffOrder;
    const CNote* m_heldShown = nullptr;  // abbreviation shown for a run of invisible notes
    CStaff* m_lastStaff = nullptr;
    bool m_loopEnd = false;
    bool m_endedAtLoopMark = false;  // a play-once request reached the loop mark
    bool m_failed = false;
};

}  // namespace vantra
