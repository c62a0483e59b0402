#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <pugixml.hpp>

#include "formats/musicxml/MusicXmlImportState.h"

namespace vantra {

class CBar;
class CNote;

// Makes one CNote from a MusicXML "note": pitch or rest, written length,
// dot, gracenote shape, accidental, tuplet, tie, accent, drum roll, fermata
// and the ending mark, and combines drum gracenotes into drum embellishments.
class MusicXmlNoteReader {
public:
    // The values read from one note element.
    struct Fields {
        int pitch = 0;
        int alter = 0;
        int shownAccidental = 0;  // the accidental element's code, 0 none
        bool moved = false;       // written beyond the staff, moved by octaves onto it
        bool respelled = false;   // written with more than one sharp or flat
        int length = 0;
        int dots = 0;
        int shape = 0;
        int actual = 0;
        int normal = 0;
        bool tupletStart = false;
        bool tie = false;
        int accent = 0;
        bool roll = false;
        bool fermata = false;
    };

    explicit MusicXmlNoteReader(MusicXmlImportState& state) : m_s(state) {}

    // Reads the note element for a staff of the given kind (0 pipe, 1 drum).
    Fields Read(pugi::xml_node note, int staffKind, bool keyShown);
    // Makes the note in the current bar and appends it.
    CNote* Make(const Fields& fields, CBar& bar, int staffKind);
    // Makes the note printed for an abbreviated movement from the fields the
    // program's remark gives, and appends it: it takes no time of the bar.
    CNote* MakeAbbreviation(int pitch, int length, uint32_t flags, int shape, uint32_t markWord, CBar& bar);

    // The pitch index of a step letter and octave (C4 is 0), or nullopt for
    // a letter outside "CDEFGAB".
    static std::optional<int> PitchIndex(std::string_view step, int octave);
    // An index moved by octaves into 0..20.
    static int IntoRange(long long pitch);

private:
    int Respell(int pitch, Fields& f, pugi::xml_node written, const std::string& name);
    static std::string WrittenName(const std::string& step, int alter, long long octave);
    void NoticeOutOfRange(pugi::xml_node pitch, const std::string& name);
    void ReadPitch(pugi::xml_node pitch, const char* stepName, const char* octaveName, Fields& f, int staffKind,
                   bool keyShown);
    void ReadLength(pugi::xml_node note, Fields& f);
    void NoticeLength(pugi::xml_node note, int mask, bool timed);
    void ReadNotations(pugi::xml_node notations, Fields& f);
    void CombineDrumGracenotes(CNote& note);
    static int AccidentalCode(const Fields& fields, const CNote& note, int staffKind);
    void AttachEnding(CNote& note);

    MusicXmlImportState& m_s;
};

}  // namespace vantra
