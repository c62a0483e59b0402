#include "formats/musicxml/MusicXmlNoteReader.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <cstring>
#include <memory>
#include <optional>

#include "formats/musicxml/CMusicXML.h"
#include "formats/musicxml/MusicXmlNoteWriter.h"
#include "formats/musicxml/MusicXmlValues.h"
#include "platform/Text.h"
#include "score/model/CBar.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"
#include "score/model/TextHelpers.h"

namespace vantra {

namespace {

constexpr int kHighestPitch = 20;
constexpr int kMaxLength = 127;  // a dotted whole note and a little more
constexpr int kWholeMask = 64;
// The first gracenote shapes drawn with one beam (4 to 7) and two (8, 9)
// fewer than a thirty-second.
constexpr int kShapeSixteenthGrace = 4;
constexpr int kShapeEighthGrace = 8;

bool Is(pugi::xml_node node, const char* name) { return std::strcmp(node.name(), name) == 0; }

}  // namespace

std::optional<int> MusicXmlNoteReader::PitchIndex(std::string_view step, int octave) {
    static constexpr std::string_view kSteps = "CDEFGAB";
    if (step.size() != 1) return std::nullopt;
    size_t at = kSteps.find(step[0]);
    if (at == std::string_view::npos) return std::nullopt;
    const long long index = static_cast<long long>(at) + 7LL * octave - 28;
    if (index < -1000000 || index > 1000000) return std::nullopt;
    return static_cast<int>(index);
}

int MusicXmlNoteReader::IntoRange(long long pitch) {
    if (pitch < 0) pitch += 7 * ((-pitch + 6) / 7);
    if (pitch > kHighestPitch) pitch -= 7 * ((pitch - kHighestPitch + 6) / 7);
    return static_cast<int>(pitch);
}

MusicXmlNoteReader::Fields MusicXmlNoteReader::Read(pugi::xml_node note, int staffKind, bool keyShown) {
    Fields f;
    if (pugi::xml_node pitch = note.child("pitch")) {
        ReadPitch(pitch, "step", "octave", f, staffKind, keyShown);
    } else if (pugi::xml_node unpitched = note.child("unpitched")) {
        ReadPitch(unpitched, "display-step", "display-octave", f, staffKind, keyShown);
    }
    if (note.child("rest")) f.pitch = CNote::kPitchRest;
    ReadLength(note, f);
    if (note.child("grace")) {
        f.length = 1;
        if (staffKind == CStaff::kKindDrum) {
            if (text::EqualsNoCase(note.child("grace").attribute("slash").value(), "yes")) {
                f.shape = CNote::kShapeFlam;
            } else if (note.child("pitch") && std::strcmp(note.child_value("stem"), "up") != 0) {
                f.shape = CNote::kShapeOpenDrag;
            }
        } else {
            // A gracenote drawn as a sixteenth or an eighth has one or two
            // beams fewer than the thirty-second the others are drawn as.
            const std::string type = text::Trim(note.child_value("type"));
            if (type == "16th") f.shape = kShapeSixteenthGrace;
            if (type == "eighth") f.shape = kShapeEighthGrace;
        }
    }
    const std::string accidental = text::Trim(note.child_value("accidental"));
    for (int code = 1; code <= 3; ++code) {
        if (accidental == CMusicXML::AccidentalWord(code)) f.shownAccidental = code;
    }
    if (pugi::xml_node tm = note.child("time-modification")) {
        f.actual = text::Atoi(tm.child_value("actual-notes"));
        f.normal = text::Atoi(tm.child_value("normal-notes"));
    }
    for (pugi::xml_node notations : note.children("notations")) ReadNotations(notations, f);
    return f;
}

void MusicXmlNoteReader::ReadPitch(pugi::xml_node pitch, const char* stepName, const char* octaveName, Fields& f,
                                   int staffKind, bool keyShown) {
    const pugi::xml_node stepNode = pitch.child(stepName);
    const pugi::xml_node octaveNode = pitch.child(octaveName);
    const std::string step = text::Trim(stepNode.child_value());
    std::optional<int> index = PitchIndex(step, 4);
    if (!index) {
        m_s.Notice(stepNode ? stepNode : pitch,
                   stepNode ? "The step " + text::QuotedExcerpt(step) + " names no note (A to G)"
                            : "A pitch has no step",
                   "read it as C");
        index = 0;
    }
    const std::string octaveText = text::Trim(octaveNode.child_value());
    std::optional<long long> octave = WholeNumber(octaveText);
    if (!octave) {
        m_s.Notice(octaveNode ? octaveNode : pitch,
                   octaveNode ? "The octave " + text::QuotedExcerpt(octaveText) + " is not a number"
                              : "A pitch has no octave",
                   "read it in octave 4");
        octave = 4;
    }
    f.alter = static_cast<int>(std::lround(std::clamp(pitch.child("alter").text().as_double(), -12.0, 12.0)));
    const long long written = *index + 7 * (std::clamp(*octave, -1000000LL, 1000000LL) - 4);
    int value = static_cast<int>(written);
    if (written < 0 || written > kHighestPitch) {
        if (staffKind != CStaff::kKindDrum) NoticeOutOfRange(pitch, WrittenName(step, f.alter, *octave));
        value = IntoRange(written);
        f.moved = true;
    }
    if (staffKind == CStaff::kKindPipe && !keyShown && f.alter == 0 && (value == 7 || value == 10)) f.alter = 1;
    if (staffKind == CStaff::kKindDrum) {
        value = value < 6 ? 5 : (value > 6 ? 7 : 6);
    } else if (f.alter < -1 || f.alter > 1) {
        value = Respell(value, f, pitch, WrittenName(step, f.alter, *octave));
    }
    f.pitch = value;
}

// A pitch as the file writes it: "E3", "C#6", "Bb2".
std::string MusicXmlNoteReader::WrittenName(const std::string& step, int alter, long long octave) {
    std::string name = step.empty() ? "C" : step;
    if (alter > 0) name += std::string(static_cast<size_t>(alter), '#');
    if (alter < 0) name += std::string(static_cast<size_t>(-alter), 'b');
    return name + std::to_string(octave);
}

void MusicXmlNoteReader::NoticeOutOfRange(pugi::xml_node pitch, const std::string& name) {
    m_s.Notice(pitch, "The note " + name + " lies outside the staff's range (C4 to B6)",
               "moved it by octaves into the range");
}

// A note holds one sharp or flat at most: a double sharp or flat (or more)
// becomes the neighbouring note of the same sound, C double sharp a D and
// C double flat a B flat, moved by an octave where it leaves the staff.
int MusicXmlNoteReader::Respell(int pitch, Fields& f, pugi::xml_node written, const std::string& name) {
    static constexpr int kStepSemitones[] = {0, 2, 4, 5, 7, 9, 11, 12};  // C to the next C
    while (f.alter > 1) {
        const int step = pitch % 7;
        f.alter -= kStepSemitones[step + 1] - kStepSemitones[step];
        ++pitch;
    }
    while (f.alter < -1) {
        const int step = ((pitch - 1) % 7 + 7) % 7;  // the step below
        f.alter += kStepSemitones[step + 1] - kStepSemitones[step];
        --pitch;
    }
    f.respelled = true;
    if (pitch < 0 || pitch > kHighestPitch) {
        if (!f.moved) NoticeOutOfRange(written, name);
        pitch = IntoRange(pitch);
    }
    return pitch;
}

// The written length in 64ths: from "type" and its dot, or, without a type,
// from "duration" and the part's divisions (which hold the dot already); a
// length taken from the duration shows the dots it holds.
void MusicXmlNoteReader::ReadLength(pugi::xml_node note, Fields& f) {
    const int dots = static_cast<int>(std::distance(note.children("dot").begin(), note.children("dot").end()));
    f.dots = std::min(dots, 2);
    const int mask = CMusicXML::NoteTypeToMask(text::Trim(note.child_value("type")));
    const double duration = std::max(DecimalNumber(note.child_value("duration")).value_or(0.0), 0.0);
    const bool timed = duration > 0 && m_s.divisions > 0 && !note.child("grace");
    if (!note.child("grace")) NoticeLength(note, mask, timed);
    if (mask != 0) {
        f.length = f.dots == 2 ? mask + mask / 2 + mask / 4 : (f.dots == 1 ? mask * 3 / 2 : mask);
        // A length that no type and dots say is typed as the longest type
        // it holds (a quarter and a sixteenth as a quarter, anything longer
        // than a whole as a whole), and a rest that fills a shorter bar as a
        // whole: the duration says how long it is.
        const double exact = duration * 16.0 / std::max(m_s.divisions, 1);
        const bool plain = f.dots == 0 && !note.child("time-modification") && exact == std::floor(exact);
        const bool between = exact > mask && (exact < 2 * mask || mask == kWholeMask);
        const bool barRest = mask == kWholeMask && note.child("rest");
        if (timed && plain && (between || barRest)) {
            f.length = static_cast<int>(std::min(exact, static_cast<double>(kMaxLength)));
            f.dots = MusicXmlNoteWriter::DotsOf(f.length);
        }
        return;
    }
    if (!timed) return;
    double length = duration * 16.0 / m_s.divisions;
    pugi::xml_node tm = note.child("time-modification");
    const int actual = text::Atoi(tm.child_value("actual-notes"));
    const int normal = text::Atoi(tm.child_value("normal-notes"));
    if (actual > 0 && normal > 0) length = length * actual / normal;
    f.length = static_cast<int>(std::lround(std::min(length, static_cast<double>(kMaxLength))));
    // Drawn with the dots its length holds (a bar rest of 3/4 as a dotted
    // half), as it is written back.
    f.dots = MusicXmlNoteWriter::DotsOf(f.length);
}

// What is wrong with the type and duration of a note that is no
// gracenote, and which of them gives its length.
void MusicXmlNoteReader::NoticeLength(pugi::xml_node note, int mask, bool timed) {
    static constexpr std::string_view kOtherTypes[] = {"1024th", "512th", "256th", "128th", "breve", "long", "maxima"};
    const pugi::xml_node type = note.child("type");
    const pugi::xml_node duration = note.child("duration");
    const std::string typeWord = text::Trim(type.child_value());
    const std::string durationText = text::Trim(duration.child_value());
    const char* kept = "kept the note with length 0";
    bool told = false;
    if (duration && !(DecimalNumber(durationText).value_or(-1.0) >= 0.0)) {
        m_s.Notice(duration,
                   "The duration " + text::QuotedExcerpt(durationText) + " is not a number of divisions",
                   mask != 0 ? "took the length from the note's type" : kept);
        told = true;
    }
    if (type && mask == 0) {
        const bool other = std::find(std::begin(kOtherTypes), std::end(kOtherTypes), typeWord) != std::end(kOtherTypes);
        m_s.Notice(type,
                   other ? "A staff holds no note of the type " + text::QuotedExcerpt(typeWord)
                         : "The note type " + text::QuotedExcerpt(typeWord) + " is not one of MusicXML",
                   timed ? "took the length from the note's duration" : kept);
        told = true;
    }
    if (mask != 0 || timed || told) return;
    m_s.Notice(note, duration ? "A note without a type lasts no time" : "A note has neither a type nor a duration",
               kept);
}

void MusicXmlNoteReader::ReadNotations(pugi::xml_node notations, Fields& f) {
    for (pugi::xml_node child : notations.children()) {
        if (Is(child, "tied")) {
            const char* type = child.attribute("type").value();
            if (std::strcmp(type, "start") == 0) f.tie = true;
            if (std::strcmp(type, "stop") == 0) f.tie = false;
        } else if (Is(child, "slur")) {
            // A tie flag between two pitches is the score's slur to the next note.
            if (std::strcmp(child.attribute("type").value(), "start") == 0) f.tie = true;
        } else if (Is(child, "tuplet")) {
            if (std::strcmp(child.attribute("type").value(), "start") == 0) f.tupletStart = true;
        } else if (Is(child, "fermata")) {
            f.fermata = true;
        } else if (Is(child, "ornaments")) {
            if (child.child("tremolo")) f.roll = true;
        } else if (Is(child, "articulations")) {
            if (child.child("accent")) {
                f.accent = 1;
            } else if (child.child("strong-accent")) {
                f.accent = 2;
            }
        }
    }
}

CNote* MusicXmlNoteReader::Make(const Fields& f, CBar& bar, int staffKind) {
    const int length = std::min(std::max(f.length, 0), kMaxLength);
    auto made = std::make_unique<CNote>(static_cast<uint8_t>(f.pitch), static_cast<uint16_t>(length), &bar);
    CNote& note = *made;
    note.m_shape = static_cast<uint8_t>(f.shape);
    note.m_flags = 0;
    note.SetDots(f.dots);
    if (staffKind == CStaff::kKindDrum && note.IsGraceNote() && note.m_shape == 0) CombineDrumGracenotes(note);
    note.m_flags |= static_cast<uint32_t>(AccidentalCode(f, note, staffKind)) << CNote::kShiftAccidental;
    if (f.actual > 0 && f.normal > 0 && f.actual <= 15 && f.normal <= 15 && f.tupletStart) {
        note.SetTuplet(f.actual, f.normal, 0, 0);
    }
    note.SetTied(f.tie);
    if (f.accent == 1 || f.accent == 2) note.SetAccentChecked(f.accent);
    if (f.roll) note.SetDrumRoll(true);
    if (f.fermata) note.m_flags |= CNote::kFlagFermata;
    AttachEnding(note);
    bar.m_totalTicks = static_cast<uint16_t>(bar.m_totalTicks + length);
    if (length > 1) bar.m_filledTicks += length;
    CNote* raw = made.get();
    bar.AddNote(std::move(made));
    if (raw->m_markWord != 0) raw->AdjustMarkedNoteCounts(0, raw->m_markWord);
    m_s.noteBeforeLast = m_s.lastNote;
    m_s.lastNote = raw;
    return raw;
}

CNote* MusicXmlNoteReader::MakeAbbreviation(int pitch, int length, uint32_t flags, int shape,
                                            uint32_t markWord, CBar& bar) {
    auto made = std::make_unique<CNote>(static_cast<uint8_t>(pitch), static_cast<uint16_t>(length), &bar);
    made->m_flags = flags & ~CNote::kFlagHighlighted;
    made->m_shape = static_cast<uint8_t>(shape);
    made->m_markWord = markWord;
    CNote* raw = made.get();
    bar.AddNote(std::move(made));
    if (markWord != 0) raw->AdjustMarkedNoteCounts(0, markWord);
    return raw;
}

// The accidental the note stores: the one the file shows, else the one of
// its sounding pitch. A sharp the key signature gives is stored as a sharp
// too (the staff prints none for it): the layout takes a note without one
// on a sharpened line for a natural.
int MusicXmlNoteReader::AccidentalCode(const Fields& f, const CNote& note, int staffKind) {
    if (staffKind == CStaff::kKindDrum || note.IsRest()) return CNote::kAccidentalNone;
    if (f.shownAccidental != 0 && !f.respelled) return f.shownAccidental;
    const bool keySharpens = !note.IsNotInKeySignature();
    if (f.alter >= 1) return CNote::kAccidentalSharp;
    if (f.alter < 0) return CNote::kAccidentalFlat;
    return keySharpens ? CNote::kAccidentalNatural : CNote::kAccidentalNone;
}

void MusicXmlNoteReader::CombineDrumGracenotes(CNote& note) {
    CNote* last = m_s.lastNote;
    if (last == nullptr || !last->IsGraceNote()) return;
    CNote* before = m_s.noteBeforeLast;
    if (before != nullptr && before->IsGraceNote()) {
        const uint8_t shape = last->m_pitch == note.m_pitch ? CNote::kShapeSwissRuff : CNote::kShapeFourStrokeRuff;
        before->m_shape = last->m_shape = note.m_shape = shape;
    } else {
        last->m_shape = note.m_shape = CNote::kShapeDrag;
    }
}

// An ending goes to the first note of its measure, or past the gracenotes
// the program's own remark says come before its note.
void MusicXmlNoteReader::AttachEnding(CNote& note) {
    if (m_s.endingWord == 0) return;
    if (m_s.endingGracenotes > 0 && note.IsGraceNote()) {
        --m_s.endingGracenotes;
        return;
    }
    m_s.endingGracenotes = 0;
    note.m_markWord = m_s.exactMarkWord.value_or(m_s.endingWord);
    m_s.endingExact = m_s.exactMarkWord.has_value();
    m_s.exactMarkWord.reset();
    // A label that only repeats what the mark word says is the default one
    // (the label was read trimmed: a label of parts alone begins " of ").
    const uint32_t half = (note.m_markWord >> 16) != 0 ? note.m_markWord >> 16 : note.m_markWord & 0xFFFF;
    if (m_s.endingLabel == text::Trim(FormatRepeatEndingLabel(static_cast<uint16_t>(half)))) m_s.endingLabel.clear();
    if (!m_s.endingLabel.empty()) {
        note.m_text = "^" + m_s.endingLabel;
        m_s.endingLabel.clear();
    }
    m_s.endingWord = 0;
    m_s.endingNote = &note;
}

}  // namespace vantra
