#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "prefs/logic/NotePageState.h"

namespace vantra {

struct NoteSheetData;

// The "Variation" page of the Note Properties sheet: the major or minor
// variation that starts on the note (on which repeats and parts it plays,
// whether its line is open at either end) and the note's annotation with
// its side of the staff. The low half of the mark word holds the major
// variation, the high half the minor one; box i of the page is bit i of
// the half shown.
class NoteVariationPage : public NotePageState {
public:
    enum BoxIndex {
        kRepeat1 = 0, kRepeat2 = 1, kPart1 = 2, kPart8 = 9, kOpenStart = 10, kOpenEnd = 11,
        kBis = 12, kS = 13, kD = 14, kBoxCount = 15,
    };
    static constexpr int kBoxIds[kBoxCount] = {1110, 1140, 1655, 1656, 1657, 1658, 1659, 1660,
                                               1661, 1662, 1133, 1131, 1141, 1142, 1143};
    static constexpr const char* kAlignStaff = "&[AlignStaff]";
    static constexpr const char* kAlignBar = "&[AlignBar]";

    explicit NoteVariationPage(NoteSheetData& data);

    int Variation() const { return m_variation; }  // -1 none, 0 major, 1 minor
    bool Box(int index) const { return m_boxes[static_cast<size_t>(index)]; }
    uint32_t MarkWord() const { return m_markWord; }
    const std::string& Annotation() const { return m_annotation; }
    int Side() const { return m_side; }  // -1 none, 0 above, 1 below

    void OnVariation(int variation);
    // A box clicked to the given state.
    void OnBox(int index, bool checked);
    void OnClearAll();
    void SetAnnotation(const std::string& text);
    void SetSide(int side);

private:
    void LoadMarks(int variation);
    void StoreMarks();
    void EnablePartBoxes(bool enable);
    void Clear(std::initializer_list<int> boxes);
    void ClearParts();
    bool AnyRepeat() const { return Box(kRepeat1) || Box(kRepeat2); }

    NoteSheetData& m_d;
    uint32_t m_markWord = 0;
    int m_variation = -1;
    std::array<bool, kBoxCount> m_boxes{};
    bool m_halfWasEmpty = true;
    std::string m_annotation;
    int m_side = -1;
};

}  // namespace vantra
