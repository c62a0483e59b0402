#include "score/draw/StaffSkyline.h"

#include <algorithm>
#include <cmath>

#include "score/draw/GracenoteReach.h"
#include "score/model/CBar.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"

namespace vantra {

namespace {

// In pitch steps from a head's middle: a filled head with its ledger line
// reaches a little more than one step, an accidental before it three, and a
// tie over it (started two steps above the head, rising at most three)
// five and a half. A gracenote's head reaches a step.
constexpr float kHeadSteps = 1.4f;
constexpr float kAccidentalSteps = 3.2f;
constexpr float kTieSteps = 5.6f;
constexpr float kGraceHeadSteps = 1.2f;
// Widths in pitch steps: a head with its ledger line, the accidental before
// it, a gracenote's head, and a single gracenote's glyph with its stem and
// flags. A gracenote's stem stands about a head's width right of the point
// its head is drawn at; a melody note's flag reaches a step past its stem.
constexpr float kHeadWidthSteps = 3.2f;
constexpr float kAccidentalWidthSteps = 3.0f;
constexpr float kGraceWidthSteps = 1.8f;
constexpr float kSingleGraceWidthSteps = 3.2f;
constexpr float kGraceStemFrom = 1.2f;
constexpr float kGraceStemTo = 1.9f;
constexpr float kStemHalfSteps = 0.5f;
constexpr float kFlagSteps = 1.0f;
// A rest's glyph stands on the point it is drawn at and reaches up to ten
// steps over it (the crotchet and semibreve rests the farthest).
constexpr float kRestSteps = 9.8f;
constexpr float kRestWidthSteps = 3.2f;
// A fermata stands two steps over its head and at least nine over the
// bottom line (two more over an abbreviation's strokes), its arc reaching
// three steps higher, from before the head to past it.
constexpr float kFermataOverHead = 2.0f;
constexpr float kFermataOverStaff = 9.0f;
constexpr float kFermataOverStrokes = 2.0f;
constexpr float kFermataSteps = 3.2f;
constexpr float kFermataFrom = -1.4f;
constexpr float kFermataTo = 4.0f;
// A drum accent's top over the drum line, and its width from the head's left.
constexpr float kDrumAccentSteps = 11.3f;
constexpr float kDrumAccentFrom = -0.3f;
constexpr float kDrumAccentTo = 3.0f;

int Steps(float steps, float g) {
    return static_cast<int>(steps * g);
}

}  // namespace

// The pieces of a staff's music that stand over a stretch of it, each over
// its own width, and the farthest point of them up (or down) the page.
class StaffSkyline::Pieces {
public:
    // side: 1 for the tops of the music (up being the sign of g), -1 for
    // its feet.
    Pieces(int x, int y, int left, int right, float g, int side)
        : m_x(x), m_y(y), m_left(left), m_right(right), m_g(g), m_step(std::fabs(g)), m_side(side),
          m_out((g < 0 ? -1 : 1) * side) {}

    void Bar(const CStaff& staff, const CBar& bar, bool withLines) {
        const int barLeft = bar.m_rect.left + m_x, barRight = bar.m_rect.right + m_x;
        if (barRight < m_left || barLeft > m_right || bar.m_rect.IsRectNull()) return;
        Rect moved = bar.m_rect;
        moved.OffsetRect(m_x, m_y);
        const int bottomLine = staff.GetClampedCentreY(moved, static_cast<int>(m_g), true);
        if (withLines) Piece(barLeft, barRight, m_side > 0 ? bottomLine + Steps(8, m_g) : bottomLine);
        const CNote* previous = nullptr;
        for (const auto& note : bar.m_notes) {
            if (note->IsNonNote() || note->m_rect.IsRectNull()) continue;
            if (note->IsGraceNote()) {
                GraceNote(*note, barLeft, bar.m_rect.top + m_y);
                continue;
            }
            MelodyNote(*note, previous, barLeft, bar.m_rect.top + m_y);
            if (m_side > 0) MarksOver(staff, *note, barLeft, bar.m_rect.top + m_y, bottomLine);
            previous = note.get();
        }
    }

    std::optional<int> Farthest() const { return m_farthest; }

private:
    void Piece(int from, int to, int y) {
        if (to < m_left || from > m_right) return;
        if (!m_farthest || m_out * (y - *m_farthest) > 0) m_farthest = y;
    }

    // A point out from y by steps, on the side looked at.
    int Out(int y, float steps) const { return y + m_side * Steps(steps, m_g); }

    void MelodyNote(const CNote& note, const CNote* previous, int barLeft, int barTop) {
        const int headX = barLeft + note.m_layoutPoints[0].x, headY = barTop + note.m_layoutPoints[0].y;
        const int width = Steps(kHeadWidthSteps, m_step);
        Piece(headX, headX + width, Out(headY, kHeadSteps));
        if (note.IsRest() && m_side > 0) Piece(headX, headX + Steps(kRestWidthSteps, m_step), Out(headY, kRestSteps));
        if (m_side < 0) {
            StemsAndBeams(note, barLeft, barTop, headY, -Steps(kStemHalfSteps, m_step), Steps(kFlagSteps, m_step));
            return;
        }
        if (note.GetAccidental() != 0)
            Piece(headX - Steps(kAccidentalWidthSteps, m_step), headX, Out(headY, kAccidentalSteps));
        // A tie reaches from its first head to the next one, or on past the
        // head when it goes on into the next bar.
        if (previous != nullptr && previous->IsTied()) {
            const int from = barLeft + previous->m_layoutPoints[0].x;
            const int fromY = barTop + previous->m_layoutPoints[0].y;
            Piece(from, headX + width, Out(m_out * (fromY - headY) > 0 ? fromY : headY, kTieSteps));
        }
        if (note.IsTied()) Piece(headX, headX + 2 * width, Out(headY, kTieSteps));
        StemsAndBeams(note, barLeft, barTop, headY, -Steps(kStemHalfSteps, m_step), Steps(kFlagSteps, m_step));
    }

