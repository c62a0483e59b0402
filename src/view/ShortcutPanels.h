#pragma once

// What the staff, bar and note panels of the shortcut pane show and how
// their controls change the live score objects. Each panel is loaded with
// its current object and the score view's show-blank answer; an edit
// first copies the object (the snapshot the score view keeps for undo),
// then writes the controls' values into the live object. An edit that
// changes nothing gives no snapshot.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vantra {

class CBar;
class CNote;
class CStaff;

// "  C " and "  C|" for common and cut time, else "  beats/unit": the text
// of a time-signature list entry (with its two leading blanks).
std::string TimeSignatureEntryText(int kind, int beats, int unit);
// The key list of a staff of a kind: drum staffs have "None" first.
std::vector<std::string> KeyListItems(int staffKind);

class StaffPanel {
public:
    // Enable-mask bits.
    static constexpr int kTime = 0x1, kKey = 0x2, kAlign = 0x4, kShowKey = 0x8, kParts = 0x10, kPageBreak = 0x20,
                         kSample = 0x40, kTempo = 0x80, kAutoFormat = 0x100, kProportional = 0x200;
    // The low word of the score view's answer when the staff (or the
    // selected staffs) may be made parts played together.
    static constexpr int kPartsAllowed = 0x1;
    // The spin button's range; a typed tempo may be anything the staff's
    // byte holds, from 1 to 255.
    static constexpr int kMinTempo = 20;
    static constexpr int kMaxTempo = 250;
    static constexpr int kMinTypedTempo = 1;
    static constexpr int kMaxTypedTempo = 255;

    struct Values {
        int staffKind = -1;  // the kind shown; -1 none
        std::string timeText;
        int keyIndex = -1;
        bool autoFormat = false;
        bool alignBars = false;
        bool multipleParts = false;
        bool showKey = false;
        bool pageBreak = false;
        bool proportional = false;
        std::string tempoText;
        int sampleIndex = -1;
        int enableMask = 0;
    };

    // The sample list: each description begins with its kind ("P" pipes,
    // "D" drums, anything else other) and names the sample after a tab.
    void SetSampleDescriptions(std::vector<std::string> descriptions) { m_samples = std::move(descriptions); }
    const std::vector<std::string>& SampleDescriptions() const { return m_samples; }
    static std::string SampleName(const std::string& description);
    static int SampleKind(const std::string& description);

    void Load(CStaff* staff, int showBlankAnswer);
    CStaff* Staff() const { return m_staff; }
    const Values& Shown() const { return m_values; }

    // Each returns the snapshot and sets changeFlags to the flags the score
    // view spreads over the selection; null when nothing changed.
    std::unique_ptr<CStaff> ChooseTimeSignature(const std::string& entry, int& changeFlags);
    std::unique_ptr<CStaff> SetKey(int keyIndex, bool showKey, int& changeFlags);
    std::unique_ptr<CStaff> SetAutoFormat(bool on, int& changeFlags);
    std::unique_ptr<CStaff> SetAlignBars(bool on, int& changeFlags);
    // On: the staff plays together with the staff above it (a part of that
    // staff's group); off: it leaves its group. The score view links the
    // neighbours.
    std::unique_ptr<CStaff> SetMultipleParts(bool on, int& changeFlags);
    std::unique_ptr<CStaff> SetPageBreak(bool on, int& changeFlags);
    std::unique_ptr<CStaff> SetProportional(bool on, int& changeFlags);
    // A typed tempo is stored as typed when the staff's byte holds it; 0
    // becomes 1 and anything above 255 becomes 255, so that no tempo wraps
    // round in the byte. The doubling tempo in the high byte stays. Text
    // that is not a number changes nothing.
    std::unique_ptr<CStaff> SetTempo(const std::string& text, int& changeFlags);
    // The staff plays the sample; a sample of another kind turns the staff
    // into a staff of that kind (with the key and bar alignment it needs).
    std::unique_ptr<CStaff> SetSample(int index, int& changeFlags);

private:
    std::unique_ptr<CStaff> Snapshot() const;

    CStaff* m_staff = nullptr;
    std::vector<std::string> m_samples;
    Values m_values;
};

class BarPanel {
public:
    static constexpr int kTime = 0x1, kKey = 0x2, kAutoSize = 0x4, kClef = 0x8, kShowTime = 0x10, kShowKey = 0x20,
                         kEnding = 0x40;
    static constexpr int kEndingCount = 9;

