#include "formats/musicxml/MusicXmlNoteWriter.h"

#include <algorithm>
#include <string>

#include "formats/musicxml/CMusicXML.h"
#include "score/model/CBar.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"

namespace vantra {

namespace {

constexpr const char* kSteps[7] = {"C", "D", "E", "F", "G", "A", "B"};
constexpr int kWholeNote = 64;  // in 64ths
constexpr int kMiddleLine = 6;  // B4, the treble staff's middle line

void AddText(pugi::xml_node parent, const char* name, const std::string& value) {
    parent.append_child(name).text().set(value.c_str());
}

}  // namespace

void MusicXmlNoteWriter::Reset(int grid) {
    *this = MusicXmlNoteWriter();
    m_grid = grid > 0 ? grid : 1;
}

// The dots a written length holds beyond its note value: 1.5 times the
// value has one, 1.75 times two.
int MusicXmlNoteWriter::DotsOf(int length) {
    const int index = TypeIndex(length);
    if (index < 1) return 0;
    const int value = 1 << index;
    if (length == value + value / 2 + value / 4 && value >= 4) return 2;
    return length == value + value / 2 ? 1 : 0;
}

int MusicXmlNoteWriter::GraceShapeRead(int shape) {
    if (shape >= 4 && shape <= 7) return 4;
    return shape == 8 || shape == 9 ? 8 : 0;
}

int MusicXmlNoteWriter::TypeIndex(int length) {
    if (length <= 0) return -1;
    if (length == 1) return 1;
    int index = 0;
    while ((length >> (index + 1)) != 0) ++index;
    return index > 6 ? 6 : index;
}

void MusicXmlNoteWriter::Write(pugi::xml_node measure, const CNote& note, const CStaff& staff,
                               const CNote* next, BeamPartners partners, const CNote& beamsOf) {
    pugi::xml_node element = measure.append_child("note");
    const bool grace = note.IsGraceNote();
    if (grace) {
        pugi::xml_node g = element.append_child("grace");
        if (staff.IsDrumStaff() && note.m_shape == CNote::kShapeFlam) g.append_attribute("slash").set_value("yes");
    }
    WritePitch(element, note);
    // Tuplet bookkeeping first: the note's duration depends on it.
    const MusicXmlTupletRun::Step tuplet = grace ? MusicXmlTupletRun::Step() : m_tuplets.Next(note);
    const bool tupletStart = tuplet.start;
    if (!grace) {
        long long duration = static_cast<long long>(note.m_duration) * m_grid;
        if (tuplet.inside) duration = duration * m_tuplets.Normal() / m_tuplets.Actual();
        AddText(element, "duration", std::to_string(duration));
    }
    WriteTies(element, note);
    AddText(element, "voice", "1");
    WriteTypeAndDots(element, note);
    WriteAccidental(element, note, staff);
    if (tuplet.stop) m_stopPending = true;
    if (tuplet.inside) {
        pugi::xml_node tm = element.append_child("time-modification");
        AddText(tm, "actual-notes", std::to_string(m_tuplets.Actual()));
        AddText(tm, "normal-notes", std::to_string(m_tuplets.Normal()));
    }
    WriteStemAndBeams(element, note, staff, partners, beamsOf);
    // The accent field is a drum tap's: no other staff shows or plays it.
    const int accent = staff.IsDrumStaff() ? note.GetAccent() : 0;
    WriteNotations(element, note, next, tupletStart, accent);
    m_previous = &note;
}

void MusicXmlNoteWriter::WritePitch(pugi::xml_node element, const CNote& note) {
    if (note.IsRest() || note.m_pitch > 20) {
        element.append_child("rest");
        return;
    }
    pugi::xml_node pitch = element.append_child("pitch");
    AddText(pitch, "step", kSteps[note.m_pitch % 7]);
    // The sounding alteration: the note's own accidental, else the key's sharp.
    const int accidental = note.GetAccidental();
    const bool keySharp = accidental == CNote::kAccidentalNone && !note.IsNotInKeySignature();
    if (accidental == CNote::kAccidentalSharp || keySharp) AddText(pitch, "alter", "1");
    if (accidental == CNote::kAccidentalFlat) AddText(pitch, "alter", "-1");
    AddText(pitch, "octave", std::to_string(note.m_pitch / 7 + 4));
}

// The sounding tie joins notes of one pitch only; a tie flag between two
// pitches is a slur and is written as one in the notations.
void MusicXmlNoteWriter::WriteTies(pugi::xml_node element, const CNote& note) {
    if (m_previousTied && m_previous != nullptr && m_previous->m_pitch == note.m_pitch) {
        element.append_child("tie").append_attribute("type").set_value("stop");
    }
    if (note.IsTied()) element.append_child("tie").append_attribute("type").set_value("start");
}

void MusicXmlNoteWriter::WriteTypeAndDots(pugi::xml_node element, const CNote& note) {
    int length = note.m_duration;
    if (note.IsGraceNote()) {
        if (note.m_shape >= 4 && note.m_shape <= 7) length = 4;
        if (note.m_shape == 8 || note.m_shape == 9) length = 8;
    }
    std::string_view word = CMusicXML::NoteTypeWord(TypeIndex(length));
    if (!word.empty()) AddText(element, "type", std::string(word));
    const int dots = note.IsGraceNote() ? 0 : std::max(note.GetDots(), DotsOf(length));
    for (int i = 0; i < dots && i < 2; ++i) element.append_child("dot");
}

// Only the accidentals the page prints: a sharp the key signature gives is
// in the pitch's alter alone, as other programs expect. A natural C or F of
// the chanter's octave on a pipe staff that shows no key signature is the
// exception: its plain letter is read there as the chanter's sharp note.
void MusicXmlNoteWriter::WriteAccidental(pugi::xml_node element, const CNote& note, const CStaff& staff) {
    if (note.IsRest()) return;
    int accidental = note.ShowsAccidental(staff) ? note.GetAccidental() : CNote::kAccidentalNone;
    if (accidental == CNote::kAccidentalNone && PlainLetterReadAsSharp(note, staff)) {
        accidental = CNote::kAccidentalNatural;
    }
    std::string_view word = CMusicXML::AccidentalWord(accidental);
    if (!word.empty()) AddText(element, "accidental", std::string(word));
}

// A C or F of the chanter's octave that sounds natural, without a sign, on
// a pipe staff whose key signature is not printed (or sharpens nothing).
bool MusicXmlNoteWriter::PlainLetterReadAsSharp(const CNote& note, const CStaff& staff) {
    const CBar* bar = note.GetBar();
    if (!staff.IsPipeStaff() || bar == nullptr || !note.IsCOrF()) return false;
    if (note.GetAccidental() != CNote::kAccidentalNone || !note.IsNotInKeySignature()) return false;
    return bar->GetKeySignature() < 1 || !staff.ShowsKeySignature();
}

MusicXmlTupletRun::Step MusicXmlTupletRun::Next(const CNote& note) {
    Step step;
    const int actual = (note.m_tupletWord >> 8) & 0xF;
    const int normal = (note.m_tupletWord >> 4) & 0xF;
    step.start = note.IsTuplet() && !m_open && actual > 0 && normal > 0;
    step.inside = m_open || step.start;
    // One more note of the open tuplet; the last one closes it.
    if (m_open && ++m_counter >= m_groupSize) {
        m_open = false;
        step.stop = true;
    }
    if (step.start) {
        m_open = true;
        m_counter = 1;
        m_actual = actual;
        m_normal = normal;
        m_groupSize = note.m_tupletWord & 0xF;
        if (m_groupSize <= 1) m_groupSize = m_actual;
    }
    return step;
}

// The stem as the staff draws it: gracenotes up (the drum's open drag
// down), the melody of a pipe staff down, drum strokes up, other music by
// the middle line; a whole note has none. Decided from the music alone, so
// that a score read back writes the same.
std::string_view MusicXmlNoteWriter::StemOf(const CNote& note, const CStaff& staff) {
    if (note.IsGraceNote()) return note.m_shape == CNote::kShapeOpenDrag ? "down" : "up";
    if (note.m_duration >= kWholeNote) return "none";
    if (staff.IsDrumStaff()) return "up";
    if (staff.IsPipeStaff()) return "down";
    return note.m_pitch >= kMiddleLine ? "down" : "up";
}

void MusicXmlNoteWriter::WriteStemAndBeams(pugi::xml_node element, const CNote& note, const CStaff& staff,
                                           BeamPartners partners, const CNote& beamsOf) {
    if (note.IsRest()) return;
    AddText(element, "stem", std::string(StemOf(note, staff)));
    // A note whose every beam led to notes left out stands alone.
    if (BeamKindWritten(beamsOf.GetBeamState(0), partners) == 0) return;
    for (int level = 0; level < 3; ++level) {
        const int value = BeamKindWritten(beamsOf.GetBeamState(level), partners);
        std::string_view word = CMusicXML::BeamWord(value);
        if (value == 0 || word.empty()) continue;
        pugi::xml_node beam = element.append_child("beam");
        beam.append_attribute("number").set_value(level + 1);
        beam.text().set(std::string(word).c_str());
    }
}

// A beam's begin (2), continue (3) or end (4) as it joins the notes written:
// without its note before a beam begins, without its note after it ends,
// and without either the note has none. Hooks stay.
int MusicXmlNoteWriter::BeamKindWritten(int kind, BeamPartners partners) {
    constexpr int kBegin = 2, kContinue = 3, kEnd = 4;
    if (kind != kBegin && kind != kContinue && kind != kEnd) return kind;
    const bool before = kind != kBegin && partners.before;
    const bool after = kind != kEnd && partners.after;
    if (before && after) return kContinue;
    if (before) return kEnd;
    return after ? kBegin : 0;
}

void MusicXmlNoteWriter::WriteNotations(pugi::xml_node element, const CNote& note, const CNote* next, bool tupletStart,
                                        int accent) {
    const bool roll = note.HasDrumRoll() != 0;
    const bool fermata = note.HasFermata() != 0;
    if (accent == 0 && !roll && !fermata && !note.IsTied() && !tupletStart && !m_previousTied &&
        !m_stopPending)
        return;
    pugi::xml_node notations = element.append_child("notations");
    if (fermata) notations.append_child("fermata").append_attribute("type").set_value("upright");
    if (accent != 0) {
        pugi::xml_node articulations = notations.append_child("articulations");
        articulations.append_child(accent == 1 ? "accent" : "strong-accent").append_attribute("placement").set_value("above");
    }
    if (roll) {
        pugi::xml_node tremolo = notations.append_child("ornaments").append_child("tremolo");
        tremolo.text().set(note.m_duration < 16 ? "2" : "3");
        tremolo.append_attribute("type").set_value("single");
        tremolo.append_attribute("relative-x").set_value(-5);
        tremolo.append_attribute("relative-y").set_value("0.500");
    }
    if (m_stopPending || tupletStart) {
        pugi::xml_node tuplet = notations.append_child("tuplet");
        if (m_stopPending) {
            tuplet.append_attribute("type").set_value("stop");
            m_stopPending = false;
        } else {
            tuplet.append_attribute("type").set_value("start");
            tuplet.append_attribute("placement").set_value("above");
            tuplet.append_attribute("bracket").set_value("yes");
        }
    }
    if (m_previousTied) {
        m_previousTied = false;
        const bool samePitch = m_previous != nullptr && m_previous->m_pitch == note.m_pitch;
        notations.append_child(samePitch ? "tied" : "slur").append_attribute("type").set_value("stop");
    }
    if (note.IsTied()) {
        m_previousTied = true;
        if (next != nullptr && next->m_pitch != note.m_pitch) {
            notations.append_child("slur").append_attribute("type").set_value("start");
        } else {
            pugi::xml_node tied = notations.append_child("tied");
            tied.append_attribute("type").set_value("start");
            tied.append_attribute("placement").set_value("above");
        }
    }
}

}  // namespace vantra
