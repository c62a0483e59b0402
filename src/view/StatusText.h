#pragma once

#include <string>

namespace vantra {

class CBar;
class CNote;
class CStaff;

// The status-bar texts that describe the view's current position: pane 1
// names the part, the bar and the current note (with its timing), pane 2
// how full the bar is.
class StatusText {
public:
    // Digits being typed for a timed note.
    struct TypedTiming {
        int prefix = 0;          // not 0 while digits are being typed
        bool milliseconds = false;
        std::string digits;
    };

    // "Part %2.0d, Bar %2.0d  " followed by the note text (a 0 prints as
    // blanks); the note text is empty without a note.
    static std::string BarPane(const CBar& bar, const CNote* note, int noteNameBase, const TypedTiming& typed);
    // "%d of %d": the bar's filled ticks and capacity.
    static std::string FillPane(const CBar& bar);
    // The name, duration name and timing of a note ("Space" for a symbol).
    static std::string NoteText(const CNote& note, int noteNameBase, const TypedTiming& typed);
    // What the note's colour on screen means, for notes drawn in a colour
    // of their own; empty otherwise.
    static std::string ColourLegend(const CNote& note);

    // A length in ticks as note values: "a semiquaver", "a dotted quaver",
    // "a crotchet and a semiquaver".
    static std::string LengthText(int ticks);
    // What the status bar says of a bar the caret left short: by how much,
    // of the bar above it (a staff that follows another's bars) or of its
    // time, and how to fill it.
    static std::string ShortBarText(int barNumber, int missingTicks, bool underAnother, int beats, int beatUnit);

    // The note letter ("C" to "B") of a pitch.
    static std::string NoteLetter(int pitch);
    // The text of a duration-name string id (32875 "Gracenote", 32876
    // "Demisemiquaver", 32877 "Thirtysecond", ... 32939 "Whole"); empty
    // for any other id.
    static std::string DurationNameById(int id);
    static constexpr int kDurationNameBase = 32874;

    // "Line space=%-3.1f": the tooltip of a staff tracker being resized.
    static std::string LineSpaceTip(double lineSpace);

    // What the staff tracker's tooltip shows while it is resized: the line
    // spacing of the tracked staffs (one staff: its own; several: the start
    // rectangle's height shared among them), unzoomed, in millimetres to two
    // places, times how far the tracker was stretched. Heights are logical
    // (negative: y grows upward).
    struct TrackerSizes {
        int staffCount = 1;
        float staffLineSpace = 0.0f;  // of the one tracked staff
        int startHeight = 0;
        int currentHeight = 0;
        float zoomY = 1.0f;
    };
    static std::string TrackerTip(const TrackerSizes& sizes);

private:
    static std::string NameOf(const CNote& note, bool drum, bool& withDuration);
    static std::string DurationName(const CNote& note, bool drum, int noteNameBase);
    static std::string DotPrefix(const CNote& note);
};

}  // namespace vantra