    struct Values {
        int staffKind = -1;
        std::string timeText;
        int keyIndex = -1;
        bool autoSize = false;
        bool showClef = false;
        bool showTime = false;
        bool showKey = false;
        int ending = -1;
        int enableMask = 0;
    };

    // The names of the bar endings, in list order.
    static const std::vector<std::string>& EndingNames();

    void Load(CBar* bar, int showBlankAnswer);
    CBar* Bar() const { return m_bar; }
    const Values& Shown() const { return m_values; }

    // The bar takes the time signature with its beats, ticks and capacity.
    std::unique_ptr<CBar> ChooseTimeSignature(const std::string& entry);
    // The key, the boxes and the ending as the controls hold them (an
    // ending of -1 keeps the bar line).
    std::unique_ptr<CBar> Apply(const Values& controls);

private:
    std::unique_ptr<CBar> Snapshot() const;

    CBar* m_bar = nullptr;
    Values m_values;
};

class NotePanel {
public:
    static constexpr int kShape = 0x1, kManualDuration = 0x4, kManualBeam = 0x8, kManualHead = 0x10,
                         kManualTail = 0x20, kValue = 0x40, kVariation = 0x80, kParts = 0x100, kBeat = 0x200,
                         kBeatDuration = 0x400;
    static constexpr int kMaxBeatDuration = 5000;

    // The repeat marks of one variation: repeats 1 and 2, parts 1 to 4.
    struct Marks {
        bool repeat1 = false;
        bool repeat2 = false;
        std::array<bool, 4> parts{};
    };

    struct Values {
        int valueIndex = -1;
        int shapeIndex = -1;
        bool manualDuration = false;
        bool manualBeam = false;
        int beatIndex = 0;  // 0 automatic, 1 forced on, 2 forced off
        bool manualHead = false;  // the head was moved by hand
        bool manualTail = false;  // the tail was moved by hand; on drum staffs: the note has a chip
        std::string beatText;     // the play length in thousandths of a beat
        std::string autoLengthText;  // the play length the note's value gives
        int variation = -1;  // -1 none, 0 major, 1 minor
        Marks marks;
        int enableMask = 0;
    };

    // Rest, the staff kind's pitch names, Space.
    static std::vector<std::string> ValueItems(int staffKind);

    void Load(CNote* note, int showBlankAnswer);
    CNote* Note() const { return m_note; }
    int StaffKind() const { return m_staffKind; }
    const Values& Shown() const { return m_values; }

    std::unique_ptr<CNote> ChooseValue(int index);
    std::unique_ptr<CNote> ChooseShape(int index);
    std::unique_ptr<CNote> SetManualDuration(bool on);
    std::unique_ptr<CNote> SetManualBeam(bool on);
    std::unique_ptr<CNote> SetBeat(int beatIndex);
    // Clearing puts the head back where the layout places it; a head cannot
    // be moved from here.
    std::unique_ptr<CNote> SetManualHead(bool on);
    // On drum staffs the box is the chip: on gives the note a chip of span
    // 1 with chipText as its text, off takes the chip away. Elsewhere
    // clearing puts the tail back.
    std::unique_ptr<CNote> SetManualTail(bool on, const std::string& chipText);
    // Digits only, 0 to kMaxBeatDuration; an empty text or the automatic
    // length gives the note its automatic play length back. Null (nothing
    // changed) for any other text.
    std::unique_ptr<CNote> SetBeatDuration(const std::string& text);
    // Shows the marks of a variation; nothing is stored until a mark changes.
    void ChooseVariation(int variation);
    // Stores the marks in the chosen variation's half of the mark word (the
    // major one when none is chosen); no repeat clears that half. With
    // variation -1 (Clear) the mark word becomes 0.
    std::unique_ptr<CNote> SetMarks(int variation, const Marks& marks);

private:
    std::unique_ptr<CNote> Snapshot() const;
    void OfferParts();
    static std::string AutoLengthText(const CNote& note, const CBar& bar);

    CNote* m_note = nullptr;
    int m_staffKind = -1;
    uint16_t m_lowHalf = 0;
    uint16_t m_highHalf = 0;
    Values m_values;
};

}  // namespace vantra