    // What stands over a melody note: its fermata, and on a drum staff its
    // accent, which stands at one height over the drum line.
    void MarksOver(const CStaff& staff, const CNote& note, int barLeft, int barTop, int bottomLine) {
        const int headX = barLeft + note.m_layoutPoints[0].x, headY = barTop + note.m_layoutPoints[0].y;
        if (note.HasFermata()) {
            const int abbreviation = note.GetAbbreviation();
            const float strokes = abbreviation >= 1 && abbreviation <= 4 ? kFermataOverStrokes : 0.0f;
            const int overHead = Out(headY, kFermataOverHead + strokes);
            const int overStaff = Out(bottomLine, kFermataOverStaff + strokes);
            const int drawnAt = m_out * (overHead - overStaff) > 0 ? overHead : overStaff;
            Piece(headX + Steps(kFermataFrom, m_step), headX + Steps(kFermataTo, m_step), Out(drawnAt, kFermataSteps));
        }
        if (staff.IsDrumStaff() && note.GetAccent() != 0) {
            Piece(headX + Steps(kDrumAccentFrom, m_step), headX + Steps(kDrumAccentTo, m_step),
                  Out(bottomLine, kDrumAccentSteps));
        }
    }

    // Gracenotes stand over the staff: they count for its tops alone.
    void GraceNote(const CNote& note, int barLeft, int barTop) {
        if (m_side < 0) return;
        const int headX = barLeft + note.m_layoutPoints[0].x, headY = barTop + note.m_layoutPoints[0].y;
        Piece(headX, headX + Steps(kGraceWidthSteps, m_step), Out(headY, kGraceHeadSteps));
        if (note.m_layoutPoints[1] == Point{}) {
            // A single gracenote's glyph carries its stem and flags.
            Piece(headX, headX + Steps(kSingleGraceWidthSteps, m_step),
                  Out(headY, GracenoteReach::kRiseInSteps));
            return;
        }
        StemsAndBeams(note, barLeft, barTop, headY, Steps(kGraceStemFrom, m_step),
                      Steps(kGraceStemTo, m_step));
    }

    // The stem from the head to its end and the beams from there, when they
    // stand on the side looked at; their x from the layout's points, the
    // stem's from stem x + from to stem x + to (its width, a flag), the
    // beams' moved by as much.
    void StemsAndBeams(const CNote& note, int barLeft, int barTop, int headY, int from, int to) {
        const Point stem = note.m_layoutPoints[1];
        if (stem == Point{}) return;
        const int stemX = barLeft + stem.x, stemY = barTop + stem.y;
        if (m_out * (stemY - headY) <= 0) return;
        const int half = static_cast<int>(m_g / 2.0f) * m_side;
        Piece(stemX + from, stemX + to, stemY + half);
        for (size_t i = 2; i < note.m_layoutPoints.size(); ++i) {
            const Point far = note.m_layoutPoints[i];
            if (far == Point{}) continue;
            const int farX = barLeft + far.x;
            Piece(std::min(stemX, farX) + from, std::max(stemX, farX) + to, barTop + far.y + half);
        }
    }

    int m_x, m_y, m_left, m_right;
    float m_g, m_step;
    int m_side;  // the side looked at: 1 up the staff, -1 down
    int m_out;   // the sign of y going out on that side
    std::optional<int> m_farthest;
};

std::optional<int> StaffSkyline::Top(const CStaff& staff, int x, int y, int left, int right, float g) {
    return Reach(staff, x, y, left, right, g, true);
}

std::optional<int> StaffSkyline::Bottom(const CStaff& staff, int x, int y, int left, int right, float g) {
    Pieces pieces(x, y, left, right, g, -1);
    for (const auto& bar : staff.m_bars) pieces.Bar(staff, *bar, true);
    return pieces.Farthest();
}

int StaffSkyline::TopAbove(const CStaff& staff, int x, int y, int left, int right, int top, int height, float g,
                           bool overLines) {
    const int up = g < 0 ? -1 : 1;
    const int foot = top - up * height;
    const int step = static_cast<int>(std::fabs(g));
    const auto music = Reach(staff, x, y, left, right, g, overLines);
    if (!music || up * (*music + up * step - foot) <= 0) return top;
    return *music + up * (height + step);
}

std::optional<int> StaffSkyline::Reach(const CStaff& staff, int x, int y, int left, int right, float g,
                                       bool withLines) {
    Pieces pieces(x, y, left, right, g, 1);
    for (const auto& bar : staff.m_bars) pieces.Bar(staff, *bar, withLines);
    return pieces.Farthest();
}

}  // namespace vantra
