#pragma once

#include <vector>

#include "platform/Point.h"

namespace vantra {

class CBar;
class CNote;
class CStaff;

// Decides how the notes of a bar are joined by beams: splits the bar into
// beam groups by beats and manual beaming, chooses each group's stem
// direction, fits a beam line of limited slope, keeps it clear of the
// gracenotes under it and of the bar's bottom, and writes each note's
// segment kinds and points on the three beam levels. Runs of joined
// gracenotes get beams of their own.
class BeamLayout {
public:
    // Segment kinds of a beam level.
    static constexpr int kNone = 0;
    static constexpr int kForwardHook = 1;
    static constexpr int kBegin = 2;
    static constexpr int kContinue = 3;
    static constexpr int kEnd = 4;
    static constexpr int kBackwardHook = 5;
    static constexpr int kAlone = 6;
    static constexpr float kMaxSlope = 0.35f;

    BeamLayout(CBar& bar, int baseY, int signedHeight);
    void Run();

    // The stem end of one note (see CBar::SetStemEnd).
    static void SetStemEnd(const CStaff* staff, CNote& note, int stemLength, int fixedY, float g, int kind, bool force);

private:
    struct GraceRun {
        std::vector<CNote*> notes;
        Point first;
        Point last;
        Point extreme;
    };
    struct Group {
        std::vector<CNote*> members;  // every note walked, gracenotes and rests included
        int ticks = 0;
        int shortCount = 0;
        CNote* firstShort = nullptr;
        CNote* lastShort = nullptr;
        CNote* last = nullptr;  // last note other than a gracenote
        int shortest = 16;
        CNote* highest = nullptr;
        CNote* lowest = nullptr;
        int above = 0;
        int atOrBelow = 0;
        CNote* lowestGrace = nullptr;
    };

    bool Higher(int y, int other) const;
    bool TakesPart(const CNote& note) const;
    bool IsUnbeamedRest(const CNote& note) const;
    void ClearNote(CNote& note) const;
    void WalkGracenote(CNote& note);
    void WalkMainNote(CNote& note, bool lastNote);
    bool ApplyManualBeaming(CNote& note);
    void AddToGroup(CNote& note);
    void AddTicks(const CNote& note);
    void CloseGraceRun();
    void LayoutGraceBeams();
    // Two neighbouring gracenotes of a run and the midpoint between them.
    struct GraceJoint {
        CNote& previous;
        CNote& note;
        Point mid;
        bool isLast;
        int gap;
    };
    void JoinGraceBeams(CNote& previous, CNote& note, int lastX, float slope, float gap) const;
    static void JoinEqualGraces(const GraceJoint& joint, int reduction);
    static void JoinIntoShorterBeams(const GraceJoint& joint);
    static void JoinIntoEighthOnly(const GraceJoint& joint, int e);
    static void JoinFromShorterBeams(const GraceJoint& joint);
    static void JoinFromEighthOnly(const GraceJoint& joint, int f);
    void CloseGroup(CNote* closing);
    void ChooseDirection(const CNote* closing);
    void SetGroupEnds();
    // switched: the ends were already set again for the lowest gracenote;
    // they are set again at most once, whatever the notes hold.
    void FitBeam(bool switched = false);
    void FitNoteUnderBeam(CNote& note);
    bool ClearsGracenote(const CNote& grace);
    void ShiftEnds(int dy);
    void HoldEnds();
    float LineY(int x) const;
    // The state of the walk that assigns segment kinds to a group.
    struct KindWalk {
        int half = 0;
        int elapsed = 0;
        float partial = 0.0f;
        int toGo = 0;
        float ratio = 1.0f;
        int n = 0;
        CNote* previous = nullptr;
        Point p1;  // where the pending level-2 run began
        Point p2;  // where the pending level-3 run began
        bool p1Pending = false;
        bool p2Pending = false;
    };

    void AssignKinds();
    void AdvanceElapsed(KindWalk& walk, const CNote& note) const;
    Point OnLine(const Point& stem, const Point& anchor, int dx) const;
    void StartKinds(KindWalk& walk, CNote& note, bool brk);
    void JoinLevel1(KindWalk& walk, CNote& note, bool isLast);
    void Level2(KindWalk& walk, CNote& note, bool brk, bool isLast);
    void RestartLevel2(KindWalk& walk, CNote& note, bool backward);
    void HookLevel2(const KindWalk& walk, CNote& note, bool backward, bool keepHand) const;
    void Level3(KindWalk& walk, CNote& note, bool brk);
    void MarkAlone(CNote* closing);
    void GiveOwnStems();
    void JoinEndPoints();

    CBar& m_bar;
    const CStaff* m_staff;
    int m_baseY;
    int m_signedHeight;
    float m_g;
    int m_kind;
    bool m_beamRests;
    int m_stemLength;
    int m_levelStep;
    int m_hook;
    int m_fixedY;
    int m_lowestY;
    int m_perBeat;
    bool m_down = true;
    int m_spacing = 0;
    float m_slope = 0.0f;
    CNote* m_first = nullptr;
    CNote* m_last = nullptr;
    GraceRun m_run;
    Group m_group;
    // The main notes that take part, but rests left unbeamed, in order, as
    // the walk meets them: the notes whose beams are joined at the end.
    std::vector<CNote*> m_joined;
    int m_carriedTicks = 0;
    float m_tupletRatio = 1.0f;
    int m_tupletToGo = 0;
    float m_tupletPartial = 0.0f;
};

}  // namespace vantra
