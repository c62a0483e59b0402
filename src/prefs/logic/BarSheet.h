#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "prefs/logic/SoundPageValues.h"

namespace vantra {

class CBar;
class CStaff;
class CVantraDoc;

// The "Bar Properties" sheet of one bar. The pages work on copies: the
// sheet copies the bar's whole staff and lets the pages change and preview
// that staff's copy of the bar; after OK Apply() writes the results into
// the live bar. The bar page edits time, key, bar line and layout flags,
// the symbols page the repeat and navigation signs (flag bits 16 to 23).
class BarSheet {
public:
    // The bar page's values.
    struct BarPage {
        std::string timeText;
        int keyIndex = 0;
        int barLine = 2;  // the bar-line type (0 to 8 for the list's nine)
        bool autoSize = false;
        bool keepTogether = false;
        bool showClef = false;
        bool showTime = false;
        bool showKey = false;
        bool showKeyEnabled = true;
        bool keyListEnabled = true;
        bool keepTogetherEnabled = true;
    };

    // The eight symbol boxes, bit 0 = segno ... bit 7 = al coda.
    static constexpr int kSymbolCount = 8;
    static const std::vector<std::string>& SymbolLabels();
    static const std::vector<std::string>& BarLineNames();

    explicit BarSheet(const CBar& live);
    ~BarSheet();
    BarSheet(const BarSheet&) = delete;
    BarSheet& operator=(const BarSheet&) = delete;

    CStaff& WorkingStaff() { return *m_staff; }
    CBar& WorkingBar() { return *m_bar; }
    uint32_t WorkingFlags() const;
    const BarPage& Page() const { return m_page; }

    // --- bar page handlers (each changes the working bar the preview draws)
    void SetAutoSize(bool on);
    void SetKeepTogether(bool on);
    void SetShowClef(bool on);
    void SetShowTime(bool on);
    void SetShowKey(bool on);
    void SetBarLine(int type);
    void SetTimeText(const std::string& text);
    void SetKeyIndex(int index);
    // OK on the bar page: the flags word gets the page's layout flags and
    // bar line, bits 0x10 and 0x20 and the carried-over bits 0x800 aside.
    void FinishBarPage();

    // --- symbols page
    // The symbol boxes as they stand (bit 0 = segno ... bit 7 = al coda).
    unsigned Symbols() const { return m_symbols; }
    // A box clicked: when ticked, the boxes it excludes are unticked.
    void ClickSymbol(int index, bool ticked);
    // OK on the symbols page: bits 16 to 23 from the boxes, 24 to 31 cleared.
    void FinishSymbolsPage();

    // --- sound page: the bar's own playback settings
    // The working bar's sample, openness, pointing, beat emphasis and tempos
    // as the Sound page shows them (an emphasis word of 0 shows 0 percent).
    const SoundPageValues& OpenedSound() const { return m_openedSound; }
    // The staff's, which "Set to Staff Sound Settings" puts back (a staff
    // without a sample has none chosen).
    SoundPageValues StaffSound() const;
    // Whether the bar had its own playback settings when the sheet opened.
    bool HadOwnSettings() const;
    // The page's values into the working bar. A sample or beat emphasis the
    // page left as it opened keeps the bar's own number (a bar without a
    // sample keeps none), so that looking at the page changes nothing; values
    // that play as the staff's take the staff's own numbers.
    void TakeSound(const SoundPageValues& sound);
    // Whether two sets of sound values play alike (sample, openness,
    // pointing, beat emphasis with its beats, both tempos).
    static bool SameSound(const SoundPageValues& a, const SoundPageValues& b);

    // After OK: the results into the live bar. Marks the document modified
    // and, where the bar's layout must be found again, asks for a reformat.
    void Apply(CBar& live, CVantraDoc& doc) const;

private:
    void ForceAutoSize();
    void ToggleFlag(uint32_t bit);

    std::unique_ptr<CStaff> m_staff;
    CBar* m_bar = nullptr;
    BarPage m_page;
    unsigned m_symbols = 0;
    SoundPageValues m_openedSound;
    int32_t m_openedBeating = 0;
    uint8_t m_openedInstrument = 0;
};

}  // namespace vantra
