#pragma once

#include <string>
#include <vector>

#include "prefs/logic/NotePageState.h"

namespace vantra {

struct NoteSheetData;

// The "Tuplet/Dynamics" page of the Note Properties sheet: the tuplet that
// starts on the note (P notes in the time of Q, over the next R notes) and
// the crescendo or diminuendo that starts there, its span, its symbols,
// whether it is reflected and its side of the staff.
class NoteTupletPage : public NotePageState {
public:
    static constexpr int kCombos[3] = {1518, 1519, 1520};  // P, Q, R
    static constexpr int kKindRadios[3] = {1697, 1698, 1699};
    static constexpr int kSpanEdit = 1696;
    static constexpr int kReflectedBox = 1823;
    static constexpr int kBeginCombo = 1700;
    static constexpr int kEndCombo = 1701;
    static constexpr int kSideRadios[2] = {1730, 1731};

    explicit NoteTupletPage(NoteSheetData& data);

    static std::vector<std::string> PItems() { return {"None", "2", "3", "4", "5", "6", "7", "8", "9"}; }
    static std::vector<std::string> QItems() { return {"0", "2", "3"}; }
    static std::vector<std::string> RItems() { return {"0", "2", "3", "4", "5", "6", "7", "8", "9"}; }
    static std::vector<std::string> SymbolNames();

    const std::string& PText() const { return m_p; }
    const std::string& QText() const { return m_q; }
    const std::string& RText() const { return m_r; }
    int Kind() const { return m_kind; }
    int Span() const { return m_span; }
    int BeginSymbol() const { return m_begin; }
    int EndSymbol() const { return m_end; }
    bool Reflected() const { return m_reflected; }
    int Side() const { return m_side; }

    void OnSetActive();
    void OnTupletP(const std::string& text);
    void SetQ(const std::string& text) { m_q = text; }
    void OnTupletR(const std::string& text);
    void OnDynamicsNone();
    // 1 crescendo, 2 diminuendo.
    void OnDynamics(int kind);
    void SetSide(int side);
    void SetSpan(int span);
    void SetReflected(bool on);
    void SetBeginSymbol(int index);
    void SetEndSymbol(int index);
    void OnOK();

private:
    void ApplyTuplet();

    NoteSheetData& m_d;
    std::string m_p = "None";
    std::string m_q;
    std::string m_r;
    int m_kind = 0;
    int m_span = 0;
    int m_begin = 0;
    int m_end = 0;
    bool m_reflected = false;
    int m_side = 0;
};

}  // namespace vantra
