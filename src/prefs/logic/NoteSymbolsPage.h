#pragma once

#include <string>
#include <vector>

#include "prefs/logic/NotePageState.h"

namespace vantra {

struct NoteSheetData;

// The "Symbols" page of the Note Properties sheet: the chip line over drum
// notes (span, open ends, mid-line symbol, text), the flourishing symbol
// over a drum note with its marks, and the abbreviation symbol of any note.
class NoteSymbolsPage : public NotePageState {
public:
    static constexpr int kChipBox = 1707;
    static constexpr int kSpanEdit = 1710;
    static constexpr int kOpenStartBox = 1708;
    static constexpr int kOpenEndBox = 1709;
    static constexpr int kMidlineCombo = 1714;
    static constexpr int kUserTextEdit = 1717;
    static constexpr int kFlourishBox = 1713;
    static constexpr int kFlourishCombo = 1356;
    static constexpr int kTopCombo = 1355;
    static constexpr int kBottomCombo = 1357;
    static constexpr int kDoubleBox = 1712;
    static constexpr int kFlicksBox = 1711;
    static constexpr int kAbbreviationCombo = 1354;
    static constexpr int kMaxSpan = 256;

    explicit NoteSymbolsPage(NoteSheetData& data);

    static std::vector<std::string> AbbreviationNames();

    bool Chip() const { return m_chip; }
    int Span() const { return m_span; }
    bool OpenStart() const { return m_openStart; }
    bool OpenEnd() const { return m_openEnd; }
    int Midline() const { return m_midline; }
    const std::string& UserText() const { return m_userText; }
    bool Flourish() const { return m_flourish; }
    int FlourishSymbol() const { return m_symbol; }
    int TopMark() const { return m_top; }
    int BottomMark() const { return m_bottom; }
    bool Double() const { return m_double; }
    bool Flicks() const { return m_flicks; }
    int Abbreviation() const { return m_abbreviation; }
    // The span spin's upper limit: a chip open at its end keeps its span.
    int SpanLimit() const { return m_openEnd && m_span > 0 ? m_span : kMaxSpan; }

    void OnSetActive();
    void OnChipChanged(bool chip, bool openStart, bool openEnd);
    void SetSpan(int span);
    void SetMidline(int index);
    void SetUserText(const std::string& text);
    void SetAbbreviation(int index);
    void OnFlourishBox(bool on);
    void OnFlourishSymbol(int index);
    void SetTopMark(int index);
    void SetBottomMark(int index);
    void SetDouble(bool on);
    void SetFlicks(bool on);
    void OnOK();

private:
    void EnableChipControls(bool on);
    void EnableFlourishControls(bool on);

    NoteSheetData& m_d;
    bool m_chip = false;
    int m_span = 0;
    bool m_openStart = false;
    bool m_openEnd = false;
    int m_midline = 0;
    std::string m_userText;
    bool m_flourish = false;
    int m_symbol = 0;
    int m_top = 0;
    int m_bottom = 0;
    bool m_double = false;
    bool m_flicks = false;
    int m_abbreviation = 0;
};

}  // namespace vantra
