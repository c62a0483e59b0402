#include "formats/abc/AbcBarWriter.h"

#include <algorithm>

#include "formats/abc/AbcNotation.h"
#include "formats/abc/AbcSettingsLine.h"
#include "formats/abc/AbcWriter.h"
#include "platform/Text.h"
#include "score/model/CBar.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"

namespace vantra {
namespace {

constexpr uint32_t kOpenStart = CNote::kMarkOpenStart;  // 0x400 in a half
constexpr uint32_t kOpenEnd = CNote::kMarkOpenEnd;      // 0x800 in a half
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

uint32_t LowHalf(uint32_t mark) { return mark & 0xFFFF; }
uint32_t HighHalf(uint32_t mark) { return mark >> 16; }

std::string Repeated(char c, int count) { return std::string(static_cast<size_t>(std::max(count, 0)), c); }

// A pitch that is neither a note nor a rest is written as a rest, so that
// the bar keeps its length.
std::string LetterOf(const CNote& note) {
    std::string letter = AbcNotation::NoteLetter(note.m_pitch);
    return letter.empty() ? std::string("z") : letter;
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
    m_tupletLeft = 0;
    m_ticksPerBeat = bar.m_ticksPerBeat > 0 ? bar.m_ticksPerBeat : 16;
    WriteHeading(bar);
    WriteBody(bar);
    WriteEnd(bar);
}

// ---------------------------------------------------------------- heading

void AbcBarWriter::WriteHeading(const CBar& bar) {
    const size_t start = m_state.out.size();
    if (bar.ShowsTimeSignature() || bar.m_beats != m_state.lastBeats || bar.m_beatUnit != m_state.lastBeatUnit) {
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
    if (m_state.out.size() != start) m_state.lineStart = m_state.out.size();
}

// The unit length goes with every time signature: a reader that meets "M:"
// without "L:" takes the unit from the time signature.
void AbcBarWriter::WriteTimeFields(const CBar& bar) {
    const float ratio = bar.m_beatUnit > 0 ? static_cast<float>(bar.m_beats) / bar.m_beatUnit : 1.0f;
    m_state.unit = ratio < 0.75f ? 4 : 8;
    m_state.FieldLine(ratio < 0.75f ? "L:1/16" : "L:1/8");
    if (bar.m_timeSigKind == 2) {
        m_state.FieldLine("M:C");
    } else if (bar.m_timeSigKind == 3) {
        m_state.FieldLine("M:C|");
    } else {
        m_state.FieldLine("M:" + text::FormatInt(bar.m_beats) + "/" + text::FormatInt(bar.m_beatUnit));
    }
    // "Q:" gives the beats per minute (the low byte of the tempo word) and
    // is left out when there are none ("Q:0" is an error to other ABC
    // programs); the whole word then travels in the settings line.
    const int beatsPerMinute = m_staff.m_tempo & 0xFF;
    if (beatsPerMinute != 0) {
        m_state.FieldLine("Q:" + text::FormatInt(beatsPerMinute));
        m_state.settings.tempo = beatsPerMinute;
    } else {
        m_state.settings.tempo = -1;
    }
}

void AbcBarWriter::WritePartAndVoice(const CBar& bar) {
    const int part = bar.GetPartNumber();
    if (part != m_state.lastPart) {
        m_state.lastPart = part;
        // Only parts A to Z have a letter.
        if (part >= 1 && part <= 26) m_state.FieldLine(std::string("P:") + static_cast<char>('@' + part));
    }
    if (m_state.voicePending) {
        m_state.voicePending = false;
        m_state.lastPart = part;
        m_state.FieldLine("V:" + text::FormatInt(m_state.voice));
    }
}

// ---------------------------------------------------------------- body and end

void AbcBarWriter::WriteBody(const CBar& bar) {
    m_notes.clear();
    m_marksWrittenAhead = SIZE_MAX;
    for (const auto& note : bar.m_notes) m_notes.push_back(note.get());
    if (m_notes.empty()) {
        m_state.out += ' ';
        return;
    }
    m_group = 0;
    for (size_t i = 0; i < m_notes.size(); ++i) {
        WriteNote(i);
        ++m_group;
    }
}

void AbcBarWriter::WriteEnd(const CBar& bar) {
    if (m_state.graceGroup) {
        m_state.out += '}';
        m_state.graceGroup = false;
    }
    // An invisible group ends with its bar, so the bar line stays outside it.
    if (m_state.invisibleGroup) {
        m_state.out += ']';
        m_state.invisibleGroup = false;
    }
    const int wasOpen = m_state.openBrackets;
    if (wasOpen > 0) {
        CloseAllBrackets(true);
        if (m_state.endingBracketOpen) {
            m_state.endingBracketOpen = false;
        } else {
            m_state.partBracketOpen = false;
        }
    }
    m_state.openAtPreviousBarEnd = wasOpen;
    WriteBarLine(bar);
    WriteJumpMarks(bar.m_flags);
    if (m_state.out.size() >= m_state.lineStart + kLineLength) {
        m_state.lineBreakPending = true;
        m_state.lastBarLine += "\\\r\n";
    }
}

void AbcBarWriter::WriteBarLine(const CBar& bar) {
    static constexpr const char* kLines[] = {nullptr, nullptr, "|", "|]", "||", "[|", ":|", "|:", "::"};
    const int code = static_cast<int>(bar.m_flags & CBar::kMaskBarLine);
    if (code == 0) {
        m_state.lastBarLine = m_options.extensions ? "] " : "|";
    } else if (code == 1) {
        m_state.lastBarLine = m_options.extensions ? "[] " : "|";
    } else if (code <= 8) {
        m_state.lastBarLine = kLines[code];
    }
    m_state.out += m_state.lastBarLine;
}

void AbcBarWriter::WriteJumpMarks(uint32_t flags) {
    std::string& out = m_state.out;
    if (flags & kAlCodaSign) out += "!alcoda!";
    if (flags & kFine) out += "!fine!";
    if (flags & kDalSegno) out += "!D.S." + ((flags & kDaCapo) ? std::string() : JumpSuffix(flags)) + "!";
    if (flags & kDaCapo) out += "!D.C." + JumpSuffix(flags) + "!";
}

void AbcBarWriter::CloseAllBrackets(bool blank) {
    if (blank) m_state.out += ' ';
    m_state.out += Repeated(']', m_state.openBrackets);
    m_state.openBrackets = 0;
}

// ---------------------------------------------------------------- notes

void AbcBarWriter::WriteNote(size_t index) {
    const CNote& note = *m_notes[index];
    const bool blankBefore = m_state.spaceJustWritten;
    m_state.spaceJustWritten = false;
    WriteMarksBeforeGraceGroup(index);
    if (index != m_marksWrittenAhead) WriteMarks(note);
    if (!note.m_userText.empty()) m_state.out += "\"" + AbcWriter::PlainText(note.m_userText) + "\"";
    if (note.IsNonNote()) {
        m_state.out += 'y';
        return;
    }
    WriteGroupChanges(note);
    if (note.IsGraceNote()) {
        WriteGracenote(note);
    } else {
        if (note.IsRest() && blankBefore && m_beat < m_ticksPerBeat && !m_state.out.empty() &&
            m_state.out.back() == ' ') {
            m_state.out.pop_back();
        }
        WriteMainNote(index);
    }
    if (note.IsTied()) m_state.out += '-';
    EndGroupIfDue(index);
    if (m_state.closeAfterNote && !note.IsGraceNote()) {
        m_state.closeAfterNote = false;
        m_state.endingBracketOpen = false;
        CloseAllBrackets(true);
    }
}

// The ending or part mark of a note with gracenotes goes before the
// gracenote group: a bracket inside the braces is no ABC any reader takes.
void AbcBarWriter::WriteMarksBeforeGraceGroup(size_t index) {
    if (!m_options.extensions || m_state.graceGroup || !m_notes[index]->IsGraceNote()) return;
    size_t main = index + 1;
    while (main < m_notes.size() && m_notes[main]->IsGraceNote()) ++main;
    if (main == m_notes.size() || m_notes[main]->m_markWord == 0) return;
    WriteMarks(*m_notes[main]);
    m_marksWrittenAhead = main;
}

// Ending and part brackets are the program's own: without the extensions a
// note's marks are left out and only its annotation is written.
void AbcBarWriter::WriteMarks(const CNote& note) {
    const uint32_t mark = m_options.extensions ? note.m_markWord : 0;
    if (mark == 0) {
        if (!note.m_text.empty()) m_state.out += "\"" + AbcWriter::PlainText(note.m_text) + "\"";
        return;
    }
    if (note.HasAbbreviation()) {
        if (HighHalf(mark) & kOpenStart) {
            m_state.partBracketOpen = false;
            ++m_state.openBrackets;
        }
        return;
    }
    if (LowHalf(mark)) WriteMarkHalf(note, LowHalf(mark), true);
    if (HighHalf(mark)) WriteMarkHalf(note, HighHalf(mark), false);
}

void AbcBarWriter::WriteMarkHalf(const CNote& note, uint32_t half, bool low) {
    if (m_state.endingBracketOpen && !(half & kOpenStart)) {
        CloseAllBrackets(m_group != 0);
        m_state.endingBracketOpen = false;
        m_group = 0;
    }
    if (low) {
        WriteLowHalfBrackets(note, half);
    } else if (!(half & kOpenStart)) {
        if (!m_state.partBracketOpen) {
            m_state.out += '[';
            ++m_state.openBrackets;
            m_group = 0;
        }
        if (!(half & kOpenEnd)) m_state.closeAfterNote = true;
        m_state.endingBracketOpen = true;
        ++m_state.openBrackets;
    }
    WriteMarkText(note, half);
}

// A new part mark closes the part bracket before it: the closing "]" goes
// in front of the bar line just written.
void AbcBarWriter::WriteLowHalfBrackets(const CNote& note, uint32_t half) {
    std::string& out = m_state.out;
    if (!m_state.partBracketOpen) {
        if (!(half & (kOpenStart | kOpenEnd))) ++m_state.openBrackets;
        m_state.partBracketOpen = true;
    } else if (half & kOpenStart) {
        if (!note.IsInvisible()) {
            m_state.partBracketOpen = false;
            ++m_state.openBrackets;
        }
    } else {
        const std::string& barLine = m_state.lastBarLine;
        const bool rewrite = !barLine.empty() && out.size() >= barLine.size() &&
                             out.compare(out.size() - barLine.size(), barLine.size(), barLine) == 0;
        if (rewrite) out.erase(out.size() - barLine.size());
        if (m_state.openAtPreviousBarEnd == 0) out += ' ';
        out += ']';
        if (rewrite) out += barLine;
        m_state.openBrackets = std::max(m_state.openBrackets - 1, 0);
        m_group = 0;
    }
    m_state.lastBarLine.clear();
}

void AbcBarWriter::WriteMarkText(const CNote& note, uint32_t half) {
    const std::string mark = AbcNotation::FormatEndingMark(half);
    const std::string annotation = AbcWriter::PlainText(note.m_text);
    std::string& out = m_state.out;
    if (half & kOpenStart) {
        out += mark.empty() ? std::string("[") : mark;
        out += annotation.empty() ? std::string("^ ") : "\"" + annotation + "\"^ ";
    } else {
        out += mark;
        out += annotation.empty() ? std::string(" ") : ";\"" + annotation + "\" ";
    }
}

void AbcBarWriter::WriteGroupChanges(const CNote& note) {
    std::string& out = m_state.out;
    if (!note.IsGraceNote() && m_state.graceGroup) {
        out += '}';
        m_state.graceGroup = false;
    }
    if (m_options.extensions) {
        if (!note.IsInvisible() && m_state.invisibleGroup) {
            out += ']';
            m_state.invisibleGroup = false;
        } else if (note.IsInvisible() && !m_state.invisibleGroup) {
            out += "[I:";
            m_state.invisibleGroup = true;
        }
    }
    if (note.IsGraceNote() && !m_state.graceGroup) {
        out += '{';
        m_state.graceGroup = true;
    }
    if (note.HasFermata()) out += "!fermata!";
    // An abbreviation without a name writes nothing (never an empty "!!").
    const std::string name = AbcNotation::AbbreviationName(note.GetAbbreviation());
    if (!name.empty()) out += "!" + name + "!";
}

void AbcBarWriter::WriteGracenote(const CNote& note) {
    m_state.out += LetterOf(note);
    if (note.m_shape >= 1 && note.m_shape <= 9) {
        m_state.out += static_cast<char>('0' + note.m_shape);
    } else if ((note.m_flags & CNote::kFlagManualPlayLength) && m_options.extensions) {
        m_state.out += "[I:" + text::FormatInt(note.m_playLength) + "]";
    }
}

void AbcBarWriter::WriteMainNote(size_t index) {
    const CNote& note = *m_notes[index];
    if (note.m_flags & CNote::kFlagTuplet) m_state.out += note.FormatTupletText();
    m_state.out += LetterOf(note);
    if ((note.m_flags & CNote::kFlagManualPlayLength) && m_options.extensions) {
        m_state.out += "[I:" + text::FormatInt(note.m_playLength) + "]";
    }
    if (m_state.skipNextLength) {
        m_state.skipNextLength = false;
    } else {
        m_state.out += LengthText(index);
    }
    if (m_options.extensions) CloseBracketsAfterOpenMark(note);
    if (!note.IsInvisible()) AdvanceBeat(note);
}

// The length suffix, or a broken-rhythm sign when the note and the next
// make a dotted pair under the unit length.
std::string AbcBarWriter::LengthText(size_t index) {
    const CNote& note = *m_notes[index];
    const int u = m_state.unit;
    const int length = note.m_duration;
    std::string text = (length == 3 && (note.m_flags & CNote::kFlagDoubleDotted)) ? AbcNotation::FormatLength(7, 2 * u)
                                                                                   : AbcNotation::FormatLength(length, u);
    if (note.IsInvisible() || !note.IsJoinedByBeam()) return text;
    const CNote* next = nullptr;
    for (size_t k = index + 1; k < m_notes.size() && !next; ++k) {
        if (m_notes[k]->m_duration != 1) next = m_notes[k];
    }
    if (!next) return text;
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

void AbcBarWriter::CloseBracketsAfterOpenMark(const CNote& note) {
    const uint32_t mark = note.m_markWord;
    const uint32_t low = LowHalf(mark);
    if (!note.IsInvisible() && ((low | HighHalf(mark)) & kOpenStart)) {
        if ((low & kOpenStart) && m_state.endingBracketOpen) {
            m_state.endingBracketOpen = false;
            ++m_state.openBrackets;
        }
        if (mark != 0xC00 && (low & kOpenStart) && m_state.partBracketOpen) {
            m_state.partBracketOpen = false;
            m_state.openBrackets = std::max(m_state.openBrackets, 1);
        }
        m_state.openBrackets = std::min(m_state.openBrackets, 2);
        CloseAllBrackets(true);
    }
    if (note.HasAbbreviation() && mark != 0 && !(HighHalf(mark) & (kOpenStart | kOpenEnd)) &&
        m_state.endingBracketOpen) {
        m_state.endingBracketOpen = false;
        CloseAllBrackets(m_group != 0);
    }
}

void AbcBarWriter::AdvanceBeat(const CNote& note) {
    int p = 0, q = 0, r = 0;
    if ((note.m_flags & CNote::kFlagTuplet) && note.GetTuplet(p, q, r) >= 0 && p > 0 && r > 0) {
        m_tupletLeft = r;
        m_tupletRatio = static_cast<double>(q) / p;
        m_tupletSum = 0.0;
    }
    if (m_tupletLeft > 0) {
        m_tupletSum += note.m_duration * m_tupletRatio;
        if (--m_tupletLeft == 0) m_beat += static_cast<int>(m_tupletSum);
    } else {
        m_beat += note.m_duration;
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
    if (follows && !m_state.invisibleGroup && !note.IsGraceNote()) {
        const bool blank = note.m_duration > 14 || (!note.IsJoinedByBeam() && !note.IsRest()) ||
                           note.m_layoutPoints[2].x != 0 || m_beat >= m_ticksPerBeat;
        if (blank) {
            m_state.out += ' ';
            m_group = -1;
            m_state.spaceJustWritten = true;
        }
    }
    m_beat %= m_ticksPerBeat;
}

}  // namespace vantra
