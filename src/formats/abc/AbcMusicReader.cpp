#include "formats/abc/AbcMusicReader.h"

#include <algorithm>
#include <string_view>

#include "formats/abc/AbcNotation.h"
#include "platform/Text.h"

namespace vantra {
namespace {

constexpr uint32_t kDot = 0x1;
constexpr uint32_t kTuplet = 0x2;
constexpr uint32_t kTie = 0x4;
constexpr uint32_t kManualPlayLength = 0x10;
constexpr uint32_t kFermata = 0x400;
constexpr uint32_t kDoubleDot = 0x800;
constexpr uint32_t kBeamFirst = 0x1000;
constexpr uint32_t kBeamInner = 0x2000;
constexpr uint32_t kBeamMask = 0x3000;
constexpr uint32_t kSharp = 0x4000;
constexpr uint32_t kAbbreviationMask = 0x7F000000;
// The note flags a gracenote or symbol takes; the rest wait for the next note.
constexpr uint32_t kGracenoteFlags = 0xFC10;
constexpr uint32_t kInUse = 0x800;
constexpr uint32_t kOpenStart = 0x400;
constexpr uint16_t kFlagsKeptByStaff = 0xC9C2;
constexpr uint16_t kFlagHeadsGroup = 0x20;
constexpr uint16_t kFlagContinuesGroup = 0x10;
constexpr uint16_t kFlagFirstOfTune = 0x8;
// Hand-set beam groups are read from files of settings version 2011 on.
constexpr int kBeamGroupVersion = 2010;
constexpr int kNewVersion = 2013;

struct JumpDecoration {
    std::string_view prefix;
    uint32_t bits;
    bool ownBar;  // written before the bar's notes, so it belongs to a pending bar
};

constexpr JumpDecoration kJumps[] = {
    {"!alcod", 0x20000, false},  {"!fine!", 0x40000, false},  {"!coda!", 0x80000, true},
    {"!D.S.!", 0x100000, false}, {"!D.C.!", 0x200000, false}, {"!D.S.f", 0x500000, false},
    {"!D.C.f", 0x600000, false}, {"!D.S.c", 0x900000, false}, {"!D.C.c", 0xA00000, false},
};

constexpr long long kMaxLength = 0xFFFF;  // in 64ths
long long ClampLength(long long length) {
    return std::clamp(length, 0LL, kMaxLength);
}

}  // namespace

void AbcMusicReader::ReadLine(const std::vector<AbcToken>& tokens, bool lineHasText) {
    if (!m_state.assembler.HasStaff() && lineHasText) StartStaff(true);
    for (const AbcToken& token : tokens) Read(token);
}

void AbcMusicReader::Finish() {
    if (m_state.assembler.HasStaff()) EndStaff();
}

void AbcMusicReader::Read(const AbcToken& token) {
    using K = AbcToken::Kind;
    switch (token.kind) {
        case K::Blank: Blank(); break;
        case K::StaffEnd: EndStaff(); break;
        case K::Continuation: break;
        case K::Decoration: Decoration(token); break;
        case K::Text: Text(token); break;
        case K::Tuplet: Tuplet(token); break;
        case K::Tie: Tie(); break;
        case K::GraceOpen: m_state.graceMode = true; break;
        case K::GraceClose: m_state.graceMode = false; break;
        case K::Note: MakeNote(token); break;
        case K::BarLine: BarLine(token); break;
        case K::PlayLength: PlayLength(token); break;
        case K::InlineOpen: m_state.inlineMode = true; break;
        case K::EndingOpen: EndingOpen(token); break;
        case K::Close: Close(token); break;
        case K::Mark:
            m_state.explicitMark = token.mark;
            m_state.explicitMarks = true;
            break;
        case K::GraceShape: m_state.graceShape = token.value; break;
    }
}

// ---------------------------------------------------------------- staffs and bars

void AbcMusicReader::StartStaff(bool atLineStart) {
    AbcReaderState& s = m_state;
    uint32_t firstBarFlags = s.newBarFlags;
    s.staffExtras = AbcStaffExtras();
    s.staffExtras.settings = s.settings;
    if (!atLineStart) {
        s.staffExtras.settings.key.reset();
        s.staffExtras.settings.keyWord.reset();
    }
    // A drum staff shows its time signature only as the first staff of a tune.
    if (atLineStart && s.settings.kind == 1) {
        firstBarFlags = (s.staffFlags & kFlagFirstOfTune) ? (firstBarFlags | 0x8000u) : (firstBarFlags & ~0x8000u);
    }
    s.assembler.BeginMusicStaff(s.staffFlags, s.time, s.tempo, firstBarFlags, s.line);
    s.newBarFlags = 0x3002;
    s.barPending = false;
    s.lastNote = {};
    s.noteBefore = {};
    s.endingStack.clear();
    s.beams = AbcBeamGroup();
    if (s.endingOpen && s.settingsVersion < kNewVersion) s.markWord = 0xC00;
    if (atLineStart) LinkPartGroup();
}

// A staff of a group of parts heads it ("V:1") or joins the group of the
// staff before it.
void AbcMusicReader::LinkPartGroup() {
    AbcReaderState& s = m_state;
    if (s.staffFlags & kFlagHeadsGroup) {
        s.staffExtras.partGroupHead = -2;  // itself, once it has an index
    } else if ((s.staffFlags & kFlagContinuesGroup) && s.previousStaff >= 0) {
        const size_t previous = static_cast<size_t>(s.previousStaff);
        s.result.score.staffs[previous]->flagsWord |= kFlagHeadsGroup;
        const int head = s.result.extras[previous].partGroupHead;
        s.staffExtras.partGroupHead = head >= 0 ? head : s.previousStaff;
    }
}

void AbcMusicReader::EndStaff() {
    AbcReaderState& s = m_state;
    if (!s.assembler.HasStaff()) return;
    if (s.barPending) MarkGroupIfNeeded();
    s.assembler.Staff()->flagsWord = s.staffFlags;
    s.staffFlags &= kFlagsKeptByStaff;
    const int index = s.StoreMusicStaff();
    if (s.result.extras.back().partGroupHead == -2) s.result.extras.back().partGroupHead = index;
    s.previousStaff = index;
    s.barPending = false;
    s.newBarFlags |= 0x4000;
}

void AbcMusicReader::Blank() {
    EndBeamGroup();
    if (m_state.barPending && m_state.assembler.HasStaff()) NewBar(false);
}

// A bar line ends the beam group; the new bar takes the new-bar flags and
// the metre last given (an "M:" line within a staff changes it from there).
void AbcMusicReader::NewBar(bool atNote) {
    MarkGroupIfNeeded();
    m_state.beams = AbcBeamGroup();
    m_state.assembler.AppendBar(m_state.newBarFlags, m_state.time);
    m_state.barPending = false;
    if (atNote) m_state.newBarFlags &= ~0x8000u;
}

void AbcMusicReader::BarLine(const AbcToken& token) {
    ImportedBar* bar = m_state.assembler.CurrentBar();
    if (!bar) return;
    if (token.value >= 0) bar->SetBarType(token.value);
    m_state.barPending = true;
    bool pop = false;
    switch (token.value) {
        case 6: pop = m_state.endingOpen && token.atLineEnd; break;
        case 3: pop = m_state.endingOpen; break;
        case 4: pop = m_state.endingOpen || token.atLineEnd; break;
        case 7: pop = true; break;
        default: break;
    }
    if (pop) PopEnding();
    if (pop || token.value == 8 || token.value == 7 || token.value == 5) m_state.endingOpen = false;
}

void AbcMusicReader::PopEnding() {
    if (!m_state.endingStack.empty()) m_state.endingStack.pop_back();
}

void AbcMusicReader::Close(const AbcToken& token) {
    if (m_state.inlineMode) {
        m_state.inlineMode = false;
    } else if (token.blankAfter) {
        if (ImportedBar* bar = m_state.assembler.CurrentBar()) {
            bar->SetBarType(0);
            m_state.barPending = true;
        }
    } else if (token.blankBefore) {
        for (int i = 0; i < token.value; ++i) CloseEnding(token);
    }
}

// ---------------------------------------------------------------- decorations, texts, tuplets

void AbcMusicReader::Decoration(const AbcToken& token) {
    const std::string_view text = token.text;
    if (text.substr(0, 9) == "!fermata!") {
        m_state.noteFlags |= kFermata;
        return;
    }
    if (text.substr(0, 7) == "!segno!") {
        SetBarFlags(0x10000, true);
        return;
    }
    for (const JumpDecoration& jump : kJumps) {
        if (text.substr(0, 6) == jump.prefix) {
            SetBarFlags(jump.bits, jump.ownBar);
            return;
        }
    }
    const int abbreviation = AbcNotation::AbbreviationOfDecoration(text.substr(1));
    m_state.noteFlags |= static_cast<uint32_t>(abbreviation) << 24;
}

// Segno and coda stand before the notes of their bar; the other jump marks
// follow the bar line of the bar they end.
void AbcMusicReader::SetBarFlags(uint32_t bits, bool ownBar) {
    if (!m_state.assembler.HasStaff()) return;
    if (ownBar && m_state.barPending) NewBar(true);
    m_state.assembler.CurrentBar()->flags |= bits;
}

void AbcMusicReader::Text(const AbcToken& token) {
    const std::string& text = token.text;
    if (token.annotation) {
        m_state.annotation = text;
    } else if (!text.empty() && std::string_view("^_<>@").find(text[0]) != std::string_view::npos) {
        if (text == "@ ") {
            AbcToken symbol = token;
            symbol.kind = AbcToken::Kind::Note;
            symbol.letter = 'y';
            symbol.pitch = AbcNotation::kPitchSymbol;
            symbol.suffixes.clear();
            MakeNote(symbol);
        } else {
            m_state.annotation = text;
        }
    } else {
        m_state.chordText = text;
    }
}

// A tuplet's numbers are kept to 15, the largest a note stores; one of
// fewer than 2 notes is no tuplet.
void AbcMusicReader::Tuplet(const AbcToken& token) {
    if (token.p < 2) {
        m_state.Notice(token.column,
                       "The tuplet " + text::QuotedExcerpt(token.text) + " is of fewer than 2 notes",
                       "ignored");
        return;
    }
    if (token.p > 15 || token.q > 15 || token.r > 15) {
        m_state.Notice(token.column, "The tuplet " + text::QuotedExcerpt(token.text) + " counts more than 15",
                       "kept its numbers to 15");
    }
    const int p = std::min(token.p, 15);
    int q = std::min(token.q, 15);
    if (q == 0) {
        if (p == 3 || p == 6) q = 2;
        if (p == 2 || p == 4 || p == 8) q = 3;
        if (p == 5 || p == 7 || p == 9) q = m_state.time.unit == 8 ? 3 : 2;
        // ABC gives the longer ones no default: the score's own, as a note
        // set to one takes it (never 0, which would make the notes last nothing).
        if (p > 9) q = 3;
    }
    const int r = token.r != 0 ? std::min(token.r, 15) : p;
    m_state.tupletWord = static_cast<uint16_t>(r | q << 4 | p << 8 | 0x1000);
    m_state.noteFlags ^= kTuplet;
}

void AbcMusicReader::Tie() {
    if (ImportedNote* last = m_state.Resolve(m_state.lastNote)) last->flags ^= kTie;
}

void AbcMusicReader::PlayLength(const AbcToken& token) {
    if (ImportedNote* last = m_state.Resolve(m_state.lastNote)) {
        last->playLength = token.value;
        last->flags |= kManualPlayLength;
    }
}

void AbcMusicReader::EndingOpen(const AbcToken& token) {
    if (m_state.explicitMarks) return;
    const AbcEndingOpening& ending = token.ending;
    if (ending.resetsVersion) m_state.settingsVersion = 0;
    m_state.markWord = ending.word;
    m_state.secondGroupOpening = ending.secondGroup;
    m_state.endingOpen = !ending.closesAtOnce;
    if (ending.hasAnnotation) m_state.annotation = ending.annotation;
    if (ImportedNote* last = m_state.Resolve(m_state.lastNote); last && last->markWord == kOpenStart) {
        last->markWord = 0;
    }
}

// ---------------------------------------------------------------- notes

void AbcMusicReader::MakeNote(const AbcToken& token) {
    if (!m_state.assembler.HasStaff()) StartStaff(false);
    if (m_state.barPending) NewBar(true);
    long long length = StartLength(token);
    // The chanter's C and F are sharp unless the note says otherwise.
    if (token.accidental > 0 && token.pitch <= 20) {
        m_state.noteFlags |= static_cast<uint32_t>(token.accidental) << 14;
    } else if (token.pitch == 7 || token.pitch == 10) {
        m_state.noteFlags |= kSharp;
    }
    int playLength = 0;
    const bool given = ApplySuffixes(token, length, playLength);
    ImportedNote note;
    note.pitch = token.pitch;
    note.length = static_cast<int>(length);
    note.sourceLine = m_state.line;
    FinishNote(note, playLength, given);
}

int AbcMusicReader::StartLength(const AbcToken& token) {
    if (m_state.graceMode || token.letter == 'y') return 1;
    // Music before any "L:" or "M:" counts in eighths, ABC's own default.
    const int unit = m_state.unitLength > 0 ? m_state.unitLength : 8;
    const int length = m_state.nextLength > 0 ? m_state.nextLength : unit;
    m_state.nextLength = unit;
    m_state.noteFlags |= m_state.carriedFlags;
    m_state.carriedFlags = 0;
    return length;
}

bool AbcMusicReader::ApplySuffixes(const AbcToken& token, long long& length, int& playLength) {
    bool given = false;
    bool toldTooLong = false;
    const int unit = m_state.unitLength > 0 ? m_state.unitLength : 8;
    for (const AbcLengthSuffix& suffix : token.suffixes) {
        switch (suffix.kind) {
            case AbcLengthSuffix::Kind::Divide:
                if (suffix.value == 0) {
                    m_state.Notice(token.column, "A length divided by 0", "ignored");
                    break;
                }
                length /= suffix.value;
                break;
            case AbcLengthSuffix::Kind::Multiply:
                if (m_state.graceMode) {
                    m_state.graceShape = suffix.value;
                    break;
                }
                length *= suffix.value;
                if (length > kMaxLength && !toldTooLong) {
                    m_state.Notice(
                        token.column, "A note longer than the longest a score keeps",
                        "kept " + std::to_string(kMaxLength / std::max(unit, 1)) + " unit lengths");
                    toldTooLong = true;
                }
                if (suffix.value % 3 == 0) m_state.noteFlags |= kDot;
                if (suffix.value % 7 == 0) m_state.noteFlags |= kDoubleDot;
                break;
            case AbcLengthSuffix::Kind::Broken:
                if (suffix.broken == ">") {
                    length = length * 3 / 2;
                    m_state.noteFlags ^= kDot;
                    m_state.nextLength = unit / 2;
                } else if (suffix.broken == ">>") {
                    length = length * 7 / 4;
                    m_state.noteFlags ^= kDoubleDot;
                    m_state.nextLength = unit / 4;
                } else if (suffix.broken == "<") {
                    length /= 2;
                    m_state.carriedFlags = kDot;
                    m_state.nextLength = unit * 3 / 2;
                } else {
                    length /= 4;
                    m_state.carriedFlags = kDoubleDot;
                    m_state.nextLength = unit * 7 / 4;
                }
                break;
            case AbcLengthSuffix::Kind::PlayLength:
                playLength = suffix.value;
                given = true;
                m_state.noteFlags |= kManualPlayLength;
                break;
        }
        length = ClampLength(length);
    }
    return given;
}

void AbcMusicReader::FinishNote(ImportedNote& note, int playLength, bool playLengthGiven) {
    AbcReaderState& s = m_state;
    // Every note but a gracenote (of length 1) is a main note, one without
    // a length (shorter than a 64th) too.
    const bool mainNote = note.length != 1;
    const bool abbreviated = mainNote && (s.noteFlags & kAbbreviationMask) != 0;
    bool push = false;
    if (abbreviated && !s.inlineMode && s.heldMarkWord != 0) {
        // The word held back inside an inline field goes to this note.
        note.markWord = s.heldMarkWord;
        s.heldMarkWord = 0;
        s.markWord = 0;
        s.secondGroupOpening = false;
        push = true;
    } else if (mainNote) {
        note.markWord = TakeMarkWord(push);
    }
    // A mark written before a gracenote group belongs to the note the
    // gracenotes lead to: it waits for that note.
    if (!mainNote) {
        const int shape = std::clamp(s.graceShape, 0, 255);
        note.shape = shape;
        note.playLength = playLengthGiven ? playLength : s.options.gracenoteLengths[static_cast<size_t>(shape < 10 ? shape : 0)];
        note.flags = s.noteFlags & kGracenoteFlags;
        s.noteFlags &= ~kGracenoteFlags;
    } else {
        if (playLengthGiven) note.playLength = playLength;
        note.flags = s.noteFlags;
        note.tupletWord = s.tupletWord;
        s.noteFlags = 0;
        s.tupletWord = 0;
    }
    if (s.inlineMode) note.SetInvisible();
    note.annotation = s.annotation;
    AppendNote(std::move(note), push);
}

// The mark word the next note takes, shifted into the high half for a
// second group; push tells whether the note opens an ending. Inside an
// inline field the word waits for the next note with an abbreviation.
uint32_t AbcMusicReader::TakeMarkWord(bool& push) {
    AbcReaderState& s = m_state;
    uint32_t word = s.markWord;
    s.markWord = 0;
    const bool secondGroup = s.secondGroupOpening;
    s.secondGroupOpening = false;
    if (s.explicitMark) {
        word = *s.explicitMark;
        s.explicitMark.reset();
        return word;
    }
    if (s.inlineMode) {
        if (word != 0) s.heldMarkWord = word;
        return 0;
    }
    if (secondGroup) {
        word <<= 16;
        push = true;
    } else if (word & ~0xC00u) {
        if (word < 0x10000 && !s.endingStack.empty()) word <<= 16;
        push = true;
    }
    return word;
}

void AbcMusicReader::AppendNote(ImportedNote note, bool push) {
    AbcReaderState& s = m_state;
    const bool main = note.length != 1;
    if (main) CountForBeams(note);
    const NoteRef ref = s.assembler.AppendNote(std::move(note));
    if (!ref) return;
    if (!s.chordText.empty()) s.result.chordTexts[s.Resolve(ref)->id] = s.chordText;
    s.noteBefore = s.lastNote;
    s.lastNote = ref;
    if (push) s.endingStack.push_back(ref);
    s.graceShape = 0;
    s.annotation.clear();
    s.chordText.clear();
    if (main && !s.beams.first) s.beams.first = ref;
}

// ---------------------------------------------------------------- beam groups

int AbcMusicReader::TicksPerBeat() {
    const ImportedBar* bar = m_state.assembler.CurrentBar();
    return bar ? bar->time.TicksPerBeat() : m_state.time.TicksPerBeat();
}

void AbcMusicReader::CountForBeams(const ImportedNote& note) {
    AbcBeamGroup& g = m_state.beams;
    if (!m_state.inlineMode) MarkRememberedGroup(note);
    // A group past a beat needs setting by hand, and so does one that has
    // just filled a beat with short notes and goes on with another: the
    // layout ends a group when its count reaches a beat.
    const int perBeat = TicksPerBeat();
    const bool beatFilled = g.ticks == perBeat && g.lastLength < 16 && note.length < 16;
    if (g.notes > 0 && (g.ticks > perBeat || beatFilled)) g.needsManualGroup = true;
    if (note.flags & kTuplet) {
        const int p = (note.tupletWord >> 8) & 0xF;
        const int q = (note.tupletWord >> 4) & 0xF;
        const int r = note.tupletWord & 0xF;
        g.notes += r;
        g.tupletLeft = r;
        g.tupletRatio = p > 0 ? static_cast<double>(q) / p : 1.0;
        g.tupletShare = 0.0;
    }
    if (g.tupletLeft > 0) {
        g.tupletShare += note.length * g.tupletRatio;
        if (--g.tupletLeft == 0) g.ticks += static_cast<int>(g.tupletShare);
    } else {
        g.notes += 1;
        g.ticks += note.length;
    }
    g.lastLength = note.length;
    ++g.written;
}

void AbcMusicReader::MarkRememberedGroup(const ImportedNote& note) {
    AbcBeamGroup& g = m_state.beams;
    if (!g.rememberedFirst) return;
    if (note.length < 16 && m_state.settingsVersion > kBeamGroupVersion) {
        MarkBeamGroup(g.rememberedFirst, g.rememberedNotes);
        g.ticks = 0;
        g.handSet = true;
    }
    g.rememberedFirst = {};
    g.rememberedNotes = 0;
}

void AbcMusicReader::EndBeamGroup() {
    AbcBeamGroup& g = m_state.beams;
    const int perBeat = TicksPerBeat();
    // A blank inside a tuplet ends a group the layout would run on with:
    // it counts a tuplet's beats at the tuplet's last note.
    const bool insideTuplet = g.tupletLeft > 0 && g.written > 0;
    if (g.needsManualGroup || (g.handSet && g.written > 0) || insideTuplet) {
        MarkGroupIfNeeded(insideTuplet, false);
        g.ticks = 0;
    } else {
        if (g.lastLength < 16 && g.ticks > 0 && g.ticks < perBeat) {
            g.rememberedFirst = g.first;
            g.rememberedNotes = g.notes;
        }
        if (perBeat > 0) g.ticks %= perBeat;
    }
    g.needsManualGroup = false;
    g.notes = 0;
    g.written = 0;
    g.first = {};
    g.tupletLeft = 0;
}

// A group after one set by hand starts as an inner note: the layout's beat
// count, which it would otherwise start from, cannot end it at once. A
// note of its own needs marking only when a later group could join it.
void AbcMusicReader::MarkGroupIfNeeded(bool insideTuplet, bool atBarEnd) {
    AbcBeamGroup& g = m_state.beams;
    if (m_state.settingsVersion > kBeamGroupVersion) {
        if (g.needsManualGroup) {
            MarkBeamGroup(g.first, g.notes, g.handSet ? kBeamInner : kBeamFirst);
            g.handSet = true;
        } else if ((g.handSet || insideTuplet) && (g.written > 1 || (!atBarEnd && g.lastLength < 16))) {
            MarkBeamGroup(g.first, g.written, g.handSet ? kBeamInner : kBeamFirst);
            g.handSet = true;
        }
    }
    g.needsManualGroup = false;
}

// Makes count notes other than gracenotes from first on one hand-set beam
// group, whose first note takes headFlag.
void AbcMusicReader::MarkBeamGroup(const NoteRef& first, int count, uint32_t headFlag) {
    ImportedNote* head = m_state.Resolve(first);
    if (!head || count <= 0 || (count == 1 && head->markWord != 0)) return;
    ImportedBar* bar = m_state.assembler.BarOf(first);
    auto it = bar->notes.begin() + static_cast<std::ptrdiff_t>(head - bar->notes.data());
    ImportedNote* last = head;
    for (int counted = 0; it != bar->notes.end() && counted < count; ++it) {
        it->flags &= ~kBeamMask;
        if (it->length != 1) {
            ++counted;
            it->flags |= kBeamInner;
            last = &*it;
        }
    }
    head->flags = (head->flags & ~kBeamMask) | headFlag;
    last->flags |= kBeamMask;
}

// ---------------------------------------------------------------- endings

bool AbcMusicReader::InCurrentBar(const NoteRef& ref, int barsBack) {
    const ImportedStaff* staff = m_state.assembler.Staff();
    return staff && ref.staff == staff && ref.bar + static_cast<size_t>(barsBack) + 1 == staff->bars.size();
}

// A "]" after a blank closes the ending opened last. A closing "]" with no
// ending open is ignored.
void AbcMusicReader::CloseEnding(const AbcToken& token) {
    AbcReaderState& s = m_state;
    if (s.endingStack.empty()) return;
    NoteRef opening = s.endingStack.back();
    s.endingStack.pop_back();
    NoteRef companion;
    const ImportedNote* popped = s.Resolve(opening);
    if (popped && popped->Abbreviation() != 0) {
        companion = opening;
        if (!s.endingStack.empty()) {
            opening = s.endingStack.back();
            s.endingStack.pop_back();
        }
    }
    if (const ImportedNote* note = s.Resolve(opening)) {
        if (note->markWord & 0xFFFF) {
            CloseFirstGroup(token, opening, companion);
        } else if (note->markWord != 0) {
            CloseSecondGroup(token, opening, companion);
        }
    }
    s.endingOpen = false;
}

void AbcMusicReader::CloseFirstGroup(const AbcToken& token, const NoteRef& opening, const NoteRef& companion) {
    ImportedNote* note = m_state.Resolve(opening);
    const char f = token.following;
    const bool openStart = (note->markWord & kOpenStart) != 0;
    const bool inUse = (note->markWord & kInUse) != 0;
    const bool lineOpen = (f == '|' || f == ':' || f == '[') && InCurrentBar(opening, 0) && openStart != inUse;
    if (lineOpen || (f == '[' && InCurrentBar(opening, 1))) {
        note->markWord &= ~kInUse;
        if (ImportedNote* other = m_state.Resolve(companion)) other->markWord &= ~kInUse;
    } else if (!token.endingOpensSoon) {
        MarkEndingEnd(1);
    }
}

void AbcMusicReader::CloseSecondGroup(const AbcToken& token, const NoteRef& opening, const NoteRef& companion) {
    const char f = token.following;
    if (f == '|' || f == ':') return;
    if (opening == m_state.lastNote) {
        m_state.Resolve(opening)->markWord &= ~(kInUse << 16);
        return;
    }
    if (token.endingOpensSoon) return;
    if (companion && companion == m_state.lastNote) {
        m_state.Resolve(companion)->markWord &= ~(kInUse << 16);
    } else {
        MarkEndingEnd(2);
    }
}

// The last note (and the note before it when the last carries an
// abbreviation) ends the ending of the group.
void AbcMusicReader::MarkEndingEnd(int group) {
    const uint32_t bit = group == 1 ? kOpenStart : kOpenStart << 16;
    ImportedNote* last = m_state.Resolve(m_state.lastNote);
    if (!last) return;
    last->markWord |= bit;
    if (last->Abbreviation() != 0) {
        if (ImportedNote* before = m_state.Resolve(m_state.noteBefore)) before->markWord |= bit;
    }
}

}  // namespace vantra
