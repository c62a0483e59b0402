#pragma once

#include <cstdint>

namespace vantra {

class CNote;
class CVantraView;

// One scheduled note of a beat block: the note to play (a note of the
// playback's copy of the score, or one the scheduler made), the note that
// progress notices name, the view showing it, the sample, and the duration
// and byte length computed when a stream takes the block.
class CNoteBeat {
public:
    CNoteBeat(CNote* note, int sample, CVantraView* view)
        : m_note(note), m_shownNote(note), m_view(view), m_sample(sample) {}
    // A copy for a stream's pending list, with the block it was written in
    // and the stream byte at which it starts.
    CNoteBeat(const CNoteBeat& source, int blockIndex, std::int64_t startByte)
        : CNoteBeat(source) {
        m_blockIndex = blockIndex;
        m_startByte = startByte;
    }
    CNoteBeat(const CNoteBeat&) = default;
    CNoteBeat& operator=(const CNoteBeat&) = default;

    CNote* m_note;
    CNote* m_shownNote;
    const CNote* m_sourceNote = nullptr;  // the edited score's note named in notices
    CVantraView* m_view;
    int m_blockIndex = 0;
    int m_sample;
    int m_duration = 0;  // milliseconds; 0 until computed
    int m_byteLength = 0;
    std::int64_t m_startByte = 0;
    bool m_oneShot = false;  // after its first writing the note's length becomes 0
};

}  // namespace vantra
