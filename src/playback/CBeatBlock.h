#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "playback/CNoteBeat.h"

namespace vantra {

// One beat of one voice: the notes sounding in it, with what the duration
// rules need (beat number, expected and summed ticks, tempo word, whether it
// was made after a D.S. jump). Owns its entries.
class CBeatBlock {
public:
    explicit CBeatBlock(int beatNumber) : m_beatNumber(beatNumber) {}

    // Appends; a note longer than a gracenote adds its ticks to the sum.
    CNoteBeat* AddNoteBeat(std::unique_ptr<CNoteBeat> entry);
    // Puts an entry before all others (a rest that fills the start of a
    // beat); its ticks count like those of an appended entry.
    CNoteBeat* InsertFirst(std::unique_ptr<CNoteBeat> entry);
    // Expected minus summed ticks (16-bit): non-zero marks an incomplete beat.
    std::uint16_t GetMissingLength() const;
    std::unique_ptr<CNoteBeat> RemoveFirst();
    CNoteBeat* GetFirstNoteBeat() const { return m_entries.empty() ? nullptr : m_entries.front().get(); }
    int GetNoteBeatCount() const { return static_cast<int>(m_entries.size()); }
    const std::vector<std::unique_ptr<CNoteBeat>>& Entries() const { return m_entries; }

    void SetExpectedLength(int ticks) { m_expectedLength = static_cast<std::uint16_t>(ticks); }
    int GetExpectedLength() const { return m_expectedLength; }
    int GetSummedLength() const { return m_summedLength; }
    void SetTempoWord(std::uint16_t word) { m_tempoWord = word; }
    std::uint16_t GetTempoWord() const { return m_tempoWord; }
    int GetBeatNumber() const { return m_beatNumber; }
    void SetJumpPass(bool afterJump) { m_jumpPass = afterJump; }
    bool GetJumpPass() const { return m_jumpPass; }

private:
    std::vector<std::unique_ptr<CNoteBeat>> m_entries;
    int m_beatNumber;
    std::uint16_t m_summedLength = 0;
    std::uint16_t m_expectedLength = 0;
    std::uint16_t m_tempoWord = 0;
    bool m_jumpPass = false;
};

}  // namespace vantra
