#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "playback/PlaybackRequest.h"
#include "playback/ScoreScanner.h"

namespace vantra {

class CAudioStreamServices;
class CBeatBlock;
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
    };

    bool ScheduleOne(PlayScore& score, bool first);
    bool LeadIn(ScoreScanner& scanner);
    bool StartReached(const ScoreScanner& scanner) const;
    bool ScheduleNote(PlayScore& score, CStaff* staff, CBar* bar, CNote* note, bool jumpPass);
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
    int m_voice = 0;
    CStaff* m_lastStaff = nullptr;
    bool m_loopEnd = false;
    bool m_failed = false;
};

}  // namespace vantra
