#pragma once

#include <array>
#include <string>
#include <string_view>

#include "score/model/FontRecord.h"

namespace vantra {

// What a font page shows of a font record and how its controls are written
// back: face, style text ("Regular", "Italic", "Bold", "Bold Italic"), size
// text (points), strikethrough, underline, colour and either the alignment
// index or, on the staff page, the plain-tails flag.
//
// Weights: 500 regular and 800 bold; a stored weight of 700 or more reads as bold.
struct FontPageValues {
    enum class Kind {
        Aligned,      // title, category, composer: the nine alignments
        NoAlignment,  // header, footer, annotation, chord
        Staff,        // the music font: plain tails instead of an alignment
    };
    static constexpr int kRegularWeight = 500;
    static constexpr int kBoldWeight = 800;
    static constexpr int kBoldThreshold = 700;
    static constexpr std::size_t kMaxSizeChars = 32;
    // The music face a staff record names when it names none.
    static constexpr const char* kStaffFace = "VantraSymbols";
    static constexpr std::array<const char*, 9> kAlignmentNames = {
        "Top-Left",    "Top-Centre",    "Top-Right",    "Middle-Left", "Middle-Centre",
        "Middle-Right", "Bottom-Left", "Bottom-Centre", "Bottom-Right"};
    static constexpr std::array<int, 24> kSizes = {6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17,
                                                   18, 19, 20, 21, 22, 23, 24, 26, 28, 36, 48, 72};

    Kind kind = Kind::Aligned;
    std::string face;
    std::string style = "Regular";
    std::string size = "10";
    bool strikeOut = false;
    bool underline = false;
    bool plainTails = false;
    std::uint32_t colour = 0;
    int alignment = 0;

    // The kind of page for a font caption ("Title", "Header", "Staff"...).
    static Kind KindForCategory(std::string_view category);
    static FontPageValues FromRecord(const FontSpec& record, Kind kind);
    // Writes the controls into record (the fields a font page owns; the rest
    // of the logical font is cleared as the page leaves it).
    void ToRecord(FontSpec& record) const;
    static std::string StyleText(int weight, bool italic);
    // The alignment the sample is drawn with: the staff sample is drawn
    // top-centre and the other pages without alignment centred.
    int SampleAlignment() const;
    // The alignment cell of a click in a sample box of the given size.
    static int AlignmentAt(int x, int y, int width, int height);
};

}  // namespace vantra
