// vantra3-make-drum-fixture OUT.vt3: writes the side-drum fixture score of
// the drawing tests: a title staff and a drum staff in 2/4 with flams,
// drags, rolls, accents, a tuplet, a tempo mark and bar numbers. The score is built through the model
// and saved by the document, as the program saves it.

#include <iostream>
#include <memory>

#include "settings/ConfigSettingsTable.h"
#include "settings/TableSettingsReader.h"
#include "score/archive/ScoreClasses.h"
#include "score/document/CVantraDoc.h"
#include "score/document/DocumentDefaults.h"
#include "score/model/CBar.h"
#include "score/model/CNote.h"
#include "score/model/CStaff.h"
#include "score/model/StaffBuildContext.h"

namespace {

using namespace vantra;

constexpr uint8_t kLeft = 5;
constexpr uint8_t kRight = 7;
constexpr uint32_t kJoinedGrace = 0x8;

CNote& AddNote(CBar& bar, uint8_t pitch, uint16_t duration, uint32_t flags = 0) {
    auto note = std::make_unique<CNote>(pitch, duration, &bar);
    note->SetAccentBits(0);  // a new note is a strong stroke; the fixture marks its accents itself
    note->m_flags |= flags;
    CNote* raw = note.get();
    bar.AddNote(std::move(note));
    return *raw;
}

// A flam: one gracenote of the other hand before the stroke.
void Flam(CBar& bar, uint8_t hand, uint16_t duration) {
    CNote& grace = AddNote(bar, hand == kLeft ? kRight : kLeft, CNote::kGraceDuration);
    grace.SetFlam();
    AddNote(bar, hand, duration);
}

// A drag: two joined gracenotes of the other hand before the stroke.
void Drag(CBar& bar, uint8_t hand, uint16_t duration) {
    const uint8_t other = hand == kLeft ? kRight : kLeft;
    for (int i = 0; i < 2; ++i) {
        CNote& grace = AddNote(bar, other, CNote::kGraceDuration, kJoinedGrace);
        grace.m_shape = 4;
    }
    AddNote(bar, hand, duration);
}

void FillBars(CStaff& staff) {
    int index = 0;
    for (auto pos = staff.m_bars.GetHeadPosition(); pos; ++index) {
        CBar& bar = *staff.m_bars.GetNext(pos);
        bar.SetTimeSignature(2, 4);
        switch (index % 4) {
        case 0:
            Flam(bar, kRight, 8);
            AddNote(bar, kLeft, 8);
            AddNote(bar, kRight, 8).SetAccentBits(1);
            AddNote(bar, kLeft, 8);
            break;
        case 1:
            AddNote(bar, kRight, 16, CNote::kFlagDrumRoll | CNote::kFlagTied);
            Drag(bar, kLeft, 8);
            AddNote(bar, kRight, 8).SetAccentBits(2);
            break;
        case 2: {
            CNote& first = AddNote(bar, kRight, 4);
            first.SetTuplet(3, 2, 3, 0);
            AddNote(bar, kLeft, 4);
            AddNote(bar, kRight, 4);
            Flam(bar, kLeft, 8);
            AddNote(bar, kRight, 4, CNote::kFlagDrumRoll);
            AddNote(bar, kLeft, 4);
            break;
        }
        default:
            Drag(bar, kRight, 8);
            AddNote(bar, kLeft, 8, CNote::kFlagDrumRoll);
            Flam(bar, kRight, 16);
            break;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: vantra3-make-drum-fixture OUT.vt3\n";
        return 2;
    }
    RegisterScoreClasses();
    const ConfigSettingsTable settings;
    const TableSettingsReader reader(settings);
    const DocumentDefaults defaults = DocumentDefaults::FromSettings(reader, CStaff::kKindDrum);
    DocumentServices services;
    services.defaults = &defaults;
    CVantraDoc doc(services);
    doc.OnNewDocument();
    doc.m_defaultFormat.kind = CStaff::kKindDrum;
    doc.m_defaultFormat.beats = 2;
    doc.m_defaultFormat.beatUnit = 4;
    doc.m_defaultFormat.barsPerStaff = 4;
    StaffBuildContext context = doc.MakeStaffBuildContext();
    auto title = std::make_unique<CStaff>(CStaff::kFlagTitle, context, 0);
    title->m_titleText = "Drum Fixture";
    title->m_categoryText = "2/4 March - Side Drum";
    title->m_composerText = "Fixture";
    const int top = title->m_rect.bottom;
    doc.AddStaff(std::move(title));
    int y = top;
    for (int line = 0; line < 2; ++line) {
        auto staff = std::make_unique<CStaff>(context, y, 0);
        staff->SetStaffType(CStaff::kKindDrum);
        staff->m_options |= CStaff::kOptionPrintBarNumbers;
        if (line == 0) {
            staff->m_titleText = "&[Tempo]";
            staff->m_tempo = 80;
            staff->m_beatUnit = 4;
        }
        FillBars(*staff);
        y = staff->m_rect.bottom;
        doc.AddStaff(std::move(staff));
    }
    doc.SetSaveType(SaveType::Current);
    if (!doc.OnSaveDocument(argv[1])) {
        std::cerr << "vantra3-make-drum-fixture: " << doc.LastError() << "\n";
        return 1;
    }
    std::cout << "wrote " << argv[1] << "\n";
    return 0;
}
