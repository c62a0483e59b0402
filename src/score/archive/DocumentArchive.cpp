// The native archive of a score document: the document record and the
// staff list. Member functions of CVantraDoc kept beside the other records.

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "platform/Archive.h"
#include "platform/Text.h"
#include "score/archive/FontRecordArchive.h"
#include "score/archive/ScoreArchiveContext.h"
#include "score/document/CVantraDoc.h"
#include "score/document/CheckedMath.h"
#include "score/document/HeadingText.h"
#include "score/document/ScaleWord.h"
#include "score/archive/StoredLimits.h"

namespace vantra {

namespace {

// More than a record of each class takes without its texts.
constexpr std::size_t kMostStaffRecordBytes = 16384;
constexpr std::size_t kMostBarRecordBytes = 192;
constexpr std::size_t kMostNoteRecordBytes = 128;

uint16_t VersionForLevel(int level) {
    switch (level) {
        case 2: return CVantraDoc::kVersionLevel2;
        case 3: return CVantraDoc::kVersionLevel3;
        default: return CVantraDoc::kVersionLevel1;
    }
}

// Old files kept the centre and right alignment of a heading in its font.
void ReadHeading(Archive& ar, uint16_t version, std::string& text, FontSpec& font) {
    text = ar.ReadString();
    font = FontRecordArchive::Read(ar);
    if (font.alignment > 2 || font.alignment < 0) font.alignment = 0;
    if (version < 3001) text = HeadingText::PrefixForOldAlignment(text, font.alignment);
}

void WriteHeading(Archive& ar, const std::string& text, FontSpec font) {
    ar.WriteString(HeadingText::SubstitutePageFields(text, ar.Context().writeLevel));
    font.alignment = 0;
    FontRecordArchive::Write(ar, font);
}

// Level 3 keeps title and pipe staffs only.
bool KeptAtLevel(const CStaff& staff, int level) { return level != 3 || staff.IsTitleStaff() || staff.IsPipeStaff(); }

// The kept staffs of every part group that loses a staff at this level:
// their group bits are written cleared, so the group cannot chain on to the
// wrong head when the file is read.
std::unordered_set<const CStaff*> GroupsBrokenByDroppedStaffs(const CStaffList& staffs, int level) {
    std::unordered_set<const CStaff*> cleared;
    std::vector<const CStaff*> run;
    bool runLostAStaff = false;
    auto closeRun = [&]() {
        if (runLostAStaff) {
            for (const CStaff* s : run) {
                if (KeptAtLevel(*s, level)) cleared.insert(s);
            }
        }
        run.clear();
        runLostAStaff = false;
    };
    const CStaff* previous = nullptr;
    for (const auto& s : staffs) {
        bool linked = previous && (previous->m_flags & CStaff::kFlagContinuedByNext) &&
                      (s->m_flags & CStaff::kFlagContinuesGroup);
        if (!linked) closeRun();
        run.push_back(s.get());
        runLostAStaff = runLostAStaff || !KeptAtLevel(*s, level);
        previous = s.get();
    }
    closeRun();
    return cleared;
}

// The minimum space above a staff's lines, unscaled, for a file that does
// not store it. Files before version 3000 kept at least 10.5 mm above every
// staff. Files of 3000 to 3008 drew a staff as a staff made now with the
// configured space is drawn (0 by default: no space kept above its lines),
// so the program's own saves in that version reopen as they were drawn.
float OldFileMinSpaceAbove(uint16_t version, float configured) {
    return version < 3000 ? std::max(105.0f, configured) : configured;
}

}  // namespace

std::string CVantraDoc::SaveNativeBytes(SaveType type) const {
    bool textKept = true;
    return SaveNativeBytes(type, textKept);
}

std::string CVantraDoc::SaveNativeBytes(SaveType type, bool& textKept) const {
    const int level = IsNativeSaveType(type) ? static_cast<int>(type) : 1;
    Archive ar = Archive::ForStoring({VersionForLevel(level), level});
    // Room for the records of every staff, bar and note at their largest
    // without texts: a long score is written without its buffer doubling
    // and copying itself, which would hold two or three times its bytes.
    size_t room = std::size_t{1} << 16;
    for (const auto& staff : m_staffs) {
        room += kMostStaffRecordBytes;
        for (const auto& bar : staff->m_bars) room += kMostBarRecordBytes + bar->m_notes.GetCount() * kMostNoteRecordBytes;
    }
    ar.ReserveBytes(room);
    WriteRecord(ar);
    textKept = !ar.LostText();
    return ar.TakeBytes();
}

PackedBytes CVantraDoc::SaveNativePacked(SaveType type, bool& textKept) const {
    const int level = IsNativeSaveType(type) ? static_cast<int>(type) : 1;
    Archive ar = Archive::ForStoringPacked({VersionForLevel(level), level});
    WriteRecord(ar);
    textKept = !ar.LostText();
    return ar.TakePacked();
}

void CVantraDoc::LoadNativePacked(const PackedBytes& bytes) {
    Archive ar = Archive::ForLoadingPacked(bytes);
    ReadRecord(ar);
}

std::string CVantraDoc::SaveNativeHeadBytes() const {
    Archive ar = Archive::ForStoring({VersionForLevel(1), 1});
    ar.WriteWord(VersionForLevel(1));
    WritePageFields(ar);
    WriteDefaultFormat(ar);
    WriteHeadings(ar);
    ar.WriteCount(static_cast<uint32_t>(m_staffs.GetCount()));
    return ar.TakeBytes();
}

std::string CVantraDoc::SaveNativeStaffBytes(const CStaff& staff) const {
    Archive ar = Archive::ForStoring({VersionForLevel(1), 1});
    ScoreArchiveContext context;
    context.origin = StoredOrigin();
    ScoreArchiveContext::Scope scope(context);
    ar.WriteObject(&staff);
    return ar.TakeBytes();
}

std::string CVantraDoc::LoadNativeBytes(std::string bytes) {
    Archive ar = Archive::ForLoading(std::move(bytes));
    ReadRecord(ar);
    return ar.TakeBytes();
}

void CVantraDoc::Serialize(Archive& ar) {
    if (ar.IsStoring()) {
        int level = IsNativeSaveType(m_saveType) ? static_cast<int>(m_saveType) : 1;
        ar.Context().writeLevel = level;
        ar.Context().fileVersion = VersionForLevel(level);
        WriteRecord(ar);
    } else {
        ReadRecord(ar);
    }
}

// ---------------------------------------------------------------- writing

void CVantraDoc::WriteRecord(Archive& ar) const {
    ar.WriteWord(VersionForLevel(ar.Context().writeLevel));
    WritePageFields(ar);
    WriteDefaultFormat(ar);
    WriteHeadings(ar);
    WriteStaffList(ar);
}

void CVantraDoc::WritePageFields(Archive& ar) const {
    const PageSettings& p = m_pageSettings;
    ar.WriteWord(p.paperCode);
    ar.WriteWord(p.orientation);
    ar.WriteDword(p.pageSetupFlags);
    if (ar.Context().writeLevel == 1) ar.WriteDword(m_formatFlags);
    for (int m : {p.margins.top, p.margins.bottom, p.margins.left, p.margins.right}) ar.WriteInt32(m);
    ar.WriteInt32(p.paperSize.cy);
    ar.WriteInt32(p.paperSize.cx);
    const Rect& r = m_printRectOrigin;
    int32_t dx = CheckedMath::WrapNegate(r.left), dy = CheckedMath::WrapNegate(r.top);
    for (int32_t v : {0, CheckedMath::WrapAdd(r.bottom, dy), 0, CheckedMath::WrapAdd(r.right, dx)}) ar.WriteInt32(v);
}

void CVantraDoc::WriteDefaultFormat(Archive& ar) const {
    const DefaultStaffFormat& f = m_defaultFormat;
    int level = ar.Context().writeLevel;
    ar.WriteByte(f.beats);
    ar.WriteByte(f.beatUnit);
    ar.WriteWord(f.timeSigKind);
    ar.WriteWord(f.tempo);
    ar.WriteInt32(f.optionWords[0]);
    ar.WriteWord(f.formatWord);
    ar.WriteFloat(f.lineSpace);
    if (level == 1) ar.WriteFloat(f.minSpaceAbove);
    ar.WriteByte(f.instrument);
    ar.WriteInt32(f.gracing);
    ar.WriteInt32(f.pointing);
    ar.WriteInt32(f.beating);
    if (level <= 2) {
        ar.WriteByte(f.kind);
        ar.WriteByte(f.key);
    }
}

// The zoom is written as kept when it is usable, else as the saved word.
void CVantraDoc::WriteHeadings(Archive& ar) const {
    uint16_t scaleWord = m_scaleWord;
    float scaleY = m_scaleY;
    if (scaleWord < ScaleWord::kMinimumUsable || scaleY == 0.0f) {
        scaleWord = m_savedScaleWord;
        scaleY = static_cast<float>(scaleWord & ScaleWord::kPercentMask) / 100.0f;
    }
    ar.WriteWord(scaleWord);
    ar.WriteFloat(scaleY);
    WriteHeading(ar, m_headerText, m_headerFont);
    WriteHeading(ar, m_footerText, m_footerFont);
    if (ar.Context().writeLevel == 1) ar.WriteString(HeadingText::SubstitutePageFields(m_notationsText, 1));
}

Point CVantraDoc::StoredOrigin() const {
    const CStaff* first = m_staffs.GetHead();
    if (first == nullptr) return {};
    return {CheckedMath::WrapNegate(first->m_rect.left), CheckedMath::WrapNegate(first->m_rect.top)};
}

void CVantraDoc::WriteStaffList(Archive& ar) const {
    int level = ar.Context().writeLevel;
    ScoreArchiveContext context;
    context.origin = StoredOrigin();
    std::unordered_set<const CStaff*> cleared;
    if (level == 3) {
        cleared = GroupsBrokenByDroppedStaffs(m_staffs, level);
        context.groupBitsCleared = &cleared;
    }
    ScoreArchiveContext::Scope scope(context);
    std::vector<const CStaff*> written;
    for (const auto& s : m_staffs) {
        if (KeptAtLevel(*s, level)) written.push_back(s.get());
    }
    ar.WriteObjectList(written);
}

// ---------------------------------------------------------------- reading

void CVantraDoc::ReadRecord(Archive& ar) {
    uint16_t version = ar.ReadWord();
    if (version < kOldestVersion || version > kNewestVersion) {
        throw ArchiveError(ArchiveError::Cause::BadIndex,
                           "file version " + text::FormatInt(version) + " is not one this program reads (" +
                               text::FormatInt(kOldestVersion) + " to " + text::FormatInt(kNewestVersion) + ")");
    }
    ar.Context().fileVersion = version;
    if (version < 3004) {
        m_legacyLayout = true;
        m_saveType = SaveType::Legacy;
        ar.Context().writeLevel = 3;
    }
    ReadPageFields(ar);
    ReadDefaultFormat(ar);
    ReadHeadings(ar);
    UpdatePrinterDevMode(true);
    ReadStaffList(ar);
    FinishReadStaffs(version);
    UpdateHeaderFooterFields();
    // The bars' natural widths were measured at the zoom the file was saved
    // at: a view at another zoom measures them again before it spreads the
    // bars, or a narrower view would keep the wider widths and push its bars
    // past the staff's end.
    m_barsMeasuredAt = m_scaleY;
}

void CVantraDoc::ReadPageFields(Archive& ar) {
    uint16_t v = ar.Context().fileVersion;
    PageSettings& p = m_pageSettings;
    p.paperCode = ar.ReadWord();
    p.orientation = ar.ReadWord();
    p.pageSetupFlags = ar.ReadDword();
    if (v >= 3010) m_formatFlags = ar.ReadDword();
    p.margins.top = ar.ReadInt32Within(-StoredLimits::kPaper, StoredLimits::kPaper);
    p.margins.bottom = ar.ReadInt32Within(-StoredLimits::kPaper, StoredLimits::kPaper);
    p.margins.left = ar.ReadInt32Within(-StoredLimits::kPaper, StoredLimits::kPaper);
    p.margins.right = ar.ReadInt32Within(-StoredLimits::kPaper, StoredLimits::kPaper);
    p.paperSize.cy = ar.ReadInt32Within(0, StoredLimits::kPaper);
    p.paperSize.cx = ar.ReadInt32Within(0, StoredLimits::kPaper);
    m_printRectOrigin.top = ar.ReadInt32Within(-StoredLimits::kPaper, StoredLimits::kPaper);
    m_printRectOrigin.bottom = ar.ReadInt32Within(-StoredLimits::kPaper, StoredLimits::kPaper);
    m_printRectOrigin.left = ar.ReadInt32Within(-StoredLimits::kPaper, StoredLimits::kPaper);
    m_printRectOrigin.right = ar.ReadInt32Within(-StoredLimits::kPaper, StoredLimits::kPaper);
    m_pageRect = p.PageRect();
    m_printRect = p.PrintRect();
}

void CVantraDoc::ReadDefaultFormat(Archive& ar) {
    uint16_t v = ar.Context().fileVersion;
    DefaultStaffFormat& f = m_defaultFormat;
    f.beats = ar.ReadByte();
    f.beatUnit = ar.ReadByte();
    f.timeSigKind = ar.ReadWord();
    f.tempo = ar.ReadWord();
    f.optionWords[0] = ar.ReadInt32();
    f.formatWord = ar.ReadWord();
    f.lineSpace = ar.ReadFloatWithin(0.0f, StoredLimits::kStaffSpace, 0.0f);
    if (v >= 3009) f.minSpaceAbove = ar.ReadFloatWithin(0.0f, StoredLimits::kStaffSpace, 0.0f);
    f.instrument = ar.ReadByte();
    f.gracing = ar.ReadInt32();
    f.pointing = ar.ReadInt32();
    f.beating = ar.ReadInt32();
    if (v >= 3001) {
        f.kind = ar.ReadByte();
        f.key = ar.ReadByte();
    }
}

void CVantraDoc::ReadHeadings(Archive& ar) {
    uint16_t v = ar.Context().fileVersion;
    m_scaleWord = ar.ReadWord();
    m_scaleY = ar.ReadFloatWithin(StoredLimits::kMinScale, StoredLimits::kMaxScale, 0.0f);
    if (m_scaleWord < ScaleWord::kMinimumUsable || m_scaleY < StoredLimits::kMinScale) {
        m_scaleWord = ScaleWord::kDefault;
        m_scaleY = 1.0f;
    }
    m_scaleX = m_scaleY;
    m_savedScaleWord = m_scaleWord;
    ReadHeading(ar, v, m_headerText, m_headerFont);
    ReadHeading(ar, v, m_footerText, m_footerFont);
    if (v >= 3011) m_notationsText = ar.ReadString();
}

void CVantraDoc::ReadStaffList(Archive& ar) {
    const DocumentDefaults& d = Defaults();
    ScoreArchiveContext context;
    context.defaultInstrument = static_cast<uint8_t>(d.defaultSampleIndex + 1);
    context.staffFonts = {d.fonts.annotation, d.fonts.chord, d.fonts.staff};
    ScoreArchiveContext::Scope scope(context);
    m_staffs.RemoveAll();
    for (std::unique_ptr<CStaff>& staff : ar.ReadObjectList<CStaff>()) m_staffs.AddTail(std::move(staff));
}

// Part groups are linked again from the group bits; files that store no
// minimum space above get the one of their time; every staff takes the
// document's staff fonts. A file of the current version was written with
// every staff holding the document's fonts (an imported score's music size,
// fonts chosen for this score): the document takes them back from its
// first music staff, so that the score reopens as it was saved. Older
// files take the application's fonts.
void CVantraDoc::FinishReadStaffs(uint16_t version) {
    if (version >= kNewestVersion) {
        for (const auto& staff : m_staffs) {
            if (staff->IsTitleStaff()) continue;
            // Annotation and chord fonts are stored without their alignment.
            for (int i = 0; i < 3; ++i) {
                const int32_t alignment = m_staffFonts[i].alignment;
                m_staffFonts[i] = staff->m_fonts[i];
                if (i != CStaff::kFontStaff) m_staffFonts[i].alignment = alignment;
            }
            break;
        }
    }
    const float minSpace = OldFileMinSpaceAbove(version, Defaults().minSpaceAbove) * m_scaleY;
    CStaff* previous = nullptr;
    for (auto& owned : m_staffs) {
        CStaff* staff = owned.get();
        uint16_t group = staff->m_flags & CStaff::kMaskPartGroup;
        if (group == CStaff::kFlagContinuedByNext) {
            staff->SetPartGroupHead(staff);
        } else if ((group & CStaff::kFlagContinuesGroup) && previous) {
            previous->m_flags |= CStaff::kFlagContinuedByNext;
            if (!previous->GetPartGroupHead()) previous->SetPartGroupHead(previous);
            staff->SetPartGroupHead(previous->GetPartGroupHead());
        }
        if (version < 3009) staff->m_minSpaceAbove = minSpace;
        for (int i = 0; i < 3; ++i) staff->m_fonts[i] = m_staffFonts[i];
        previous = staff;
    }
    if (version < 3010) TakeRestatedTimesFromMarks();
}

// Files before 3010 store no staff options, so a line that shows its time
// signature again though the metre stays (option 0x4000, a source's line
// restating its metre or a duplicated first line) keeps only the first-line
// mark it was drawn with. Where the file marks an auto-formatted line the
// rules would not mark (it opens no tune, follows no marked group staff,
// changes no time), the line showed its time signature by that option: it
// gets the option back and draws as it did. The staffs' flags stay as read.
void CVantraDoc::TakeRestatedTimesFromMarks() {
    std::vector<uint16_t> stored;
    for (const auto& staff : m_staffs) stored.push_back(staff->m_flags);
    TuneOpening opening;
    const CStaff* previous = nullptr;
    size_t index = 0;
    for (const auto& owned : m_staffs) {
        CStaff& staff = *owned;
        opening.MarkFirstLine(staff, previous);
        previous = &staff;
        const bool markedInFile = (stored[index++] & CStaff::kFlagFirstTimeSignature) != 0;
        if (staff.IsTitleStaff() || !staff.IsAutoFormat() || !markedInFile || staff.ShowsFirstTimeSignature()) continue;
        staff.m_options |= CStaff::kOptionRestatesTime;
        staff.m_flags |= CStaff::kFlagFirstTimeSignature;
    }
    index = 0;
    for (const auto& staff : m_staffs) staff->m_flags = stored[index++];
}

}  // namespace vantra
