#include "formats/abc/AbcBarWriter.h"

#include <algorithm>
#include <iterator>

#include "formats/abc/AbcNotation.h"
#include "formats/abc/AbcSettingsLine.h"
#include "formats/abc/AbcTextString.h"
#include "formats/abc/AbcWriter.h"
#include "platform/Text.h"
#include "score/model/CBar.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"

namespace vantra {
namespace {

constexpr uint32_t kOpenStart = CNote::kMarkOpenStart;  // 0x400 in a half
constexpr uint32_t kOpenEnd = CNote::kMarkOpenEnd;      // 0x800 in a half
constexpr uint32_t kPartBits = 0x3FC;                   // parts 1 to 8 in a half
// The bar line ends the music line once this many characters stand on it.
constexpr size_t kLineLength = 61;

// Bar-flag bits of the repeat and jump symbols.
constexpr uint32_t kSegno = 0x10000;
constexpr uint32_t kAlCodaSign = 0x20000;
constexpr uint32_t kFine = 0x40000;
constexpr uint32_t kCoda = 0x80000;
constexpr uint32_t kDalSegno = 0x100000;
constexpr uint32_t kDaCapo = 0x200000;
constexpr uint32_t kAlFine = 0x400000;
constexpr uint32_t kAlCoda = 0x800000;

uint32_t LowHalf(uint32_t mark) {
    return mark & 0xFFFF;
}
uint32_t HighHalf(uint32_t mark) {
    return mark >> 16;
}

// A pitch that is neither a note nor a rest is written as a rest, so that
// the bar keeps its length.
std::string LetterOf(const CNote& note) {
    std::string letter = AbcNotation::NoteLetter(note.m_pitch);
    return letter.empty() ? std::string("z") : letter;
}

// The accidental the page prints before a note ("=c" for a C natural),
// and any other the reader needs. The pipes' key is "K:HP", which other
// programs read as sharpening every C and F and this program's reader only
// the chanter's: a note whose sound either would read otherwise from its
// plain letter says what it is (a C or F below or above the chanter, a
// note of a staff in another key, a chanter C or F that its bar's key
// leaves natural).
std::string AccidentalOf(const CNote& note, const CStaff& staff) {
    if (note.IsRest() || note.m_pitch > 20) return {};
    const int accidental = note.GetAccidental();
    const bool keySharp = !note.IsNotInKeySignature();
    int sounding = CNote::kAccidentalNatural;
    if (accidental == CNote::kAccidentalSharp || (accidental == CNote::kAccidentalNone && keySharp)) {
        sounding = CNote::kAccidentalSharp;
    } else if (accidental == CNote::kAccidentalFlat) {
        sounding = CNote::kAccidentalFlat;
    }
    const bool cOrF = note.m_pitch % 7 == 0 || note.m_pitch % 7 == 3;
    const int plainForOthers = cOrF ? CNote::kAccidentalSharp : CNote::kAccidentalNatural;
    const int plainHere = note.IsCOrF() ? CNote::kAccidentalSharp : CNote::kAccidentalNatural;
    if (sounding == plainForOthers && sounding == plainHere && !note.ShowsAccidental(staff)) return {};
    static constexpr const char* kSigns[] = {"", "^", "=", "_"};
    return kSigns[sounding & 3];
}

// Whether a note's marks open an ending that other programs can number:
// a first or second time, its part numbers only labelling it ("2 of 2").
bool IsNumberedEnding(uint32_t mark, uint32_t number) {
    const uint32_t low = LowHalf(mark);
    return HighHalf(mark) == 0 && (low & ~(3u | kOpenEnd | kPartBits)) == 0 && (low & 3u) == number;
}

// A note's mark as other programs number it when the note opens its bar
// (notes[lead], after the bar's gracenotes): a first or second ending of
// the second group that runs on, with no mark after it in the bar, takes
// the whole bar, as one of the first group not drawn open does.
uint32_t AsWholeBarEnding(const AbcExportState& state, const std::vector<const CNote*>& notes, size_t lead,
                          uint32_t mark) {
    const uint32_t high = HighHalf(mark);
    if (LowHalf(mark) != 0 || (high & kOpenEnd) == 0) return mark;
    if (!IsNumberedEnding(high, 1) && !IsNumberedEnding(high, 2)) return mark;
    for (size_t k = lead + 1; k < notes.size(); ++k) {
        if (state.MarkOf(*notes[k]) != 0) return mark;
    }
    return high & ~kOpenEnd;
}

// Whether a mark other than an ending's close, or its going on from the
// line before, stands on the bar's first note or the gracenotes before it.
bool OpensWithMark(const AbcExportState& state, const CBar& bar) {
    for (const auto& note : bar.m_notes) {
        const uint32_t word = state.MarkOf(*note);
        if (word != (kOpenStart | kOpenEnd) && (word & ~(kOpenStart | (kOpenStart << 16))) != 0) return true;
        if (!note->IsGraceNote()) break;
    }
    return false;
}

std::string JumpSuffix(uint32_t flags) {
    if (flags & kAlFine) return "fine";
    if (flags & kAlCoda) return "coda";
    return {};
}

}  // namespace

AbcBarWriter::AbcBarWriter(AbcExportState& state, const AbcWriterOptions& options, const CStaff& staff)
    : m_state(state), m_options(options), m_staff(staff) {}

void AbcBarWriter::WriteBar(const CBar& bar) {
    m_beat = 0;
    m_barTicks = 0;
    m_tupletLeft = 0;
    m_ticksPerBeat = bar.m_ticksPerBeat > 0 ? bar.m_ticksPerBeat : 16;
    WriteHeading(bar);
    WriteBody(bar);
    WriteEnd(bar);
}

// ---------------------------------------------------------------- heading

void AbcBarWriter::WriteHeading(const CBar& bar) {
    const size_t start = m_state.out.size();
    if (bar.ShowsTimeSignature() || bar.m_beats != m_state.lastBeats ||
        bar.m_beatUnit != m_state.lastBeatUnit || bar.HasNoTimeSignature() != m_state.lastShownNone) {
        WriteTimeFields(bar);
    }
    if (m_state.lineBreakPending) {
        m_state.BreakMusicLine();
        m_state.lineBreakPending = false;
    }
    if (m_state.headerPending) {
        m_state.FieldLine("K:HP");
        m_state.headerPending = false;
    }
    const std::string settings = AbcSettingsLine::Build(m_staff, m_state.zoom, m_state.settings);
    if (!settings.empty()) m_state.FieldLine(settings);
    WritePartAndVoice(bar);
    if (bar.m_flags & kSegno) m_state.out += "!segno!";
    if (bar.m_flags & kCoda) m_state.out += "!coda!";
    m_state.tuneWithoutMusic = false;
    m_state.lastBeats = bar.m_beats;
    m_state.lastBeatUnit = bar.m_beatUnit;
    m_state.lastShownNone = bar.HasNoTimeSignature();
    if (m_state.out.size() != start) m_state.lineStart = m_state.out.size();
}

// The unit length goes with every time signature: a reader that meets "M:"
// without "L:" takes the unit from the time signature.
void AbcBarWriter::WriteTimeFields(const CBar& bar) {
    const float ratio = bar.HasNoTimeSignature() ? 1.0f
                        : bar.m_beatUnit > 0     ? static_cast<float>(bar.m_beats) / bar.m_beatUnit
                                                 : 1.0f;
    m_state.unit = ratio < 0.75f ? 4 : 8;
    m_state.FieldLine(ratio < 0.75f ? "L:1/16" : "L:1/8");
    if (bar.HasNoTimeSignature()) {
        m_state.FieldLine("M:none");
    } else if (bar.m_timeSigKind == kTimeSigCommon) {
        m_state.FieldLine("M:C");
    } else if (bar.m_timeSigKind == kTimeSigCut) {
        m_state.FieldLine("M:C|");
    } else {
        m_state.FieldLine("M:" + text::FormatInt(bar.m_beats) + "/" + text::FormatInt(bar.m_beatUnit));
    }
    // "Q:" gives the beats per minute (the low byte of the tempo word) of
    // the bar's beat ("Q:1/4=90"; a bare number would count unit lengths)
    // and is left out when there are none ("Q:0" is an error to other ABC
    // programs); the whole word then travels in the settings line.
    const int beatsPerMinute = m_staff.m_tempo & 0xFF;
    if (beatsPerMinute != 0) {
        m_state.FieldLine("Q:" + AbcNotation::BeatNote(bar.m_ticksPerBeat) + "=" +
                          text::FormatInt(beatsPerMinute));
        m_state.settings.tempo = beatsPerMinute;
    } else {
        m_state.settings.tempo = -1;
    }
}

void AbcBarWriter::WritePartAndVoice(const CBar& bar) {
    const int part = bar.GetPartNumber();
    if (part != m_state.lastPart) {
        m_state.lastPart = part;
        // Only parts A to Z have a letter; empty bars left after the music
        // (a line's last bars) open no part of their own.
        if (part >= 1 && part <= 26 && PartHasMusicFrom(bar)) {
            m_state.FieldLine(std::string("P:") + static_cast<char>('@' + part));
        }
    }
    if (m_state.voicePending) {
        m_state.voicePending = false;
        m_state.lastPart = part;
        m_state.FieldLine("V:" + text::FormatInt(m_state.voice));
        // A MIDI player gives each voice a channel of its own and has 15
        // besides the drums' tenth: further voices share them.
        constexpr int kChannels = 15;
        if (m_state.voice > kChannels) {
            const int channel = (m_state.voice - 1) % kChannels + 1;
            m_state.FieldLine("%%MIDI channel " + text::FormatInt(channel < 10 ? channel : channel + 1));
        }
    }
}

// Whether the bar, or a bar after it in its part, holds notes.
bool AbcBarWriter::PartHasMusicFrom(const CBar& bar) const {
    for (const CBar* b = &bar; b != nullptr && b->GetPartNumber() == bar.GetPartNumber(); b = NextBar(b)) {
        if (!b->m_notes.IsEmpty()) return true;
    }
    return false;
}

// ---------------------------------------------------------------- body and end

void AbcBarWriter::WriteBody(const CBar& bar) {
    m_notes.clear();
    m_marksWrittenAhead = SIZE_MAX;
    for (const auto& note : bar.m_notes) m_notes.push_back(note.get());
    if (m_notes.empty()) {
        // Two blanks at a line start: " :|" would read as a field to other programs.
        m_state.out += m_state.AtLineStart() ? "  " : " ";
        return;
    }
    for (size_t i = 0; i < m_notes.size(); ++i) {
        WriteNote(i);
    }
}

void AbcBarWriter::WriteEnd(const CBar& bar) {
    // An invisible group ends with its bar, so the bar line stays outside it.
    CloseGraceGroup();
    CloseInvisibleGroup();
    // Jump marks stand before the bar line of the bar they end, where other
    // programs take them for the bar line's own.
    WriteJumpMarks(bar.m_flags);
    WriteBarLine(bar);
    if (&bar == m_state.copyAfter) WriteCopy();
    WriteLentEndingCopy(bar);
    if (m_state.out.size() >= m_state.lineStart + kLineLength) {
        m_state.lineBreakPending = true;
        m_state.lastBarLine += "\\\r\n";
    }
}

// A bar without a bar line is written with a plain one that a remark in
// front of it marks; a dotted bar line has the standard form ".|".
// A repeat sign that other programs need elsewhere (the repeat after a
// second ending, written after the first) is written there, with a remark
// that gives the program its own bar line back.
void AbcBarWriter::WriteBarLine(const CBar& bar) {
    static constexpr const char* kLines[] = {nullptr, ".|", "|", "|]", "||", "[|", ":|", "|:", "::"};
    const int own = static_cast<int>(bar.m_flags & CBar::kMaskBarLine);
    int code = own;
    if (&bar == m_state.repeatMovedTo) {
        code = CBar::kBarLineRightRepeat;
        m_state.repeatMovedTo = nullptr;
    } else if (&bar == m_state.repeatMovedFrom) {
        code = RepeatStructure::PassedEndRepeat(own);
        m_state.repeatMovedFrom = nullptr;
    } else if (own == CBar::kBarLineLeftRepeat && m_state.unpairedStartRepeats.count(&bar) != 0) {
        code = CBar::kBarLineSingle;
    } else if (own == CBar::kBarLineRightLeftRepeat && m_state.unpairedStartRepeats.count(&bar) != 0) {
        code = CBar::kBarLineRightRepeat;
    } else if (&bar == m_state.firstEndingClosesEarly && own == CBar::kBarLineSingle) {
        code = CBar::kBarLineDouble;
    }
    // A first ending that other programs end at a "||" stays open to the
    // repeat for the program, as the bar's own plain bar line.
    const bool closesEarly = &bar == m_state.firstEndingClosesEarly;
    if (closesEarly) m_state.firstEndingClosesEarly = nullptr;
    // A second ending closes at a "||" for other programs (its own plain
    // bar line, or the end repeat they pass there), where abcm2ps ends its
    // bracket; for the program the bar keeps its own bar line.
    int written = code;
    if (&bar == m_state.secondEndingClosesAt) {
        m_state.secondEndingClosesAt = nullptr;
        if (code == CBar::kBarLineSingle) written = CBar::kBarLineDouble;
    }
    // An end repeat with no start repeat open goes back to the last end
    // repeat, or the section line after it, as a piper plays it: other
    // programs get a start repeat there (they refuse an end and start
    // repeat, or an ending, that follows an end repeat unanswered). An end
    // repeat that a second ending follows stays one: they go back there
    // by themselves, and take a start repeat there for one of the second
    // ending.
    if (RepeatStructure::IsEndRepeat(code) && !StartRepeatOpen() &&
        !m_state.endRepeatBeforeSecondEnding) {
        StartRepeatAtLastEnd();
    }
    const std::string remark = written == own || !m_options.extensions
                                   ? std::string()
                                   : AbcNotation::Remark(AbcNotation::kRemarkBarLine, own);
    if (written == 0) {
        m_state.lastBarLine =
            m_options.extensions ? AbcNotation::Remark(AbcNotation::kRemarkNoBarLine) + "|" : "|";
    } else if (written <= 8) {
        m_state.lastBarLine = remark + kLines[written];
    }
    m_state.out += m_state.lastBarLine;
    if (closesEarly) {
        m_state.lastBarCode = own;
        return;
    }
    // A thick-thin bar line opens a part (after a repeated one, say) but
    // does not end a repeat that is still open.
    if (code == CBar::kBarLineThinThick || code == CBar::kBarLineDouble ||
        (code == CBar::kBarLineThickThin && !StartRepeatSinceEndRepeat())) {
        m_state.sectionEndAt = m_state.out.size() - 2;
        m_state.sectionEndCode = code;
        m_state.sectionEndRemarked = !remark.empty();
    } else if (code >= CBar::kBarLineRightRepeat) {
        m_state.sectionEndAt = std::string::npos;
    }
    if (code == CBar::kBarLineRightRepeat) {
        m_state.endRepeatAt = m_state.out.size() - 2;
        m_state.endRepeatBeforeSecondEnding = false;
        m_state.endRepeatRemarked = !remark.empty();
    } else if (own == CBar::kBarLineRightRepeat && code == CBar::kBarLineSingle) {
        // The program's end repeat, passed by other programs (its sign
        // written earlier): a later repeat goes back to here all the same.
        m_state.endRepeatAt = m_state.out.size() - 1;
        m_state.endRepeatBeforeSecondEnding = false;
        m_state.endRepeatRemarked = !remark.empty();
    } else if (code == CBar::kBarLineLeftRepeat || code == CBar::kBarLineRightLeftRepeat || code > 8 ||
               (code >= CBar::kBarLineThinThick && code <= CBar::kBarLineThickThin)) {
        m_state.endRepeatAt = std::string::npos;
        m_state.endRepeatBeforeSecondEnding = false;
    }
    const bool repeat = RepeatStructure::IsEndRepeat(code);
    // An empty bar with a plain bar line (opening a line, as bagpipe files
    // have them) leaves the second ending right after the repeat.
    if (!bar.m_notes.IsEmpty() || code > CBar::kBarLineSingle) {
        m_state.firstEndingClosed = repeat && m_state.firstEndingOpen;
    }
    if (repeat || code > CBar::kBarLineSingle) m_state.firstEndingOpen = false;
    m_state.lastBarCode = code;
}

void AbcBarWriter::WriteJumpMarks(uint32_t flags) {
    auto add = [this](const std::string& name) {
        m_state.out += "!" + name + "!";
        m_state.decorations.insert(name);
    };
    if (flags & kAlCodaSign) add("alcoda");
    if (flags & kFine) add("fine");
    if (flags & kDalSegno) add("D.S." + ((flags & kDaCapo) ? std::string() : JumpSuffix(flags)));
    if (flags & kDaCapo) add("D.C." + JumpSuffix(flags));
}

// ---------------------------------------------------------------- notes

void AbcBarWriter::WriteNote(size_t index) {
    const CNote& note = *m_notes[index];
    // Invisible notes are the program's own: without the extensions they
    // are left out, so that other programs neither show nor play them and
    // the bar keeps its written length.
    if (note.IsInvisible() && !m_options.extensions) return;
    const bool blankBefore = m_state.spaceJustWritten;
    m_state.spaceJustWritten = false;
    if (!m_copying) {
        WriteMarksBeforeGraceGroup(index);
        if (index != m_marksWrittenAhead) WriteMarks(index, note);
    }
    const bool texts = !note.m_text.empty() || !note.m_userText.empty();
    // A shape that has no digit of its own goes in a remark before the gracenote.
    const int shape = note.m_shape;
    if (IsGracenoteOfAGroup(note) && !note.IsNonNote() && shape >= 1 && shape <= 9 &&
        !AbcNotation::IsPlainGraceShape(shape) && m_options.extensions) {
        WriteRemark(AbcNotation::Remark(AbcNotation::kRemarkShape, shape));
    }
    // Texts stand before a gracenote group, never inside its braces.
    if (!note.IsNonNote()) WriteGroupChanges(note, texts);
    if (!note.m_text.empty()) WriteAnnotation(note.m_text);
    if (!note.m_userText.empty()) WriteString(note.m_userText);
    if (note.IsNonNote()) {
        m_state.out += 'y';
        return;
    }
    if (IsGracenoteOfAGroup(note) && !m_state.graceGroup) {
        m_state.out += '{';
        m_state.graceGroup = true;
    }
    WriteDecorations(note);
    if (IsGracenoteOfAGroup(note)) {
        WriteGracenote(note);
    } else {
        // A rest within a beat stays in its beat's group; one that opens a
        // beat keeps the blank, or a reader would count it (and the group
        // it opens) in with the beat before.
        if (note.IsRest() && blankBefore && m_barTicks % m_ticksPerBeat != 0 && !m_state.out.empty() &&
            m_state.out.back() == ' ') {
            m_state.out.pop_back();
        }
        WriteMainNote(index);
    }
    if (note.IsTied()) WriteTie(index);
    EndGroupIfDue(index);
}

// A note's annotation text. One without a position ("^" above, "_" below
// and the others ABC knows) is a chord name to other programs, which
// refuse most texts as one: they get it above the note, and the program a
// remark saying the "^" is theirs alone. (Others pass over the music of an
// invisible group whole.)
void AbcBarWriter::WriteAnnotation(const std::string& text) {
    if (m_state.invisibleGroup || std::string_view("^_<>@").find(text.front()) != std::string_view::npos) {
        WriteString(text);
        return;
    }
    if (m_options.extensions) m_state.out += AbcNotation::Remark(AbcNotation::kRemarkPlainText);
    WriteString("^" + text);
}

// A text as an ABC string in double quotes that both other programs read
// as written; one whose straight quotes go out as typographic ones gets,
// with the extensions, the remark that makes them straight again here.
// Within the remark of invisible notes only this program reads the text.
void AbcBarWriter::WriteString(const std::string& text) {
    const std::string plain = AbcWriter::PlainText(text);
    const bool inRemark = m_state.invisibleGroup;
    if (m_options.extensions && !inRemark && AbcTextString::ChangesQuotes(plain)) {
        m_state.out += AbcNotation::Remark(AbcNotation::kRemarkQuotes);
    }
    m_state.out += AbcTextString::Quoted(plain, inRemark);
}

// ABC ties a note only to the next note of the same pitch: a tie on a
// gracenote, or to another pitch or to a note beyond the staff, goes in a
// remark.
void AbcBarWriter::WriteTie(size_t index) {
    if (TiesToSamePitch(index)) {
        m_state.out += '-';
    } else if (m_options.extensions) {
        WriteRemark(AbcNotation::Remark(AbcNotation::kRemarkTie));
    }
}

bool AbcBarWriter::TiesToSamePitch(size_t index) const {
    const CNote& note = *m_notes[index];
    if (note.IsGraceNote()) return false;
    auto follows = [](const CNote& other) { return !other.IsGraceNote() && !other.IsInvisible(); };
    for (size_t k = index + 1; k < m_notes.size(); ++k) {
        if (follows(*m_notes[k])) return m_notes[k]->m_pitch == note.m_pitch;
    }
    const CBar* bar = note.GetBar();
    for (const CBar* b = bar ? m_staff.GetNextBar(bar) : nullptr; b != nullptr; b = m_staff.GetNextBar(b)) {
        for (const auto& other : b->m_notes) {
            if (follows(*other)) return other->m_pitch == note.m_pitch;
        }
    }
    return false;
}

// The ending mark of a note with gracenotes goes before the gracenote
// group, next to the bar line that an ending opens behind. An ending read
// from a bagpipe file may open on the first gracenote of the note's
// embellishment (the ending sign there stands before the embellishment):
// it is the note's ending all the same.
void AbcBarWriter::WriteMarksBeforeGraceGroup(size_t index) {
    if (m_state.graceGroup || !IsGracenoteOfAGroup(*m_notes[index])) return;
    size_t main = index + 1;
    while (main < m_notes.size() && IsGracenoteOfAGroup(*m_notes[main])) ++main;
    if (main == m_notes.size()) return;
    const CNote& carrier = m_notes[main]->m_markWord != 0 ? *m_notes[main] : *m_notes[index];
    if (carrier.m_markWord == 0 && Mark(carrier) == 0) return;
    WriteMarks(main, carrier);
    m_marksWrittenAhead = main;
}

// A note's ending and part marks (those carrier holds, the note's own or
// a gracenote's before it): a standard ending ("[1", "[2") where other
// programs can follow it, as the score's repeat structure reads the marks,
// and the carrier's own mark word in a remark that only this program
// reads. The remark stands outside any invisible group.
void AbcBarWriter::WriteMarks(size_t index, const CNote& carrier) {
    const CNote& note = *m_notes[index];
    const uint32_t word = Mark(carrier);
    if ((word == 0 && carrier.m_markWord == 0) || note.IsGraceNote() || note.IsNonNote()) return;
    if (!note.IsInvisible() && (word != 0 || &note == m_state.repeatBeforeNote)) {
        const StandardForm ending = StandardEnding(index, word);
        // An ending inside a bar ends the beam group before it, as the
        // reader takes it back.
        const bool insideBar = std::any_of(m_notes.begin(), m_notes.begin() + static_cast<std::ptrdiff_t>(index),
                                           [](const CNote* other) { return !other->IsGraceNote(); });
        if (insideBar && (&note == m_state.repeatBeforeNote || ending.number == 1) && m_state.out.back() != ' ') {
            m_state.out += ' ';
        }
        if (&note == m_state.repeatBeforeNote) {
            WriteRepeatInsideBar();
            m_state.endRepeatBeforeSecondEnding = true;
            m_state.out += "[2 ";
            m_state.secondEndingClosesAt = note.GetBar();
        } else if (ending.number == 1) {
            StartRepeatAtLastEnd();
            m_state.out += "[1 ";
            m_state.firstEndingOpen = true;
            m_state.repeatMovedTo = ending.repeatTo;
            m_state.repeatMovedFrom = ending.repeatFrom;
            m_state.repeatBeforeNote = ending.repeatBefore;
            m_state.firstEndingClosesEarly = ending.closesEarly;
            m_state.copyAfter = ending.copyAfter;
            m_state.copyFirst = ending.copyFirst;
            m_state.copyLast = ending.copyLast;
        } else if (ending.number == 2) {
            m_state.endRepeatBeforeSecondEnding = m_state.endRepeatAt != std::string::npos;
            m_state.out += "[2 ";
            if (ending.repeatFrom != nullptr) m_state.repeatMovedFrom = ending.repeatFrom;
            m_state.secondEndingClosesAt = ending.closesAt;
        }
    }
    if (m_options.extensions && carrier.m_markWord != 0) {
        WriteRemark(AbcNotation::Remark(AbcNotation::kRemarkMark, carrier.m_markWord));
    }
}

// The form in which other programs follow the ending the note opens: a
// plain numbered ending starting the bar, a first ending closed by a
// repeat sign, a second ending right after the first one's repeat, or a
// first ending followed (next to it or after bars of its own) by a second
// ending that the repeat sign closes, as bagpipe files and the ending keys
// write it: the repeat sign then moves to the end of the first ending.
AbcBarWriter::StandardForm AbcBarWriter::StandardEnding(size_t index, uint32_t mark) const {
    const bool opensBar = std::all_of(m_notes.begin(), m_notes.begin() + static_cast<std::ptrdiff_t>(index),
                                      [](const CNote* note) { return note->IsGraceNote(); });
    if (opensBar) mark = AsWholeBarEnding(m_state, m_notes, index, mark);
    if (LowHalf(mark) == 0 && IsNumberedEnding(HighHalf(mark), 1)) {
        return m_state.lastBarCode < 0 || !RepeatOpenForOthers() ? StandardForm{}
                                                                 : SecondEndingInBar(index, HighHalf(mark));
    }
    if (!IsNumberedEnding(mark, 1) && !IsNumberedEnding(mark, 2)) return {};
    if (IsNumberedEnding(mark, 2)) {
        if (!opensBar || !m_state.firstEndingClosed) return {};
        // The second time through, an end repeat that closes the second
        // ending is passed: other programs get a plain bar line there.
        const CBar* end = EndingEnd(m_notes[index]->GetBar(), index, LowHalf(mark));
        const bool passed = end != nullptr && RepeatStructure::IsEndRepeat(end->GetBarLineType());
        StandardForm form{2, nullptr, passed ? end : nullptr};
        form.closesAt = end;
        return form;
    }
    if (m_state.lastBarCode < 0 || (!opensBar && !RepeatOpenForOthers())) return {};
    const CBar* end = EndingEnd(m_notes[index]->GetBar(), index, LowHalf(mark));
    if (end == nullptr) return {};
    const int line = end->GetBarLineType();
    if (RepeatStructure::IsEndRepeat(line)) return {1};
    if (line > CBar::kBarLineSingle) return {};
    const StandardForm form = SecondEndingAfter(end);
    return form.number == 0 && line == CBar::kBarLineSingle ? SharedBarsAfter(end) : form;
}

// The bar the ending opened by note index of bar ends in: the bar of its
// close, or its own bar when it is not drawn open at its end; an ending
// still open at a repeat sign or a heavier bar line ends there, and before
// a bar that opens with a mark of its own. Null when the tune ends first.
const CBar* AbcBarWriter::EndingEnd(const CBar* bar, size_t index, uint32_t low) const {
    bool searching = (low & kOpenEnd) != 0;
    bool first = true;
    for (const CBar* b = bar; b != nullptr; b = NextBar(b)) {
        if (searching) {
            auto it = b->m_notes.begin();
            if (first)
                std::advance(it, static_cast<std::ptrdiff_t>(std::min(index + 1, b->m_notes.GetCount())));
            for (; it != b->m_notes.end(); ++it) {
                if ((LowHalf(Mark(**it)) & (kOpenStart | kOpenEnd)) == kOpenStart) searching = false;
            }
        }
        first = false;
        const CBar* next = NextBar(b);
        if (!searching || b->GetBarLineType() > CBar::kBarLineSingle ||
            (next != nullptr && OpensWithMark(m_state, *next))) {
            return b;
        }
    }
    return nullptr;
}

// The bar after bar, on the next line of the tune after a line's last bar.
const CBar* AbcBarWriter::NextBar(const CBar* bar) const {
    const CStaff* staff = bar->GetStaff();
    if (const CBar* next = staff != nullptr ? staff->GetNextBar(bar) : nullptr) return next;
    const auto it = m_state.nextLineBar.find(bar);
    return it == m_state.nextLineBar.end() ? nullptr : static_cast<const CBar*>(it->second);
}

// A first ending ending in bar end with a plain bar line is standard when
// bars without marks or section lines lead to a bar that opens a second
// ending, and that ending ends at a repeat sign.
AbcBarWriter::StandardForm AbcBarWriter::SecondEndingAfter(const CBar* end) const {
    const CBar* before = end;
    for (const CBar* b = NextBar(end); b != nullptr; before = b, b = NextBar(b)) {
        std::vector<const CNote*> notes;
        for (const auto& note : b->m_notes) notes.push_back(note.get());
        size_t lead = 0;
        while (lead < notes.size() && notes[lead]->IsGraceNote()) ++lead;
        const bool marked =
            std::any_of(notes.begin(), notes.end(), [this](const CNote* n) { return Mark(*n) != 0; });
        // A bagpipe file may open the ending on its note's first gracenote.
        const uint32_t word = AsWholeBarEnding(m_state, notes, lead,
                                               lead < notes.size() && Mark(*notes[lead]) == 0
                                                   ? Mark(*notes.front())
                                               : lead < notes.size() ? Mark(*notes[lead])
                                                                     : 0);
        if (IsNumberedEnding(word, 2)) {
            const CBar* last = EndingEnd(b, lead, LowHalf(word));
            if (last == nullptr || !RepeatStructure::IsEndRepeat(last->GetBarLineType())) return {};
            return {1, before, last};
        }
        if (marked || b->GetBarLineType() > CBar::kBarLineSingle) return {};
    }
    return {};
}

// A first ending with a plain bar line after which bars that both passes
// play lead to the end repeat, as bagpipe files write an ending of one bar
// in a longer line: the first time through those bars follow the ending,
// the second time they take its place. Other programs end the first ending
// at a "||" and play on to the repeat. When a second ending of one bar
// comes first, they need those bars in each ending: the bars are written
// once more after the first ending, for them only, and the end repeat
// after the second ending becomes a plain bar line for them.
AbcBarWriter::StandardForm AbcBarWriter::SharedBarsAfter(const CBar* end) const {
    const CBar* next = NextBar(end);
    if (next == nullptr) return {};
    StandardForm form;
    form.number = 1;
    if (SharedBarsTo(next) != nullptr) {
        form.closesEarly = end;
        return form;
    }
    std::vector<const CNote*> notes;
    for (const auto& note : next->m_notes) notes.push_back(note.get());
    size_t lead = 0;
    while (lead < notes.size() && notes[lead]->IsGraceNote()) ++lead;
    if (lead == notes.size()) return {};
    const uint32_t word = AsWholeBarEnding(m_state, notes, lead,
                                           Mark(*notes[lead]) != 0 ? Mark(*notes[lead]) : Mark(*notes.front()));
    if (!IsNumberedEnding(word, 2) || next->GetBarLineType() != CBar::kBarLineSingle ||
        EndingEnd(next, lead, LowHalf(word)) != next) {
        return {};
    }
    const CBar* first = NextBar(next);
    const CBar* last = first != nullptr ? SharedBarsTo(first) : nullptr;
    if (last == nullptr || last->GetBarLineType() != CBar::kBarLineRightRepeat) return {};
    form.copyAfter = end;
    form.copyFirst = first;
    form.copyLast = last;
    return form;
}

// The end-repeat bar that bars with no ending marks (an ending's close
// alone aside) and plain bar lines lead to from bar from on, or null.
const CBar* AbcBarWriter::SharedBarsTo(const CBar* from) const {
    for (const CBar* b = from; b != nullptr; b = NextBar(b)) {
        for (const auto& note : b->m_notes) {
            if ((Mark(*note) & ~(kOpenStart | (kOpenStart << 16))) != 0) return nullptr;
        }
        const int line = b->GetBarLineType();
        if (RepeatStructure::IsEndRepeat(line)) return b;
        if (line > CBar::kBarLineSingle) return nullptr;
    }
    return nullptr;
}

// The bars both passes play after a first and a second ending of one bar,
// written after the first ending for other programs only (the program's
// reader passes over them to their end repeat): other programs play them
// there the first time, the second time after the second ending, whose end
// repeat they pass as a plain bar line.
void AbcBarWriter::WriteCopy() {
    const CBar* first = static_cast<const CBar*>(m_state.copyFirst);
    const CBar* last = static_cast<const CBar*>(m_state.copyLast);
    m_state.copyAfter = m_state.copyFirst = m_state.copyLast = nullptr;
    if (m_options.extensions) m_state.out += AbcNotation::Remark(AbcNotation::kRemarkCopy);
    for (const CBar* b = first; b != nullptr; b = NextBar(b)) {
        AbcBarWriter copy(m_state, m_options, b->GetStaff() != nullptr ? *b->GetStaff() : m_staff);
        copy.m_ticksPerBeat = b->m_ticksPerBeat > 0 ? b->m_ticksPerBeat : 16;
        copy.WriteBody(*b);
        copy.CloseGraceGroup();
        copy.CloseInvisibleGroup();
        m_state.out += b == last ? ":|" : "|";
        if (b == last) break;
    }
    m_state.endRepeatAt = m_state.out.size() - 2;
    m_state.endRepeatBeforeSecondEnding = false;
    m_state.endRepeatRemarked = false;
    m_state.firstEndingOpen = false;
    m_state.firstEndingClosed = true;
    m_state.repeatMovedFrom = last;
}

// A part whose first ending the second time gives way to a second ending
// lent by another part ("2 of 2" over the end of part 1) is played so by
// other programs when the lent bars follow its end repeat as its second
// ending: they are written there again for them only, up to a "||" that
// ends the copy (the program's reader passes over them, and its own
// marks lend the ending as before).
void AbcBarWriter::WriteLentEndingCopy(const CBar& bar) {
    const RepeatStructure* structure = m_state.structure;
    const int line = bar.GetBarLineType();
    if (structure == nullptr || m_copying || (line != CBar::kBarLineRightRepeat && line != CBar::kBarLineRightLeftRepeat)) return;
    const std::vector<RepeatStructure::Bar>& bars = structure->Bars();
    const auto at = std::find_if(bars.begin(), bars.end(), [&](const RepeatStructure::Bar& b) { return b.bar == &bar; });
    if (at == bars.end()) return;
    const RepeatStructure::Ending* lent = structure->LentEndingFor(static_cast<size_t>(at - bars.begin()));
    if (lent == nullptr) return;
    const size_t from = structure->Notes()[lent->first].bar;
    const size_t to = structure->StretchEnd(from);
    if (m_options.extensions) m_state.out += AbcNotation::Remark(AbcNotation::kRemarkCopy);
    m_state.out += "[2 ";
    for (size_t b = from; b <= to; ++b) {
        const CBar* copied = bars[b].bar;
        AbcBarWriter copy(m_state, m_options, copied->GetStaff() != nullptr ? *copied->GetStaff() : m_staff);
        copy.m_copying = true;
        copy.m_ticksPerBeat = copied->m_ticksPerBeat > 0 ? copied->m_ticksPerBeat : 16;
        copy.WriteBody(*copied);
        copy.CloseGraceGroup();
        copy.CloseInvisibleGroup();
        m_state.out += b == to ? "||" : "|";
    }
    m_state.sectionEndAt = m_state.out.size() - 2;
    m_state.sectionEndCode = CBar::kBarLineDouble;
    m_state.sectionEndRemarked = false;
    m_state.endRepeatAt = std::string::npos;
    m_state.endRepeatBeforeSecondEnding = false;
    m_state.firstEndingOpen = false;
    m_state.firstEndingClosed = false;
}

// A first ending opened and closed inside its bar (as bagpipe files write
// a bar holding the end of a strain and both its endings) is standard when
// a second ending opens after it in the same bar and runs to the bar's end
// repeat, every note between them the first ending's: the repeat sign
// moves before the second ending, where other programs read it as a bar
// line and the program's reader passes over it.
AbcBarWriter::StandardForm AbcBarWriter::SecondEndingInBar(size_t index, uint32_t opening) const {
    const CBar* bar = m_notes[index]->GetBar();
    if (bar == nullptr || bar->GetBarLineType() != CBar::kBarLineRightRepeat) return {};
    const auto closes = [](uint32_t half) { return (half & (kOpenStart | kOpenEnd)) == kOpenStart; };
    bool firstEnded = (opening & kOpenEnd) == 0;  // an ending not drawn open is its note alone
    size_t second = 0;                             // the note that opens the second ending
    for (size_t k = index + 1; k < m_notes.size(); ++k) {
        const CNote& note = *m_notes[k];
        const uint32_t word = Mark(note);
        // The second ending may be of either group: one of the first group
        // takes the rest of the bar.
        const bool inBar = LowHalf(word) == 0 && IsNumberedEnding(HighHalf(word), 2);
        if (second == 0 && word != 0 && (inBar || IsNumberedEnding(word, 2))) {
            second = k;
            while (second < m_notes.size() && m_notes[second]->IsGraceNote()) ++second;
            if (second == m_notes.size()) return {};
            firstEnded = inBar && (HighHalf(word) & kOpenEnd) == 0;
            k = second;
            continue;
        }
        if (note.IsGraceNote()) {
            if (word != 0) return {};
            continue;
        }
        // A melody note after an ending has closed is played both times.
        const uint32_t half = LowHalf(word) != 0 ? LowHalf(word) : HighHalf(word);
        if (firstEnded || (word != 0 && (HighHalf(word) != 0 && LowHalf(word) != 0)) || (word != 0 && !closes(half))) {
            return {};
        }
        if (word != 0) firstEnded = true;
    }
    if (second == 0) return {1};
    return {1, nullptr, bar, m_notes[second]};
}

// Whether other programs take a first ending written now as closing a
// repeat: no repeat sign yet in the tune, a start repeat after the last
// end repeat, or an end repeat that becomes an end and start repeat. (A
// first ending after a repeat that has ended and no start since is an
// error to them.)
bool AbcBarWriter::RepeatOpenForOthers() const {
    return m_state.endRepeatAt != std::string::npos || m_state.sectionEndAt != std::string::npos ||
           StartRepeatSinceEndRepeat();
}

// Whether the tune's text has a start repeat after its last end repeat, or
// no end repeat yet.
bool AbcBarWriter::StartRepeatSinceEndRepeat() const {
    return LastInTune(":|") <= std::max(LastInTune("|:"), LastInTune("::"));
}

// Whether the tune's text has a start repeat after its last end repeat.
bool AbcBarWriter::StartRepeatOpen() const {
    return std::max(LastInTune("|:"), LastInTune("::")) > LastInTune(":|");
}

// Where sign stands last in the tune's text, or -1.
long AbcBarWriter::LastInTune(const char* sign) const {
    const std::string& out = m_state.out;
    const size_t tune = out.rfind("X:");
    const size_t at = out.rfind(sign);
    return at == std::string::npos || (tune != std::string::npos && at < tune) ? -1L : static_cast<long>(at);
}

// A part with endings after a section line (a closing or double bar line)
// with no repeat sign since goes back to that line, as a piper plays it:
// other programs get a start repeat there, the program its own bar line
// in a remark.
void AbcBarWriter::StartRepeatAfterSectionLine() {
    std::string& out = m_state.out;
    const size_t at = m_state.sectionEndAt;
    m_state.sectionEndAt = std::string::npos;
    static constexpr const char* kSectionLines[] = {"|]", "||", "[|"};
    const int code = m_state.sectionEndCode;
    if (at == std::string::npos || code < CBar::kBarLineThinThick || code > CBar::kBarLineThickThin ||
        out.compare(at, 2, kSectionLines[code - CBar::kBarLineThinThick]) != 0) {
        return;
    }
    out.replace(at, 2, "|:");
    if (!m_options.extensions || m_state.sectionEndRemarked) return;
    const std::string remark = AbcNotation::Remark(AbcNotation::kRemarkBarLine, code);
    out.insert(at, remark);
    if (m_state.lineStart > at) m_state.lineStart += remark.size();
}

void AbcBarWriter::WriteRepeatInsideBar() {
    m_state.repeatBeforeNote = nullptr;
    if (m_options.extensions) m_state.out += AbcNotation::Remark(AbcNotation::kRemarkInsideBar);
    m_state.endRepeatAt = m_state.out.size();
    m_state.endRepeatBeforeSecondEnding = false;
    m_state.endRepeatRemarked = m_options.extensions;
    m_state.out += ":|";
    m_state.firstEndingOpen = false;
}

// Other programs read a first ending, or an end repeat, after an end
// repeat only when a start repeat follows that end repeat (a part with no
// start repeat of its own, after the part before has ended with its
// repeat, whether the part opens with its first ending or with bars before
// it): the last end repeat written, with no start repeat or heavier bar
// line since, becomes an end and start repeat ("::"), the program's own
// bar line given in a remark; the plain bar line written for an end repeat
// that they pass (after a second ending) becomes a start repeat. With no
// end repeat since it, a section line takes the start repeat.
void AbcBarWriter::StartRepeatAtLastEnd() {
    std::string& out = m_state.out;
    const size_t at = m_state.endRepeatAt;
    m_state.endRepeatAt = std::string::npos;
    m_state.endRepeatBeforeSecondEnding = false;
    if (at == std::string::npos) {
        StartRepeatAfterSectionLine();
        return;
    }
    m_state.sectionEndAt = std::string::npos;
    // The "||" that closes a second ending of several bars becomes the
    // start repeat, which closes its bracket as well.
    if (at >= 1 && at < out.size() && out.compare(at - 1, 2, "||") == 0) {
        out[at] = ':';
        return;
    }
    if (at < out.size() && out[at] == '|') {
        out.insert(at + 1, 1, ':');
        if (m_state.lineStart > at) ++m_state.lineStart;
        return;
    }
    if (out.compare(at, 2, ":|") != 0) return;
    out.replace(at, 2, "::");
    if (!m_options.extensions || m_state.endRepeatRemarked) return;
    const std::string remark = AbcNotation::Remark(AbcNotation::kRemarkBarLine, CBar::kBarLineRightRepeat);
    out.insert(at, remark);
    if (m_state.lineStart > at) m_state.lineStart += remark.size();
}

void AbcBarWriter::CloseInvisibleGroup() {
    if (!m_state.invisibleGroup) return;
    CloseGraceGroup();
    m_state.out += ']';
    m_state.invisibleGroup = false;
}

// The brace goes before remarks that end the group: abcm2ps fails on a
// remark right before "}" (the remarks still follow the last gracenote).
void AbcBarWriter::CloseGraceGroup() {
    if (!m_state.graceGroup) return;
    std::string& out = m_state.out;
    size_t at = out.size();
    while (at > 0 && out[at - 1] == ']') {
        const size_t open = out.rfind("[r:", at - 1);
        if (open == std::string::npos || out.find(']', open) != at - 1) break;
        at = open;
    }
    out.insert(at, 1, '}');
    m_state.graceGroup = false;
}

// A rest of a gracenote's length (a 64th rest read from another program's
// file) is no gracenote to other programs, which allow no rest in a
// gracenote group: it goes out as a 64th rest between groups, where it
// fills the bar for them as in the file it came from.
bool AbcBarWriter::IsGracenoteOfAGroup(const CNote& note) { return note.IsGraceNote() && !note.IsRest(); }

// Invisible notes go in a remark of their own, which other programs pass
// over; a gracenote group never crosses its edge.
void AbcBarWriter::WriteGroupChanges(const CNote& note, bool textsFollow) {
    if (!IsGracenoteOfAGroup(note) || textsFollow) CloseGraceGroup();
    if (!m_options.extensions) return;
    if (!note.IsInvisible()) {
        CloseInvisibleGroup();
    } else if (!m_state.invisibleGroup) {
        CloseGraceGroup();
        m_state.out += AbcNotation::RemarkOpen(AbcNotation::kRemarkHidden);
        m_state.invisibleGroup = true;
    }
}

// A remark of the program's own, never inside the remark of an invisible
// group (the first "]" would end that for other programs).
void AbcBarWriter::WriteRemark(const std::string& remark) {
    CloseInvisibleGroup();
    m_state.out += remark;
}

void AbcBarWriter::WriteDecorations(const CNote& note) {
    if (note.HasFermata()) m_state.out += "!fermata!";
    // An abbreviation without a name writes nothing (never an empty "!!").
    const std::string name = AbcNotation::AbbreviationName(note.GetAbbreviation());
    if (!name.empty()) {
        m_state.out += "!" + name + "!";
        m_state.decorations.insert(name);
    }
}

// The shape as a digit where other programs take it for a note length;
// a play length set by hand goes in a remark.
void AbcBarWriter::WriteGracenote(const CNote& note) {
    const int shape = note.m_shape;
    const bool digit = shape >= 1 && shape <= 9 && AbcNotation::IsPlainGraceShape(shape);
    m_state.out += AccidentalOf(note, m_staff) + LetterOf(note);
    if (digit) m_state.out += static_cast<char>('0' + shape);
    if ((note.m_flags & CNote::kFlagManualPlayLength) && m_options.extensions) {
        WriteRemark(AbcNotation::Remark(AbcNotation::kRemarkPlay, note.m_playLength));
    }
}

// How many notes the tuplet that the note opens takes as other programs see
// the bar: its own count, cut where another tuplet starts or the bar ends
// (the program times it so), never running on into the next.
int AbcBarWriter::TupletNotes(size_t index) const {
    int p = 0, q = 0, r = 0;
    m_notes[index]->GetTuplet(p, q, r);
    if (m_notes[index]->IsInvisible()) return r;  // in a remark of the program's own
    int notes = 0;
    for (size_t k = index; k < m_notes.size() && notes < r; ++k) {
        const CNote& other = *m_notes[k];
        if (k > index && other.IsTuplet()) break;
        if (!other.IsGraceNote() && !other.IsInvisible() && !other.IsNonNote()) ++notes;
    }
    return notes > 0 ? notes : r;
}

void AbcBarWriter::WriteMainNote(size_t index) {
    const CNote& note = *m_notes[index];
    // ABC has tuplets of 2 to 9 notes: a longer one (a score stores up to
    // 15) goes in a remark, as other programs refuse the line that holds it.
    int p = 0, q = 0, r = 0;
    note.GetTuplet(p, q, r);
    if ((note.m_flags & CNote::kFlagTuplet) && p >= 2 && p <= 9) {
        m_state.out += note.FormatTupletText(TupletNotes(index));
    } else if ((note.m_flags & CNote::kFlagTuplet) && p > 9 && m_options.extensions) {
        WriteRemark(AbcNotation::Remark(AbcNotation::kRemarkTuplet, p << 8 | q << 4 | TupletNotes(index)));
    }
    m_state.out += AccidentalOf(note, m_staff) + LetterOf(note);
    if (m_state.skipNextLength) {
        m_state.skipNextLength = false;
    } else {
        m_state.out += LengthText(index);
    }
    if ((note.m_flags & CNote::kFlagManualPlayLength) && m_options.extensions) {
        WriteRemark(AbcNotation::Remark(AbcNotation::kRemarkPlay, note.m_playLength));
    }
    // A rest of a gracenote's length takes no time of the program's beat.
    if (!note.IsInvisible() && !note.IsGraceNote()) AdvanceBeat(index);
}

// The length suffix, or a broken-rhythm sign when the note and the next
// make a dotted pair under the unit length. A pair with a fermata on
// either note keeps its lengths: abc2midi holds a fermata longer before it
// pairs the notes, and refuses a broken rhythm of unequal notes.
std::string AbcBarWriter::LengthText(size_t index) {
    const CNote& note = *m_notes[index];
    const int u = m_state.unit;
    const int length = note.m_duration;
    // A note without a length (shorter than a 64th, as one read from
    // another program's file) is a 128th for other programs, and its unit
    // divided past one 64th reads back as no length here.
    if (length == 0 && u > 0) return "/" + std::to_string(2 * u);
    std::string text = (length == 3 && (note.m_flags & CNote::kFlagDoubleDotted))
                           ? AbcNotation::FormatLength(7, 2 * u)
                           : AbcNotation::FormatLength(length, u);
    if (note.IsInvisible() || !note.IsJoinedByBeam()) return text;
    // Gracenotes stand between a dotted pair; a rest of their length ends it.
    const CNote* next = nullptr;
    for (size_t k = index + 1; k < m_notes.size() && !next; ++k) {
        if (!IsGracenoteOfAGroup(*m_notes[k])) next = m_notes[k];
    }
    if (next != nullptr && next->IsGraceNote()) return text;
    if (!next || note.HasFermata() || next->HasFermata()) return text;
    const int dotted = u * 3 / 2;
    const int half = u / 2;
    const int longPartner = u == 8 ? 14 : 50;
    const int shortPartner = u == 8 ? 2 : 50;
    const int other = next->m_duration;
    std::string sign;
    if (length == dotted && other == half) {
        sign = ">";
    } else if (length == half && other == dotted) {
        sign = "<";
    } else if (length == longPartner && other == shortPartner) {
        sign = ">>";
    } else if (length == shortPartner && other == longPartner) {
        sign = "<<";
    }
    if (sign.empty()) return text;
    m_state.skipNextLength = true;
    return sign;
}

void AbcBarWriter::AdvanceBeat(size_t index) {
    const CNote& note = *m_notes[index];
    int p = 0, q = 0, r = 0;
    if ((note.m_flags & CNote::kFlagTuplet) && note.GetTuplet(p, q, r) >= 0 && p > 0 && r > 0) {
        m_tupletLeft = TupletNotes(index);
        m_tupletRatio = static_cast<double>(q) / p;
        m_tupletSum = 0.0;
    }
    if (m_tupletLeft > 0) {
        m_tupletSum += note.m_duration * m_tupletRatio;
        if (--m_tupletLeft == 0) {
            m_beat += static_cast<int>(m_tupletSum);
            m_barTicks += static_cast<int>(m_tupletSum);
        }
    } else {
        m_beat += note.m_duration;
        m_barTicks += note.m_duration;
    }
    const uint32_t manual = note.m_flags & CNote::kMaskManualBeam;
    if (manual == CNote::kMaskManualBeam) {
        m_beat = m_ticksPerBeat;
    } else if (manual != 0) {
        m_beat = 0;
    }
}

void AbcBarWriter::EndGroupIfDue(size_t index) {
    const CNote& note = *m_notes[index];
    const bool follows = index + 1 < m_notes.size();
    // A note that a group beamed by hand goes on from stays joined to the
    // next, wherever the layout has ended its beam.
    const uint32_t manual = note.m_flags & CNote::kMaskManualBeam;
    const bool handJoined = manual == CNote::kFlagManualBeamFirst || manual == CNote::kFlagManualBeamInner;
    if (follows && !m_state.invisibleGroup && !note.IsGraceNote() && !handJoined) {
        const bool blank = note.m_duration > 14 || (!note.IsJoinedByBeam() && !note.IsRest()) ||
                           note.m_layoutPoints[2].x != 0 || m_beat >= m_ticksPerBeat;
        if (blank) {
            m_state.out += ' ';
            m_state.spaceJustWritten = true;
        }
    }
    m_beat %= m_ticksPerBeat;
}

}  // namespace vantra
