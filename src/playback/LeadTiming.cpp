#include "playback/LeadTiming.h"

#include <algorithm>
#include <cmath>

namespace vantra {
namespace {

int AlignDown(double bytes, int align) {
    const int whole = static_cast<int>(std::floor(std::max(0.0, bytes)));
    return whole - whole % std::max(1, align);
}

// Shares `bytes` among the pieces in proportion to their natural lengths,
// whole frames each, the last taking what is left.
void Share(std::vector<LeadTiming::Piece*>& pieces, int bytes, int align) {
    double natural = 0;
    for (const auto* p : pieces) natural += p->bytes;
    int left = bytes;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const double part = natural > 0 ? pieces[i]->bytes * bytes / natural : bytes / static_cast<double>(pieces.size());
        pieces[i]->bytes = i + 1 == pieces.size() ? left : std::min(left, AlignDown(part, align));
        left -= pieces[i]->bytes;
    }
}

// A melody note with the gracenotes before it, or gracenotes alone.
struct Group {
    std::vector<LeadTiming::Piece*> graces;
    LeadTiming::Piece* note = nullptr;
    int start = 0;
    int end = 0;
};

// Gracenotes take their own length, at most half of the group's bytes; the
// note takes the rest.
void FitGroup(Group& group, int align) {
    const int span = group.end - group.start;
    int natural = 0;
    for (const auto* g : group.graces) natural += g->bytes;
    const int graces = group.note ? std::min(natural, AlignDown(span / 2.0, align)) : span;
    Share(group.graces, graces, align);
    if (group.note) group.note->bytes = span - graces;
}

}  // namespace

void LeadTiming::Add(bool grace, int playLength, int bytes) {
    if (grace) {
        if (m_groupStart < 0) m_groupStart = m_bytes;
    } else {
        if (m_points.empty() || m_points.back().beats < m_beats) {
            m_points.push_back({m_beats, m_groupStart >= 0 ? m_groupStart : m_bytes});
        }
        m_groupStart = -1;
        m_beats += std::max(0, playLength);
    }
    m_bytes += std::max(0, bytes);
}

double LeadTiming::BytesAt(double beats) const {
    Point before{0, 0};
    for (const Point& p : m_points) {
        if (p.beats > beats) {
            const double share = (beats - before.beats) / (p.beats - before.beats);
            return before.bytes + share * (p.bytes - before.bytes);
        }
        before = p;
    }
    if (m_beats <= before.beats) return m_bytes;
    const double share = std::min(1.0, (beats - before.beats) / (m_beats - before.beats));
    return before.bytes + share * (m_bytes - before.bytes);
}

void LeadTiming::Fit(std::vector<Piece>& pieces, int total, int align) const {
    std::vector<Group> groups(1);
    int beats = 0;
    for (Piece& piece : pieces) {
        if (piece.grace) {
            groups.back().graces.push_back(&piece);
            continue;
        }
        groups.back().note = &piece;
        groups.back().start = beats;  // thousandths of a beat until placed below
        beats += std::max(0, piece.playLength);
        groups.emplace_back();
    }
    if (beats == 0 || m_beats == 0 || m_bytes == 0) {
        std::vector<Piece*> all;
        for (Piece& piece : pieces) all.push_back(&piece);
        Share(all, total, align);
        return;
    }
    // A beat the further part fills otherwise than the lead is stretched or
    // pressed to the lead's.
    const double scale = static_cast<double>(m_beats) / beats;
    const double perLeadByte = static_cast<double>(total) / m_bytes;
    for (Group& group : groups) {
        if (group.note) group.start = AlignDown(BytesAt(group.start * scale) * perLeadByte, align);
    }
    groups.front().start = 0;
    // Gracenotes after the beat's last note (before the next beat's first)
    // come at its end, taken from that note.
    Group& trailing = groups.back();
    Group& last = groups[groups.size() - 2];
    last.end = total;
    if (!trailing.graces.empty()) {
        int natural = 0;
        for (const auto* g : trailing.graces) natural += g->bytes;
        const int room = std::max(0, total - last.start);
        trailing.start = total - std::min(natural, AlignDown(room / 2.0, align));
        last.end = trailing.start;
    }
    trailing.end = total;
    for (std::size_t i = 0; i + 2 < groups.size(); ++i) groups[i].end = std::max(groups[i].start, groups[i + 1].start);
    for (Group& group : groups) FitGroup(group, align);
}

}  // namespace vantra
