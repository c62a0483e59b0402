#include "formats/musicxml/tests/MusicXmlTestScores.h"

#include "formats/musicxml/tests/MusicXmlTestSupport.h"
#include "score/document/HeadingText.h"
#include "score/model/CNote.h"
#include "score/model/TextHelpers.h"

namespace vantra::musicxmltest {

namespace {

constexpr uint32_t kDot = CNote::kFlagDotted;
constexpr uint32_t kTie = CNote::kFlagTied;
constexpr uint32_t kTuplet = CNote::kFlagTuplet;

NoteSpec N(int pitch, int length, uint32_t flags = 0) {
    NoteSpec n;
    n.pitch = pitch;
    n.length = length;
    n.flags = flags;
    return n;
}
NoteSpec Grace(int pitch) { return N(pitch, 1); }

BarSpec Bar(std::vector<NoteSpec> notes, int type = 2) {
    BarSpec b;
    b.notes = std::move(notes);
    b.barType = type;
    return b;
}

std::unique_ptr<CVantraDoc> Empty() { return NewDocument(); }

std::unique_ptr<CVantraDoc> TitlesOnly() {
    auto doc = NewDocument();
    const std::string sep(HeadingText::kSeparator);
    doc->m_headerText = "Left" + sep + sep + "Right";
    doc->m_footerText = "Foot one<br>Foot two" + sep + "Centre" + sep;
    AddTitleStaff(*doc, "The Barren Rocks", "March", "Trad.");
    return doc;
}

std::unique_ptr<CVantraDoc> SimpleTune() {
    auto doc = NewDocument();
    doc->m_headerText = "Header text";
    AddTitleStaff(*doc, "Scotland the Brave", "MARCH", "Trad.");
    StaffSpec s;
    NoteSpec sharpC = N(7, 8);
    sharpC.accidental = CNote::kAccidentalSharp;
    NoteSpec flatB = N(6, 8);
    flatB.accidental = CNote::kAccidentalFlat;
    NoteSpec natural = N(10, 16);
    natural.accidental = CNote::kAccidentalNatural;
    s.bars = {Bar({N(4, 24, kDot), N(5, 8)}), Bar({Grace(12), N(8, 16), Grace(11), Grace(10), N(9, 16)}),
              Bar({sharpC, flatB, natural}), Bar({N(21, 32)}, 3)};
    AddMusicStaff(*doc, s);
    return doc;
}

std::unique_ptr<CVantraDoc> DrumScore() {
    auto doc = NewDocument();
    StaffSpec s;
    s.kind = 1;
    s.key = 0;
    NoteSpec flam = Grace(7);
    flam.shape = CNote::kShapeFlam;
    NoteSpec roll = N(6, 8, CNote::kFlagDrumRoll);
    NoteSpec accent = N(5, 8, 1u << CNote::kShiftAccent);
    NoteSpec strong = N(7, 8, 2u << CNote::kShiftAccent);
    s.bars = {Bar({}), Bar({flam, N(5, 8), roll, accent, strong})};
    AddMusicStaff(*doc, s);
    return doc;
}

std::unique_ptr<CVantraDoc> PartGroup() {
    auto doc = NewDocument();
    StaffSpec single;
    single.bars = {Bar({N(4, 32)}), Bar({N(5, 32)})};
    AddMusicStaff(*doc, single);
    for (int part = 0; part < 3; ++part) {
        StaffSpec s;
        s.partIndex = part;
        s.kind = part == 2 ? 1 : 0;
        s.bars = {Bar({N(part == 2 ? 6 : 8, 32)}), Bar({N(part == 2 ? 6 : 9, 32)}, 3)};
        AddMusicStaff(*doc, s);
    }
    return doc;
}

std::unique_ptr<CVantraDoc> MidBarEnding() {
    auto doc = NewDocument();
    StaffSpec s;
    NoteSpec second = N(6, 16);
    second.markWord = 0x0802;
    s.bars = {Bar({N(4, 16), N(5, 16)}), Bar({N(8, 16), second}), Bar({N(9, 32)}, 3)};
    AddMusicStaff(*doc, s);
    return doc;
}

std::unique_ptr<CVantraDoc> TimeAndKeyChanges() {
    auto doc = NewDocument();
    StaffSpec s;
    s.showKey = true;
    BarSpec three = Bar({N(4, 16), N(5, 16), N(6, 16)});
    three.beats = 3;
    three.unit = 4;
    BarSpec six = Bar({N(4, 24, kDot), N(6, 24, kDot)});
    six.beats = 6;
    six.unit = 8;
    six.key = 1;
    s.bars = {Bar({N(4, 16), N(5, 16)}), three, six, Bar({N(21, 48, kDot)}, 3)};
    s.bars.back().beats = 6;
    s.bars.back().unit = 8;
    s.bars.back().key = 1;
    AddMusicStaff(*doc, s);
    return doc;
}

// A slow air in 6/8 counting that shows no time signature.
std::unique_ptr<CVantraDoc> NoTimeSignature() {
    auto doc = NewDocument();
    StaffSpec s;
    s.beats = 6;
    s.unit = 8;
    s.bars = {Bar({N(4, 24, kDot), N(6, 24, kDot)}), Bar({N(21, 48, kDot)}, 3)};
    CStaff* staff = AddMusicStaff(*doc, s);
    staff->m_timeSigKind = kTimeSigNone;
    for (const auto& bar : staff->m_bars) bar->m_timeSigKind = kTimeSigNone;
    return doc;
}

}  // namespace

std::unique_ptr<CVantraDoc> TuneWithRepeatsAndEndings() {
    auto doc = NewDocument();
    AddTitleStaff(*doc, "Repeats", "", "");
    StaffSpec s;
    NoteSpec first = N(8, 16);
    first.markWord = 0x0801;
    NoteSpec second = N(9, 32);
    second.markWord = 0x0802;
    NoteSpec both = N(10, 32);
    both.markWord = 0x0803;
    BarSpec opening = Bar({}, 7);
    s.bars = {opening, Bar({N(4, 16), N(5, 16)}), Bar({first, N(7, 16)}, 6), Bar({second}, 8),
              Bar({N(11, 16), N(12, 16)}, 6), Bar({both}, 7), Bar({N(4, 32)}, 6)};
    AddMusicStaff(*doc, s);
    StaffSpec next;
    next.bars = {Bar({N(6, 32)}, 2), Bar({N(7, 32)}, 3)};
    AddMusicStaff(*doc, next);
    return doc;
}

std::unique_ptr<CVantraDoc> TuneWithEndingsOverSeveralBars() {
    auto doc = NewDocument();
    StaffSpec line;
    NoteSpec first = N(8, 16);
    first.markWord = 0x1 | CNote::kMarkOpenEnd;
    NoteSpec second = N(9, 32);
    second.markWord = 0x2 | CNote::kMarkOpenEnd;
    line.bars = {Bar({N(4, 16), N(5, 16)}), Bar({first, N(7, 16)}), Bar({N(6, 32)}), Bar({N(5, 32)}, 6),
                 Bar({second}), Bar({N(4, 32)}, 3)};
    AddMusicStaff(*doc, line);
    StaffSpec next;
    next.bars = {Bar({first}), Bar({N(6, 32)}), Bar({N(7, 32)})};
    AddMusicStaff(*doc, next);
    return doc;
}

// A first ending closed by its end repeat, and the second ending after it
// on the next line closed by an end repeat of its own, as bagpipe files
// write a part whose second ending opens the next line.
std::unique_ptr<CVantraDoc> SecondEndingClosedByARepeat() {
    auto doc = NewDocument();
    NoteSpec first = N(8, 32);
    first.markWord = 0x1;
    NoteSpec second = N(9, 32);
    second.markWord = 0x2 | CNote::kMarkOpenEnd;
    StaffSpec line;
    line.bars = {Bar({N(4, 32)}, 7), Bar({N(5, 32)}), Bar({first}, 6)};
    AddMusicStaff(*doc, line);
    StaffSpec next;
    next.bars = {Bar({second}), Bar({N(6, 32)}, 6)};
    AddMusicStaff(*doc, next);
    return doc;
}

// A bar holding the end of a strain and both its endings, the end repeat
// after the second, as bagpipe files write it: the first ending's note led
// by a gracenote, the note that closes it, and the second ending's note.
std::unique_ptr<CVantraDoc> EndingsInsideOneBar() {
    auto doc = NewDocument();
    NoteSpec first = N(6, 8);
    first.markWord = (0x1 | CNote::kMarkOpenEnd) << 16;
    NoteSpec close = N(7, 8);
    close.markWord = CNote::kMarkOpenStart << 16;
    NoteSpec second = N(8, 16);
    second.markWord = (0x2 | CNote::kMarkOpenEnd) << 16;
    StaffSpec s;
    s.bars = {Bar({N(4, 16), N(5, 16)}, 7), Bar({N(4, 16), Grace(12), first, close, second}, 6),
              Bar({N(9, 32)}, 3)};
    AddMusicStaff(*doc, s);
    return doc;
}

// A first and a second ending each marked inside its own bar (the marks'
// high half, as bagpipe files give endings closed in their bar), each
// opening with its bar and running to its end, the first's mark on the
// gracenote that leads its note; the end repeat after the second.
std::unique_ptr<CVantraDoc> EndingsFillingTheirOwnBars() {
    auto doc = NewDocument();
    NoteSpec lead = Grace(12);
    lead.markWord = (0x1 | CNote::kMarkOpenEnd) << 16;
    NoteSpec second = N(8, 32);
    second.markWord = (0x2 | CNote::kMarkOpenEnd) << 16;
    StaffSpec s;
    s.bars = {Bar({N(4, 32)}, 7), Bar({lead, N(6, 16), N(7, 16)}), Bar({second}, 6), Bar({N(9, 32)}, 3)};
    AddMusicStaff(*doc, s);
    return doc;
}

// A second part with an end repeat and no start repeat after a part that
// ends with its own repeat; a first ending running on to the end of its
// line, and the second ending on the next line closed by the end repeat.
std::unique_ptr<CVantraDoc> PartRepeatedWithoutStartRepeat() {
    auto doc = NewDocument();
    StaffSpec one;
    one.bars = {Bar({}, 7), Bar({N(4, 32)}), Bar({N(5, 32)}, 6)};
    AddMusicStaff(*doc, one);
    NoteSpec first = N(7, 32);
    first.markWord = 0x1 | CNote::kMarkOpenEnd;
    NoteSpec second = N(8, 32);
    second.markWord = 0x2 | CNote::kMarkOpenEnd;
    StaffSpec two;
    two.bars = {Bar({N(6, 32)}), Bar({first})};
    AddMusicStaff(*doc, two);
    StaffSpec three;
    three.bars = {Bar({second}, 6), Bar({N(9, 32)}, 3)};
    AddMusicStaff(*doc, three);
    return doc;
}

// A first ending opening on the last note of a line's last bar and going
// on over the next line, whose first note carries the ending's
// continuation mark, to the end repeat; the second ending on the line after.
std::unique_ptr<CVantraDoc> EndingRunningOnOverALineEnd() {
    auto doc = NewDocument();
    NoteSpec first = N(7, 16);
    first.markWord = 0x1 | CNote::kMarkOpenEnd;
    NoteSpec goesOn = N(8, 32);
    goesOn.markWord = CNote::kMarkOpenStart | CNote::kMarkOpenEnd;
    NoteSpec second = N(9, 32);
    second.markWord = 0x2 | CNote::kMarkOpenEnd;
    StaffSpec one;
    one.bars = {Bar({}, 7), Bar({N(4, 32)}), Bar({N(5, 16), first})};
    AddMusicStaff(*doc, one);
    StaffSpec two;
    two.bars = {Bar({goesOn}), Bar({N(6, 32)}, 6)};
    AddMusicStaff(*doc, two);
    StaffSpec three;
    three.bars = {Bar({second}), Bar({N(4, 32)}, 3)};
    AddMusicStaff(*doc, three);
    return doc;
}

// A part ending with a final bar line, then an empty bar with an end
// repeat, as some bagpipe files close a tune: the repeat repeats nothing.
std::unique_ptr<CVantraDoc> EmptyBarAfterThePartsEnd() {
    auto doc = NewDocument();
    StaffSpec s;
    s.bars = {Bar({N(4, 32)}, 7), Bar({N(5, 32)}, 6), Bar({N(6, 32)}, 3), Bar({}, 6)};
    AddMusicStaff(*doc, s);
    return doc;
}

std::unique_ptr<CVantraDoc> TuneWithTupletsAndTies() {
    auto doc = NewDocument();
    StaffSpec s;
    NoteSpec t1 = N(4, 8, kTuplet);
    t1.tupletWord = static_cast<uint16_t>(3 * 256 + 2 * 16 + 3);
    NoteSpec q1 = N(8, 4, kTuplet);
    q1.tupletWord = static_cast<uint16_t>(5 * 256 + 4 * 16 + 5);
    s.bars = {Bar({t1, N(5, 8), Grace(12), N(6, 8), N(7, 16)}),
              Bar({N(8, 16, kTie), N(8, 16, kTie)}),
              Bar({N(8, 16), N(9, 16, kTie)}),
              Bar({N(10, 16), q1, N(9, 4), N(8, 4), N(7, 4), N(6, 4)})};
    AddMusicStaff(*doc, s);
    return doc;
}

const std::vector<TestScore>& TestScores() {
    static const std::vector<TestScore> scores = {
        {"Empty", Empty},
        {"TitlesOnly", TitlesOnly},
        {"SimpleTune", SimpleTune},
        {"DrumScore", DrumScore},
        {"PartGroup", PartGroup},
        {"MidBarEnding", MidBarEnding},
        {"TimeAndKeyChanges", TimeAndKeyChanges},
        {"RepeatsAndEndings", TuneWithRepeatsAndEndings},
        {"TupletsAndTies", TuneWithTupletsAndTies},
        {"SecondEndingClosedByARepeat", SecondEndingClosedByARepeat},
        {"EndingsInsideOneBar", EndingsInsideOneBar},
        {"EndingsFillingTheirOwnBars", EndingsFillingTheirOwnBars},
        {"PartRepeatedWithoutStartRepeat", PartRepeatedWithoutStartRepeat},
        {"EndingRunningOnOverALineEnd", EndingRunningOnOverALineEnd},
        {"EmptyBarAfterThePartsEnd", EmptyBarAfterThePartsEnd},
        {"NoTimeSignature", NoTimeSignature},
    };
    return scores;
}

}  // namespace vantra::musicxmltest
