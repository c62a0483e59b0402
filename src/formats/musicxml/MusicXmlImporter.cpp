#include "formats/musicxml/MusicXmlImporter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <numeric>
#include <stdexcept>

#include "formats/musicxml/CMusicXML.h"
#include "formats/musicxml/MusicXmlSource.h"
#include "formats/musicxml/MusicXmlValues.h"
#include "platform/Format.h"
#include "platform/Text.h"
#include "score/document/CVantraDoc.h"
#include "score/model/StaffBuildContext.h"
#include "score/model/TextHelpers.h"

namespace vantra {

namespace {

constexpr const char* kCategories =
    "MARCH;STRATHSPEY;REEL;JIG;HORNPIPE;SLOW AIR;WALTZ;SONG;POLKA;SLOW MARCH;RETREAT;HYMN;EXERCISE;CAROL;AIR;LAMENT";
constexpr uint32_t kEndingPending = 0x800;
constexpr int kMaxDivisions = 1 << 24;
constexpr int kMinPageSide = 100;     // 1 cm
constexpr int kMaxPageSide = 100000;  // 10 m
constexpr double kMaxWidth = 1.0e6;   // tenths

bool Is(pugi::xml_node node, const char* name) { return std::strcmp(node.name(), name) == 0; }

std::string ErrorText(const MusicXmlImportOptions& options, std::string_view reason) {
    std::string text = SafeFormat(MusicXmlImporter::kErrorProcessing, {options.path}, "s").value_or("Error processing xml file");
    if (!reason.empty()) text += "\n" + std::string(reason);
    return text;
}

}  // namespace

ImportResult MusicXmlImporter::Read(CVantraDoc& doc, std::string_view bytes, const MusicXmlImportOptions& options) {
    return ReadText(doc, std::string(bytes), options);
}

ImportResult MusicXmlImporter::ReadText(CVantraDoc& doc, std::string&& bytes,
                                        const MusicXmlImportOptions& options) {
    MusicXmlTextSource source(bytes);
    return ReadSource(doc, source, options, &bytes);
}

// The first reading in fragments builds nothing: it finds whether the text
// can be read so, and what each part's opening says of its kind (which a
// part played with the first takes before its first measure is read).
class MusicXmlImporter::FragmentLook : public CMusicXML::FragmentVisitor {
public:
    void Head(pugi::xml_node) override {}
    void PartStart(pugi::xml_node) override { m_kinds.emplace_back(); }
    void PartChild(pugi::xml_node child) override {
        if (Is(child, "measure")) m_kinds.back().Look(child);
    }
    void PartEnd() override {}
    std::vector<std::optional<bool>> Kinds() const {
        std::vector<std::optional<bool>> kinds;
        for (const PartKindLook& look : m_kinds) kinds.push_back(look.drum);
        return kinds;
    }

private:
    std::vector<PartKindLook> m_kinds;
};

// The second builds the score from the fragments as the whole reading does
// from the tree.
class MusicXmlImporter::FragmentReader : public CMusicXML::FragmentVisitor {
public:
    FragmentReader(MusicXmlImporter& importer, std::vector<std::optional<bool>> kinds)
        : m_importer(importer), m_kinds(std::move(kinds)) {}
    void Head(pugi::xml_node root) override {
        m_root = root;
        m_importer.ReadHead(root);
    }
    void PartStart(pugi::xml_node part) override {
        const size_t index = static_cast<size_t>(m_importer.m_s.partIndex);
        m_importer.BeginPart(m_root, part, index < m_kinds.size() ? m_kinds[index] : std::nullopt);
    }
    void PartChild(pugi::xml_node child) override {
        if (Is(child, "measure")) m_importer.ReadMeasure(child);
    }
    void PartEnd() override { m_importer.EndPartRead(); }

private:
    MusicXmlImporter& m_importer;
    std::vector<std::optional<bool>> m_kinds;
    pugi::xml_node m_root;
};

ImportResult MusicXmlImporter::ReadSource(CVantraDoc& doc, MusicXmlSource& source,
                                          const MusicXmlImportOptions& options, std::string* wholeText) {
    CMusicXML xml;
    std::string error;
    if (!options.wholeTree) {
        FragmentLook look;
        switch (xml.ReadFragments(source, look, true, error)) {
            case CMusicXML::FragmentReading::kFailed: return ImportResult::Failure(error);
            case CMusicXML::FragmentReading::kRead: return ReadInFragments(doc, xml, source, look.Kinds(), options);
            case CMusicXML::FragmentReading::kNeedsWhole: break;
        }
    }
    std::string text;
    if (wholeText != nullptr) {
        text = std::move(*wholeText);
    } else if (!source.ReadAll(text, error)) {
        return ImportResult::Failure(error);
    }
    // A file that is no MusicXML at all says why in one line; the document
    // puts the file's name before it.
    if (!xml.LoadText(std::move(text), error)) return ImportResult::Failure(error);
    ImportResult result = ImportResult::Success();
    TellEntities(xml.Entities(), result);
    MusicXmlImporter importer(doc, result, options);
    importer.m_s.xml = &xml;
    importer.Run(xml.Root());
    return result;
}

ImportResult MusicXmlImporter::ReadInFragments(CVantraDoc& doc, CMusicXML& xml, MusicXmlSource& source,
                                            std::vector<std::optional<bool>> partKinds,
                                            const MusicXmlImportOptions& options) {
    ImportResult result = ImportResult::Success();
    TellEntities(xml.Entities(), result);
    MusicXmlImporter importer(doc, result, options);
    importer.m_s.xml = &xml;
    importer.PrepareDocument();
    try {
        FragmentReader reader(importer, std::move(partKinds));
        std::string error;
        // The text read again is the one checked, unless the file changed
        // between the readings.
        if (xml.ReadFragments(source, reader, false, error) != CMusicXML::FragmentReading::kRead) {
            throw std::runtime_error(error.empty() ? "The file changed while it was read." : error);
        }
        importer.FinishParts();
    } catch (const std::exception& e) {
        result.SetMessage(ErrorText(options, e.what()));
    }
    importer.Finish();
    return result;
}

// The parser expands no entity and fetches none: a file that declares them
// is told that where it names one the score keeps the name as written.
void MusicXmlImporter::TellEntities(const CMusicXML::EntityDeclarations& entities, ImportResult& result) {
    if (entities.count == 0) return;
    std::string what = "The DOCTYPE declares " + std::to_string(entities.count) +
                       (entities.count == 1 ? " entity" : " entities");
    if (entities.external > 0) {
        what += entities.external == entities.count
                    ? (entities.count == 1 ? ", which names a file or address"
                                           : ", which name files or addresses")
                    : ", " + std::to_string(entities.external) + " of which name files or addresses";
    }
    result.AddProblem(entities.first.line, entities.first.column, std::move(what),
                      entities.external > 0
                          ? "none is expanded and nothing is fetched: a text keeps their names as written"
                          : "none is expanded: a text keeps their names as written");
}

MusicXmlImporter::MusicXmlImporter(CVantraDoc& doc, ImportResult& result, const MusicXmlImportOptions& options)
    : m_result(result), m_s(doc, result, options), m_texts(m_s), m_notes(m_s) {}

void MusicXmlImporter::Run(pugi::xml_node root) {
    PrepareDocument();
    try {
        ReadHead(root);
        ReadParts(root);
        FinishParts();
    } catch (const std::exception& e) {
        m_result.SetMessage(ErrorText(m_s.options, e.what()));
    }
    Finish();
}

void MusicXmlImporter::ReadHead(pugi::xml_node root) {
    ReadIdentification(root);
    ReadDefaults(root);
    ApplyPageGeometry();
    m_texts.ReadHeadings(root);
    m_s.partIndex = 0;
}

void MusicXmlImporter::FinishParts() {
    // The staffs of a file the program wrote stand as far apart as they
    // stood.
    if (m_s.softwareNumber != 0 && !m_s.options.useDefaults) m_distances.Apply(m_s.doc, m_s.TenthsToUnits(40.0));
}

void MusicXmlImporter::PrepareDocument() {
    CVantraDoc& doc = m_s.doc;
    m_s.categoryList = ";" + text::ToLower(kCategories);
    m_s.margins = doc.m_pageSettings.margins;
    m_s.beats = doc.m_defaultFormat.beats;
    m_s.beatUnit = doc.m_defaultFormat.beatUnit;
    doc.ComputePageRectangles();
    m_savedBarsPerStaff = doc.m_defaultFormat.barsPerStaff;
    m_savedKey = doc.m_defaultFormat.key;
    m_savedInstrument = doc.m_defaultFormat.instrument;
    doc.m_defaultFormat.barsPerStaff = 1;
    const int height = doc.m_staffFonts[CStaff::kFontStaff].logFont.height;
    m_s.millimeters = (FontPoints(height) * 254 / 72) / 10.0;
    if (m_s.millimeters <= 0) m_s.millimeters = 7.0;
    m_s.tenths = 40.0;
    m_s.staffColour = doc.m_staffFonts[CStaff::kFontStaff].colour;
    m_s.musicTop = doc.m_printRectOrigin.top;
}

int MusicXmlImporter::SoftwareNumber(std::string_view software) {
    size_t dash = software.find('-');
    if (dash == std::string_view::npos) return 0;
    std::string head(software.substr(0, dash));
    for (std::string_view product : {"Vantrel ", "Vantra 3 version "}) {
        if (head.rfind(product, 0) == 0) head = head.substr(product.size());
    }
    head = text::Replace(head, " Build ", "");
    head = text::Remove(head, '.');
    return head.empty() || head[0] < '0' || head[0] > '9' ? 0 : text::Atoi(head);
}

void MusicXmlImporter::ReadIdentification(pugi::xml_node root) {
    pugi::xml_node software = root.child("identification").child("encoding").child("software");
    m_s.softwareNumber = software ? SoftwareNumber(software.child_value()) : 0;
}

void MusicXmlImporter::ReadDefaults(pugi::xml_node root) {
    pugi::xml_node defaults = root.child("defaults");
    if (!defaults) return;
    pugi::xml_node scaling = defaults.child("scaling");
    m_s.millimeters = scaling.child("millimeters").text().as_double(1.0);
    m_s.tenths = scaling.child("tenths").text().as_double(1.0);
    for (const char* name : {"millimeters", "tenths"}) {
        const pugi::xml_node value = scaling.child(name);
        if (!value || DecimalNumber(value.child_value()).value_or(0.0) > 0.0) continue;
        m_s.Notice(value,
                   "The scaling's " + std::string(name) + " " +
                       text::QuotedExcerpt(text::Trim(value.child_value())) + " is not a positive number",
                   "used 1 tenth = 1 mm");
        m_s.tenths = m_s.millimeters = 1.0;
    }
    ReadLineWidth(defaults);
    if (m_s.options.useDefaults) return;
    m_distances.ReadDefaults(defaults, m_s);
    CVantraDoc& doc = m_s.doc;
    const double points = std::min(m_s.millimeters * 720.0 / 254.0 + 0.5, 1000.0);
    doc.m_staffFonts[CStaff::kFontStaff].logFont.height = -static_cast<int>(points);
    pugi::xml_node page = defaults.child("page-layout");
    // A page side that is not a length a page can have keeps the document's.
    auto take = [&](const char* name, int& side) {
        const int units = m_s.TenthsToUnits(page.child(name).text().as_double());
        if (page.child(name) && units >= kMinPageSide && units <= kMaxPageSide) side = units;
    };
    take("page-height", doc.m_pageSettings.paperSize.cy);
    take("page-width", doc.m_pageSettings.paperSize.cx);
    if (pugi::xml_node margins = page.child("page-margins")) ReadPageMargins(margins);
}

// The width a system has between the page's margins and its own, in
// tenths: what a line of measures fills.
void MusicXmlImporter::ReadLineWidth(pugi::xml_node defaults) {
    pugi::xml_node page = defaults.child("page-layout");
    pugi::xml_node margins = page.child("page-margins");
    pugi::xml_node system = defaults.child("system-layout").child("system-margins");
    const double width = page.child("page-width").text().as_double() - margins.child("left-margin").text().as_double() -
                         margins.child("right-margin").text().as_double() -
                         system.child("left-margin").text().as_double() - system.child("right-margin").text().as_double();
    m_lineWidth = std::isfinite(width) && width > 0.0 ? width : 0.0;
}

void MusicXmlImporter::ReadPageMargins(pugi::xml_node margins) {
    std::string type = margins.attribute("type").as_string("both");
    const bool even = text::EqualsNoCase(type, "even");
    if (!text::EqualsNoCase(type, "both")) m_s.doc.SetMirrorMargins(true);
    auto take = [&](const char* name, int& into) {
        if (pugi::xml_node n = margins.child(name)) into = std::clamp(m_s.TenthsToUnits(n.text().as_double()), 0, 100000);
    };
    take("left-margin", even ? m_s.margins.right : m_s.margins.left);
    take("right-margin", even ? m_s.margins.left : m_s.margins.right);
    take("top-margin", m_s.margins.top);
    take("bottom-margin", m_s.margins.bottom);
}

void MusicXmlImporter::ApplyPageGeometry() {
    m_s.doc.m_pageSettings.margins = m_s.margins;
    m_s.doc.ComputePageRectangles();
    m_s.musicTop = m_s.doc.m_printRectOrigin.top;
}

// ---------------------------------------------------------------- parts and measures

// The parts are read one after the other. The first makes the lines of the
// score; every later part, played with it (a band's drums under its
// pipes), goes into those lines, each measure under the first part's
// measure of the same place.
void MusicXmlImporter::ReadParts(pugi::xml_node root) {
    for (pugi::xml_node part : root.children("part")) {
        PartKindLook look;
        if (m_s.partIndex > 0 && m_band.Any()) {
            for (pugi::xml_node measure = part.child("measure"); measure && !look.drum;
                 measure = measure.next_sibling("measure")) {
                look.Look(measure);
            }
        }
        BeginPart(root, part, look.drum);
        // Each measure read is taken out of the tree: its nodes are freed as
        // the score's notes are made, and a large score is not held as a
        // whole tree and a whole score at once.
        for (pugi::xml_node measure = part.child("measure"); measure;) {
            const pugi::xml_node next = measure.next_sibling("measure");
            ReadMeasure(measure);
            part.remove_child(measure);
            measure = next;
        }
        EndPartRead();
    }
}

// The program's own file names each part's instrument by its number in the
// id of the part's score-instrument ("P2-I3"): a part played with the first
// (the drums under the pipes) plays its own instrument again.
void MusicXmlImporter::TakePartInstrument(pugi::xml_node root, pugi::xml_node part) {
    if (m_s.softwareNumber == 0) return;
    const pugi::xml_node scorePart =
        root.child("part-list").find_child_by_attribute("score-part", "id", part.attribute("id").value());
    const std::string id = scorePart.child("score-instrument").attribute("id").value();
    const size_t at = id.rfind("-I");
    const std::optional<long long> number = at == std::string::npos ? std::nullopt : WholeNumber(id.substr(at + 2));
    if (number && *number >= 1 && *number <= 255) m_s.doc.m_defaultFormat.instrument = static_cast<uint8_t>(*number);
}

// The part read next: every part after the first, played with it, goes
// into the first part's lines (a band's drums under its pipes), each
// measure under the first part's measure of the same place; drum, when
// known, tells whether its opening makes it a drum part.
void MusicXmlImporter::BeginPart(pugi::xml_node root, pugi::xml_node part, std::optional<bool> drum) {
    m_bandPart = m_s.partIndex > 0 && m_band.Any();
    if (m_bandPart) TakePartInstrument(root, part);
    m_s.newStaffPending = true;
    m_s.divisions = 1;
    m_s.partHasTime = false;
    m_partStaffs.clear();
    m_measureIndex = 0;
    m_bandLine = -1;
    if (m_bandPart) TakePartKind(drum);
}

void MusicXmlImporter::EndPartRead() {
    EndPart();
    ++m_s.partIndex;
}

void MusicXmlImporter::PartKindLook::Look(pugi::xml_node measure) {
    if (drum) return;
    for (pugi::xml_node child : measure.children()) {
        if (Is(child, "attributes")) {
            if (pugi::xml_node clef = child.child("clef")) {
                drum = text::EqualsNoCase(text::Trim(clef.child_value("sign")), "percussion");
                return;
            }
            oneLine = oneLine || text::Atoi(child.child("staff-details").child_value("staff-lines")) == 1;
        } else if (Is(child, "note") && !child.child("rest")) {
            drum = child.child("unpitched") || oneLine;
            return;
        }
    }
}

// A part played with the first takes the kind its opening says.
void MusicXmlImporter::TakePartKind(std::optional<bool> drum) {
    DefaultStaffFormat& format = m_s.doc.m_defaultFormat;
    if (drum == true) format.kind = CStaff::kKindDrum;
    if (drum == false && format.kind == CStaff::kKindDrum) format.kind = CStaff::kKindPipe;
}

void MusicXmlImporter::ReadMeasure(pugi::xml_node measure) {
    // Bars written again for other programs only are none of the score's.
    const pugi::xml_node first = measure.first_child();
    if (first.type() == pugi::node_comment && std::strcmp(first.value(), MusicXmlText::kCopyMark) == 0) return;
    const int number = text::Atoi(measure.attribute("number").value());
    m_s.ClearNoteHistory();
    m_s.hiddenNotes = 0;
    m_s.graceShape = -1;
    if (m_bandPart) {
        SeatBandMeasure();
    } else {
        m_s.previousBar = m_s.bar;
        m_s.bar = nullptr;
    }
    m_s.words.clear();
    m_insideBar = false;
    for (pugi::xml_node child : measure.children()) {
        if (child.type() == pugi::node_comment &&
            std::strncmp(child.value(), MusicXmlText::kMarkWordMark,
                         std::strlen(MusicXmlText::kMarkWordMark)) == 0) {
            // The program's own remark on the marks of the next note (a
            // mark in the middle of the bar, the close of an ending).
            ReadMarkWordRemark(child.value());
            m_s.endingWord = kEndingPending;
        }
        if (child.type() == pugi::node_comment) ReadNoteRemark(child.value());
        if (child.type() != pugi::node_element) continue;
        if (Is(child, "print")) {
            ReadPrint(child);
        } else if (Is(child, "attributes")) {
            ReadAttributes(child);
        } else if (Is(child, "barline")) {
            ReadBarline(child, number);
        } else if (Is(child, "direction")) {
            m_texts.ReadDirection(child);
        } else if (Is(child, "sound")) {
            ReadSound(child);
        } else if (Is(child, "forward")) {
            ReadNoteOrForward(child, false);
        } else if (Is(child, "note")) {
            ReadNoteOrForward(child, true);
        }
        // A "sound" inside a direction sets the tempo as well.
        if (Is(child, "direction") && child.child("sound")) ReadSound(child.child("sound"));
    }
    FinishEmptyMeasure(static_cast<bool>(measure.find_child([](pugi::xml_node n) { return n.type() == pugi::node_element; })));
    TakeWidth(measure);
    // Title texts the program wrote after the last note: title staffs at the end.
    if (!m_bandPart && std::any_of(m_s.words.begin(), m_s.words.end(),
                                   [](const MusicXmlText& t) { return t.kind != MusicXmlText::kKindNone; })) {
        m_texts.PlaceWords();
    }
    if (m_s.partIndex == 0) m_band.Record(m_measureIndex, m_s.staff, m_s.bar);
    ++m_measureIndex;
}

// ---------------------------------------------------------------- parts played with the first

// The staff and bar of the line where the first part's measure of the same
// place went: the part's staff there, made at the first note when the part
// has none there yet, and the bar under the first part's.
void MusicXmlImporter::SeatBandMeasure() {
    const MusicXmlBandLines::Place place = m_band.PlaceOf(m_measureIndex);
    m_bandContinues = m_measureIndex > 0 && place.line == m_bandLine && place.bar == m_bandBar;
    if (place.line != m_bandLine) {
        FinishBandLine();
        m_bandLine = place.line;
    }
    m_bandBar = place.bar;
    m_s.staff = m_band.StaffOf(m_bandLine, m_s.partIndex);
    m_s.newStaffPending = m_s.staff == nullptr;
    SeatBandBar();
}

// The bar the measure goes to: the staff's bar under the first part's, made
// after empty bars where the staff has fewer bars before it.
void MusicXmlImporter::SeatBandBar() {
    m_s.bar = m_s.previousBar = nullptr;
    if (m_s.staff == nullptr) return;
    CStaff& staff = *m_s.staff;
    while (static_cast<int>(staff.m_bars.GetCount()) < m_bandBar) {
        m_s.previousBar = staff.GetLastBar();
        MakeBar(true);
    }
    // From the last bar back: the bar sought is the last or the one to come.
    int index = static_cast<int>(staff.m_bars.GetCount()) - 1;
    for (auto pos = staff.m_bars.GetTailPosition(); pos && index >= m_bandBar - 1; --index) {
        CBar* bar = staff.m_bars.GetPrev(pos);
        if (index == m_bandBar) m_s.bar = bar;
        if (index == m_bandBar - 1) m_s.previousBar = bar;
    }
    // A bar line read before the staff's first bar has none to end.
    if (m_s.previousBar == nullptr) m_s.pendingBarType = 0;
}

// A staff of the part under the line's staffs, in the group of parts played
// together, its bars following the bars of the staff above; a drum staff's
// first bar shows the clef, as the drum staffs the program puts under the
// pipes do. The staffs below it move down to make room.
void MusicXmlImporter::AddBandStaff(std::unique_ptr<CStaff> made) {
    CVantraDoc& doc = m_s.doc;
    CStaff* above = m_band.Last(m_bandLine);
    CStaff& staff = *made;
    staff.m_flags |= CStaff::kFlagContinuesGroup;
    staff.SetAlignBars(true);
    staff.SetAutoFormat(false);
    above->m_flags |= CStaff::kFlagContinuedByNext;
    if (staff.IsDrumStaff()) staff.GetFirstBar()->SetShowClef(true);
    // A score's tempo is written once, in the first part: the staff plays
    // at the tempo of the staff it is played with.
    if ((above->m_tempo & 0xFF) != 0)
        staff.m_tempo = static_cast<uint16_t>((staff.m_tempo & 0xFF00) | (above->m_tempo & 0xFF));
    const int height = staff.m_rect.top - staff.m_rect.bottom;
    auto pos = doc.m_staffs.InsertAfter(doc.m_staffs.Find(above), std::move(made));
    ShiftStaffsAfter(pos, -height);
    m_band.Add(m_bandLine, m_s.partIndex, &staff);
    m_distances.TakeBandStaff(staff);
    m_partStaffs.push_back(&staff);
    m_s.staff = &staff;
}

void MusicXmlImporter::ShiftStaffsAfter(ObjectList<CStaff>::Position pos, int dy) {
    m_s.doc.m_staffs.GetNext(pos);
    while (pos) {
        CStaff* below = m_s.doc.m_staffs.GetNext(pos);
        below->m_rect.top += dy;
        below->m_rect.bottom += dy;
        for (const auto& bar : below->m_bars) {
            bar->m_rect.top += dy;
            bar->m_rect.bottom += dy;
        }
    }
    m_s.musicTop += dy;
}

// The line the part leaves: its staff there goes again when the part was
// hidden at its end (a part that other lines hold alone, written with
// hidden measures in this one).
void MusicXmlImporter::FinishBandLine() {
    CStaff* staff = m_band.StaffOf(m_bandLine, m_s.partIndex);
    if (staff == nullptr || m_s.staffVisible) return;
    CVantraDoc& doc = m_s.doc;
    const auto pos = doc.m_staffs.Find(staff);
    auto above = pos;
    doc.m_staffs.GetPrev(above);
    if (above) doc.m_staffs.GetAt(above)->m_flags &= ~CStaff::kFlagContinuedByNext;
    for (const auto& bar : staff->m_bars) {
        m_fileWidths.erase(bar.get());
        m_beams.Forget(*bar);
    }
    m_band.Remove(m_bandLine, staff);
    m_distances.Forget(*staff);
    m_partStaffs.erase(std::remove(m_partStaffs.begin(), m_partStaffs.end(), staff), m_partStaffs.end());
    ShiftStaffsAfter(pos, staff->m_rect.top - staff->m_rect.bottom);
    if (m_s.endingNote != nullptr && m_s.endingNote->GetStaff() == staff) m_s.endingNote = nullptr;
    m_s.ClearNoteHistory();
    m_s.staff = nullptr;
    m_s.bar = m_s.previousBar = nullptr;
    doc.m_staffs.Remove(staff);
}

// A measure without notes or forwards is still a bar: of a new staff when
// one is due (so that a part's leading empty measures stay in that part),
// else of the current staff.
void MusicXmlImporter::FinishEmptyMeasure(bool hasContent) {
    if (m_s.bar != nullptr) return;
    // A measure with nothing in it starts no staff.
    if (m_s.staff == nullptr && !hasContent) return;
    if (m_s.newStaffPending) {
        MakeStaff();
        if (m_bandPart) SeatBandBar();
        m_s.newStaffPending = false;
        m_s.pageBreakPending = false;
    }
    if (m_s.bar == nullptr) MakeBar(true);
}

void MusicXmlImporter::ReadPrint(pugi::xml_node print) {
    if (!m_s.options.useDefaults) m_distances.ReadStaffHeight(print.child("system-layout"), m_s);
    // A part played with the first breaks its lines where the first does.
    if (m_bandPart) {
        m_s.staffColour = m_s.doc.m_staffFonts[CStaff::kFontStaff].colour;
        return;
    }
    if (pugi::xml_node layout = print.child("system-layout")) {
        if (layout.child("top-system-distance")) m_texts.EndTitleStaff();
        ReadTitleHeights(layout);
        if (m_s.partIndex == 0 && !m_s.options.useDefaults) m_distances.ReadSystem(layout, m_s);
    }
    m_s.pageBreakPending = text::EqualsNoCase(print.attribute("new-page").value(), "yes");
    m_s.newStaffPending = true;
    m_s.staffColour = m_s.doc.m_staffFonts[CStaff::kFontStaff].colour;
}

// The program's own comment on the heights of the title staffs that stand
// before the system: their total, then each one's, in tenths.
void MusicXmlImporter::ReadTitleHeights(pugi::xml_node layout) {
    m_s.titleHeights.clear();
    const size_t markLength = std::strlen(MusicXmlText::kSystemDistanceMark);
    for (pugi::xml_node child : layout.children()) {
        if (child.type() != pugi::node_comment || std::strncmp(child.value(), MusicXmlText::kSystemDistanceMark, markLength) != 0) {
            continue;
        }
        std::vector<std::string> fields = text::Split(text::Trim(child.value() + markLength), ' ');
        for (size_t i = 1; i < fields.size(); ++i) {
            const double tenths = std::atof(fields[i].c_str());
            const int units = m_s.TenthsToUnits(std::abs(tenths));
            if (units > 0) m_s.titleHeights.push_back(tenths > 0.0 ? units : -units);
        }
    }
}

// The title staffs just made before the system take the heights the file
// gives them, when it gives one for each: the first layout sets them. A
// title staff without a text, which no words stood for, is made again
// where it stood, as high as it was.
void MusicXmlImporter::ApplyTitleHeights() {
    std::vector<CStaff*> titles;
    for (auto pos = m_s.doc.m_staffs.GetTailPosition(); pos;) {
        CStaff* staff = m_s.doc.m_staffs.GetPrev(pos);
        if (!staff->IsTitleStaff()) break;
        titles.insert(titles.begin(), staff);
    }
    const std::vector<int> heights = std::move(m_s.titleHeights);
    m_s.titleHeights.clear();
    const auto withText = std::count_if(heights.begin(), heights.end(), [](int h) { return h > 0; });
    if (static_cast<size_t>(withText) != titles.size()) return;
    size_t next = 0;
    for (const int height : heights) {
        if (height > 0) {
            titles[next++]->m_heightFromFile = height;
        } else {
            InsertBlankTitle(next < titles.size() ? titles[next] : nullptr, -height);
        }
    }
}

// A title staff without texts before the staff given (at the end when
// none), the staffs after it moved down by its height.
void MusicXmlImporter::InsertBlankTitle(CStaff* before, int height) {
    CVantraDoc& doc = m_s.doc;
    const int top = before != nullptr ? before->m_rect.top : m_s.musicTop;
    StaffBuildContext context = doc.MakeStaffBuildContext();
    auto made = std::make_unique<CStaff>(CStaff::kFlagTitle, context, top);
    made->m_rect.bottom = top - height;
    made->m_lineSpace = static_cast<float>(height);
    made->m_heightFromFile = height;
    auto pos = before != nullptr ? doc.m_staffs.InsertBefore(doc.m_staffs.Find(before), std::move(made))
                                 : doc.m_staffs.AddTail(std::move(made));
    doc.m_staffs.GetNext(pos);
    while (pos) {
        CStaff* below = doc.m_staffs.GetNext(pos);
        below->m_rect.top -= height;
        below->m_rect.bottom -= height;
    }
    m_s.musicTop -= height;
}

void MusicXmlImporter::ReadAttributes(pugi::xml_node attributes) {
    if (pugi::xml_node divisions = attributes.child("divisions")) {
        const double read = DecimalNumber(divisions.child_value()).value_or(0.0);
        const int value = static_cast<int>(std::min(read, double{kMaxDivisions}));
        if (value > 0) {
            m_s.divisions = value;
        } else {
            m_s.Notice(divisions,
                       "The divisions " + text::QuotedExcerpt(text::Trim(divisions.child_value())) +
                           " are not a whole number above 0",
                       "kept " + std::to_string(m_s.divisions) + " to a quarter note");
        }
    }
    if (pugi::xml_node key = attributes.child("key")) ReadKey(key);
    if (pugi::xml_node time = attributes.child("time")) ReadTime(time);
    if (pugi::xml_node clef = attributes.child("clef")) ReadClef(clef);
    if (pugi::xml_node details = attributes.child("staff-details")) {
        m_s.staffVisible = text::EqualsNoCase(details.attribute("print-object").as_string("yes"), "yes");
    }
}

void MusicXmlImporter::ReadKey(pugi::xml_node key) {
    const pugi::xml_node fifths = key.child("fifths");
    const std::optional<long long> read = WholeNumber(fifths.child_value());
    if (fifths && !read) {
        m_s.Notice(
            fifths,
            "The fifths " + text::QuotedExcerpt(text::Trim(fifths.child_value())) + " are not a whole number",
            "read them as 0");
    }
    m_s.fifths = fifths ? static_cast<int>(std::clamp(read.value_or(0), -100LL, 100LL)) : 2;
    m_s.keyShown = m_s.fifths >= 1 && std::strcmp(key.attribute("print-object").value(), "no") != 0;
    if (m_s.fifths < 0 || m_s.fifths > 7) {
        m_s.Notice(fifths, "A key signature of " + std::to_string(m_s.fifths) + " fifths cannot be shown",
                   "the notes keep their pitches");
    }
}

void MusicXmlImporter::ReadTime(pugi::xml_node time) {
    std::string symbol = time.attribute("symbol").value();
    const int beats = time.child("beats") ? text::Atoi(time.child_value("beats")) : 2;
    const int unit = time.child("beat-type") ? text::Atoi(time.child_value("beat-type")) : 4;
    std::string signature = !symbol.empty() && symbol != "normal" ? symbol : std::to_string(beats) + "/" + std::to_string(unit);
    TimeSignature parsed = ParseTimeSignature(signature);
    // A time signature not printed (or a measure without metre) shows none;
    // its beats still count.
    if (text::EqualsNoCase(time.attribute("print-object").as_string("yes"), "no") || time.child("senza-misura")) {
        parsed.kind = kTimeSigNone;
    }
    m_s.partHasTime = true;
    DefaultStaffFormat& format = m_s.doc.m_defaultFormat;
    format.timeSigKind = parsed.kind;
    m_s.beats = parsed.beats;
    m_s.beatUnit = parsed.unit;
    m_s.timePending = true;
    if (m_s.firstOfImport || m_s.bar == nullptr) {
        format.beats = parsed.beats;
        format.beatUnit = parsed.unit;
        m_s.timePending = !m_s.firstOfImport;
    }
}

// The running time-signature kind, or none while the part has given no <time>.
uint16_t MusicXmlImporter::ShownTimeKind() const {
    return m_s.partHasTime ? m_s.doc.m_defaultFormat.timeSigKind : kTimeSigNone;
}

void MusicXmlImporter::ReadClef(pugi::xml_node clef) {
    DefaultStaffFormat& format = m_s.doc.m_defaultFormat;
    if (!m_bandPart) m_s.newStaffPending = true;
    if (!text::EqualsNoCase(text::Trim(clef.child_value("sign")), "percussion")) {
        m_s.newBarFlags |= CBar::kFlagShowClef;
        // A pitched clef after a percussion part makes pipe staffs again.
        if (format.kind == CStaff::kKindDrum) format.kind = CStaff::kKindPipe;
    } else if (format.kind == CStaff::kKindDrum) {
        m_s.newBarFlags |= CBar::kFlagShowClef;
    } else {
        format.kind = CStaff::kKindDrum;
    }
}

void MusicXmlImporter::ReadBarline(pugi::xml_node barline, int measureNumber) {
    std::string style = text::Trim(barline.child_value("bar-style"));
    int code = style.empty() ? -1 : CMusicXML::BarStyleToType(style);
    if (!style.empty() && code < 0) {
        m_s.Notice(barline.child("bar-style"),
                   "The bar style " + text::QuotedExcerpt(style) + " is not one of MusicXML",
                   "kept the bar line there is");
    }
    if (pugi::xml_node ending = barline.child("ending")) ReadEnding(ending, measureNumber);
    int own = -1;  // the program's own bar line, where other programs were given another
    bool insideBar = false;
    bool othersOnly = false;
    for (pugi::xml_node child : barline.children()) {
        const std::string_view comment = child.type() == pugi::node_comment ? child.value() : "";
        if (comment.rfind(MusicXmlText::kMarkWordMark, 0) == 0) ReadMarkWordRemark(child.value());
        if (comment.rfind(MusicXmlText::kOwnBarLineMark, 0) == 0) {
            own = std::clamp(std::atoi(child.value() + std::strlen(MusicXmlText::kOwnBarLineMark)), 0, 8);
        }
        insideBar = insideBar || comment == MusicXmlText::kInsideBarMark;
        othersOnly = othersOnly || comment == MusicXmlText::kOthersOnlyMark;
    }
    // Without the program's own bar line, one for other programs only is
    // none of the program's.
    if (othersOnly && own < 0) return;
    // A bar line inside one of the program's bars is there for other
    // programs only; the measure after it goes on in that bar.
    if (insideBar) {
        // A part played with the first is in the bar already.
        if (m_bandPart) {
            m_insideBar = m_bandContinues;
            return;
        }
        if (std::strcmp(barline.attribute("location").value(), "left") == 0 && m_s.bar == nullptr &&
            m_s.previousBar != nullptr && !m_s.newStaffPending && m_s.staff != nullptr) {
            m_s.bar = m_s.previousBar;
            m_insideBar = true;
        }
        return;
    }
    if (ContinuesPreviousBar(barline, style)) return;
    if (pugi::xml_node repeat = barline.child("repeat")) {
        const int direction = CMusicXML::RepeatToCode(repeat.attribute("direction").value());
        if (direction == 1) code = CBar::kBarLineLeftRepeat;
        if (direction == 2) code = CBar::kBarLineRightRepeat;
    }
    if (own >= 0) code = own;
    if (code < 0) return;  // an unknown or missing style keeps the bar line there is
    if (m_s.bar != nullptr) {
        ApplyBarType(*m_s.bar, code);
        m_s.pendingBarType = 0;
    } else {
        m_s.pendingBarType = code;
    }
}

// The program's own remark on an ending: the mark word of its note, and
// how many gracenotes come before that note.
void MusicXmlImporter::ReadMarkWordRemark(const char* remark) {
    char* end = nullptr;
    m_s.exactMarkWord = static_cast<uint32_t>(std::strtoul(remark + std::strlen(MusicXmlText::kMarkWordMark), &end, 16));
    m_s.endingGracenotes = 0;
    const size_t afterLength = std::strlen(MusicXmlText::kMarkWordAfter);
    if (end != nullptr && std::strncmp(end, MusicXmlText::kMarkWordAfter, afterLength) == 0) {
        m_s.endingGracenotes = std::clamp(std::atoi(end + afterLength), 0, 255);
    }
}

// A measure opened by an invisible bar line, before its first note, goes on
// in the bar of the measure before it: one bar split where an ending starts.
bool MusicXmlImporter::ContinuesPreviousBar(pugi::xml_node barline, std::string_view style) {
    if (style != "none" || barline.child("repeat")) return false;
    if (std::strcmp(barline.attribute("location").value(), "left") != 0) return false;
    if (m_bandPart) return m_bandContinues;
    if (m_s.bar != nullptr || m_s.previousBar == nullptr || m_s.newStaffPending || m_s.staff == nullptr) return false;
    m_s.bar = m_s.previousBar;
    return true;
}

// A begin repeat on a bar that ends a repeat makes the end-and-begin repeat.
void MusicXmlImporter::ApplyBarType(CBar& bar, int code) {
    const int existing = bar.GetBarLineType();
    // The start repeat after an end and start repeat (its own bar line,
    // given back by the remark) is the half already there.
    if (code == CBar::kBarLineLeftRepeat && existing == CBar::kBarLineRightLeftRepeat) return;
    if ((code == CBar::kBarLineLeftRepeat && existing == CBar::kBarLineRightRepeat) ||
        (code == CBar::kBarLineRightRepeat && existing == CBar::kBarLineLeftRepeat)) {
        code = CBar::kBarLineRightLeftRepeat;
    }
    bar.SetBarType(code);
}

void MusicXmlImporter::ReadEnding(pugi::xml_node ending, int measureNumber) {
    const int type = CMusicXML::EndingTypeToCode(ending.attribute("type").value());
    if (type == 2) {
        uint32_t bits = 0;
        for (const std::string& field : text::Split(text::Replace(ending.attribute("number").value(), " ", ","), ',')) {
            const std::string number = text::Trim(field);
            if (number == "1") bits |= 1;
            if (number == "2") bits |= 2;
        }
        m_s.endingStartMeasure = measureNumber;
        m_s.endingWord = kEndingPending | bits;
        m_s.endingLabel = text::Trim(ending.child_value());
    } else if (type == 3 || type == 1) {
        if (m_s.endingStartMeasure == measureNumber && m_s.endingNote != nullptr && !m_s.endingExact) {
            CNote* note = m_s.endingNote;
            const uint32_t old = note->m_markWord;
            note->m_markWord = (old & 0xFFFF) << 16;
            note->AdjustMarkedNoteCounts(old, note->m_markWord);
        }
        m_s.endingStartMeasure = 0;
        m_s.endingNote = nullptr;
    }
}

void MusicXmlImporter::ReadSound(pugi::xml_node sound) {
    pugi::xml_attribute tempo = sound.attribute("tempo");
    if (!tempo) return;
    // In crotchets a minute; the staff's tempo counts the beats of its time.
    const double beats = tempo.as_double() * 16.0 / CBar::TicksPerBeat(m_s.beats, m_s.beatUnit);
    const int value = std::clamp(static_cast<int>(std::lround(beats)), 1, 255);
    DefaultStaffFormat& format = m_s.doc.m_defaultFormat;
    format.tempo = static_cast<uint16_t>((format.tempo & 0xFF00) | value);
}

void MusicXmlImporter::ReadNoteOrForward(pugi::xml_node node, bool isNote) {
    if (isNote && node.child("chord")) {
        m_s.Notice(node, "A staff holds one note at a time, not this note of a chord", "kept the chord's first note");
        return;
    }
    EnterBar();
    if (isNote) {
        const int kind = m_s.staff->GetKind();
        MusicXmlNoteReader::Fields fields = m_notes.Read(node, kind, m_s.staff->ShowsKeySignature() != 0);
        CNote* note = m_notes.Make(fields, *m_s.bar, kind);
        for (pugi::xml_node beam : node.children("beam")) {
            if (beam.attribute("number").as_int(1) != 1) continue;
            m_beams.Take(*note, text::Trim(beam.child_value()));
            break;
        }
        if (m_s.hiddenNotes > 0) {
            note->SetInvisible(true);
            --m_s.hiddenNotes;
        }
        if (m_s.graceShape >= 0 && note->IsGraceNote() && kind != CStaff::kKindDrum) {
            note->m_shape = static_cast<uint8_t>(m_s.graceShape);
        }
        m_s.graceShape = -1;
        TakeNoteTexts(*note);
    }
    LeaveBar();
}

// The bar the next note goes to, with the staff it starts.
void MusicXmlImporter::EnterBar() {
    if (m_bandPart) {
        if (m_s.newStaffPending) {
            MakeStaff();
            SeatBandBar();
        }
        if (m_s.bar == nullptr) MakeBar(false);
        return;
    }
    // Words standing before a new system form a title staff above it; words
    // inside a system become the annotation of the note they stand before.
    if (!m_s.words.empty() && m_s.newStaffPending) m_texts.PlaceWords();
    if (m_s.newStaffPending) MakeStaff();
    const bool drumLeadBar = m_s.staff->GetKind() == CStaff::kKindDrum && m_s.staff->m_bars.GetCount() == 1 &&
                             m_s.bar == m_s.staff->GetFirstBar();
    if (m_s.bar == nullptr || drumLeadBar) MakeBar(false);
}

void MusicXmlImporter::LeaveBar() {
    m_s.newStaffPending = false;
    m_s.pageBreakPending = false;
    m_s.firstOfImport = false;
}

// The program's own remarks among the notes: a run of notes it keeps
// invisible, and the note printed for an abbreviated movement, which it
// makes where the remark stands. A remark whose fields do not hold is
// passed over.
void MusicXmlImporter::ReadNoteRemark(std::string_view remark) {
    const std::string_view hidden = MusicXmlText::kHiddenNotesMark;
    const std::string_view abbreviation = MusicXmlText::kAbbreviationMark;
    const std::string_view graceShape = MusicXmlText::kGraceShapeMark;
    if (remark.substr(0, hidden.size()) == hidden) {
        m_s.hiddenNotes = std::clamp(text::Atoi(remark.substr(hidden.size())), 0, 1 << 16);
        return;
    }
    if (remark.substr(0, graceShape.size()) == graceShape) {
        const int value = text::Atoi(remark.substr(graceShape.size()));
        m_s.graceShape = value >= 1 && value <= CNote::kShapeMetronome ? value : -1;
        return;
    }
    if (remark.substr(0, abbreviation.size()) != abbreviation) return;
    const std::string fields(remark.substr(abbreviation.size()));
    int pitch = 0, length = 0, shape = 0, beam = 0;
    unsigned flags = 0, markWord = 0;
    if (std::sscanf(fields.c_str(), "%d %d %x %d %x %d", &pitch, &length, &flags, &shape, &markWord, &beam) !=
        6) {
        return;
    }
    if (pitch < 0 || pitch > CNote::kPitchRest || length < 0 || length > 127 || shape < 0 || shape > 15 ||
        (flags & CNote::kMaskAbbreviation) == 0) {
        return;
    }
    EnterBar();
    CNote* note = m_notes.MakeAbbreviation(pitch, length, flags, shape, markWord, *m_s.bar);
    if (beam >= 2 && beam <= 4) m_beams.Take(*note, CMusicXML::kBeamWords[static_cast<size_t>(beam)]);
    TakeNoteTexts(*note);
    LeaveBar();
}

// The texts read for this note: the program's own annotation and chord
// text, or foreign words inside a system, which become the annotation.
void MusicXmlImporter::TakeNoteTexts(CNote& note) {
    if (!m_s.noteText.empty() && note.m_text.empty()) note.m_text = m_s.noteText;
    if (m_s.chordText) note.m_userText = *m_s.chordText;
    if (!m_s.words.empty() && note.m_text.empty()) note.m_text = "^" + m_s.words.front().text;
    m_s.noteText.clear();
    m_s.chordText.reset();
    m_s.words.clear();
}

// ---------------------------------------------------------------- staffs and bars

void MusicXmlImporter::MakeStaff() {
    CVantraDoc& doc = m_s.doc;
    m_s.previousStaff = m_s.staff;
    if (m_bandPart) {
        AddBandStaff(BuildStaff(m_band.Last(m_bandLine)->m_rect.bottom));
        return;
    }
    if (!m_s.titleHeights.empty()) ApplyTitleHeights();
    auto made = BuildStaff(m_s.musicTop);
    CStaff& staff = *made;
    CBar* first = staff.GetFirstBar();
    // A new page starts with the title staffs standing before the system.
    CStaff* opening = &staff;
    for (auto pos = doc.m_staffs.GetTailPosition(); pos;) {
        CStaff* before = doc.m_staffs.GetPrev(pos);
        if (!before->IsTitleStaff()) break;
        opening = before;
    }
    opening->SetPageBreak(m_s.pageBreakPending);
    m_s.pageBreakPending = false;
    if (m_s.pendingBarType > 0) {
        first->SetShowKeySignature(m_s.keyShown);
        first->SetTimeSignature(m_s.beats, m_s.beatUnit);
        first->m_timeSigKind = static_cast<uint8_t>(ShownTimeKind());
        first->SetBarType(m_s.pendingBarType);
        m_s.pendingBarType = 0;
        m_s.bar = nullptr;
    }
    m_s.staff = doc.AddStaff(std::move(made));
    m_partStaffs.push_back(m_s.staff);
    m_s.musicTop = m_s.staff->m_rect.bottom;
    if (m_s.words.empty()) m_texts.EndTitleStaff();
}

// A music staff at top with the running format, time, key and colour; its
// first bar is the current bar.
std::unique_ptr<CStaff> MusicXmlImporter::BuildStaff(int top) {
    DefaultStaffFormat& format = m_s.doc.m_defaultFormat;
    StaffBuildContext context = m_s.doc.MakeStaffBuildContext();
    auto made = std::make_unique<CStaff>(context, top, 0);
    CStaff& staff = *made;
    CBar* first = staff.GetFirstBar();
    m_s.barRect = first->m_rect;
    m_s.bar = first;
    m_s.previousBar = nullptr;
    staff.m_flags = static_cast<uint16_t>(format.staffFlags & ~CStaff::kFlagTitle);
    format.staffFlags &= 0xC9C2;
    staff.m_beats = format.beats;
    staff.m_beatUnit = format.beatUnit;
    staff.SetPartIndex(m_s.partIndex);
    m_distances.TakeStaff(staff);
    if (m_s.fifths >= 0 && m_s.fifths <= 7 && staff.GetKind() != CStaff::kKindDrum) {
        staff.SetKeySignature(m_s.fifths);
        first->SetKeySignature(m_s.fifths);
    }
    staff.SetShowKeySignature(m_s.keyShown);
    staff.m_fonts[CStaff::kFontStaff].colour = m_s.staffColour;
    staff.m_timeSigKind = ShownTimeKind();
    first->m_timeSigKind = static_cast<uint8_t>(ShownTimeKind());
    first->SetShowTimeSignature(m_s.timePending);
    staff.SetAutoFormat(!m_s.timePending);
    m_s.timePending = false;
    return made;
}

void MusicXmlImporter::MakeBar(bool emptyMeasure) {
    Rect& r = m_s.barRect;
    r.left += r.Width() / 2;
    if (m_s.previousBar != nullptr && (m_s.previousBar->m_flags & CBar::kFlagAutoSize) != 0) {
        m_s.previousBar->m_rect.right = r.left;
        if (m_s.pendingBarType > 0 && !emptyMeasure) {
            ApplyBarType(*m_s.previousBar, m_s.pendingBarType);
            m_s.pendingBarType = 0;
        }
    }
    uint32_t flags = m_s.newBarFlags & ~static_cast<uint32_t>(CBar::kMaskBarLine);
    if (!emptyMeasure) flags &= ~CBar::kFlagShowClef;
    flags |= CBar::kBarLineSingle;
    auto made = std::make_unique<CBar>(m_s.staff, r.left, r.top, r.right, r.bottom, flags, 0);
    CBar& bar = *made;
    bar.SetShowKeySignature(false);
    if (m_s.fifths >= 0 && m_s.fifths <= 7 && m_s.staff->GetKind() != CStaff::kKindDrum) bar.SetKeySignature(m_s.fifths);
    bar.SetTimeSignature(m_s.beats, m_s.beatUnit);
    // A time signature shows in the bar it starts, an empty one too: the
    // bar is written back with a forward, and read again it must show what
    // it showed.
    bar.SetShowTimeSignature(m_s.timePending);
    bar.m_timeSigKind = static_cast<uint8_t>(ShownTimeKind());
    m_s.timePending = false;
    m_s.staff->AddBar(std::move(made));
    m_s.bar = &bar;
    m_s.ClearNoteHistory();
    m_s.newBarFlags &= ~(CBar::kFlagShowClef | CBar::kFlagShowTimeSignature);
}

// The width the file gives the measure, for the bar it went into. A bar
// written as two measures (split where an ending starts) is as wide as the
// wider of them; one the program split, as wide as its measures together.
void MusicXmlImporter::TakeWidth(pugi::xml_node measure) {
    const double tenths = measure.attribute("width").as_double(0.0);
    if (m_s.bar == nullptr || !(tenths > 0.0)) return;
    double& width = m_fileWidths[m_s.bar];
    width = m_insideBar ? std::min(width + tenths, kMaxWidth) : std::max(width, std::min(tenths, kMaxWidth));
}

// The staff keeps the widths the file gives its bars, when it gives one to
// every bar but an opening bar (the staff's empty first bar, which the
// first measure holds: the layout gives it the room of what it shows). The
// first layout shares the staff's line by them.
void MusicXmlImporter::TakeFileWidths(CStaff& staff) {
    const bool laterNotes = std::any_of(staff.m_bars.begin(), staff.m_bars.end(), [](const auto& b) { return !b->HasNoNotes(); });
    const CBar* opening = laterNotes && staff.GetFirstBar()->HasNoNotes() ? staff.GetFirstBar() : nullptr;
    std::vector<double> widths;
    for (const auto& bar : staff.m_bars) {
        auto found = m_fileWidths.find(bar.get());
        if (bar.get() == opening) {
            widths.push_back(0);
        } else if (found == m_fileWidths.end() || found->second <= 0) {
            return;
        } else {
            widths.push_back(found->second);
        }
    }
    // As parts of the line: a line as wide as the page's (in whole tenths,
    // as this program writes a full line) fills the staff; a shorter one,
    // even by a tenth, stops as short, so that it is written back alike.
    const double total = std::accumulate(widths.begin(), widths.end(), 0.0);
    const double line = std::abs(total - std::round(m_lineWidth)) < 0.5 ? total : std::max(total, m_lineWidth);
    for (double& width : widths) width /= line;
    staff.m_barWidthsFromFile = std::move(widths);
}

void MusicXmlImporter::EndPart() {
    if (m_bandPart) FinishBandLine();
    for (CStaff* staff : m_partStaffs) {
        if (!m_s.staffVisible && !m_bandPart) continue;
        TakeFileWidths(*staff);
        if (!m_beams.Any()) continue;
        for (const auto& bar : staff->m_bars) m_beams.Keep(*bar);
    }
    m_fileWidths.clear();
    m_beams.Clear();
    if (m_bandPart) {
        m_s.staffVisible = true;
        return;
    }
    if (!m_s.staffVisible) {
        RemoveStaffsOfPart();
        m_s.staffVisible = true;
        m_band.Clear();  // a hidden first part leaves no lines to follow
        return;
    }
    CStaff* staff = m_s.staff;
    if (m_partStaffs.empty() || staff == nullptr || m_s.previousStaff == nullptr) return;
    if (m_s.previousStaff->GetPartIndex() == m_s.partIndex) return;
    if (m_s.partIndex > 0) {
        staff->m_flags |= CStaff::kFlagContinuesGroup;
        m_s.previousStaff->m_flags |= CStaff::kFlagContinuedByNext;
    }
    staff->SetAlignBars(m_s.partIndex > 0);
}

// A hidden part takes out the music staffs it made, and only those.
void MusicXmlImporter::RemoveStaffsOfPart() {
    for (CStaff* staff : m_partStaffs) {
        if (m_s.previousStaff == staff) m_s.previousStaff = nullptr;
        m_distances.Forget(*staff);
        m_s.doc.m_staffs.Remove(staff);
    }
    m_partStaffs.clear();
    m_s.staff = nullptr;
    m_s.bar = m_s.previousBar = nullptr;
    m_s.endingNote = nullptr;
    m_s.ClearNoteHistory();
    m_s.newStaffPending = true;
}

void MusicXmlImporter::Finish() {
    m_s.doc.m_defaultFormat.barsPerStaff = static_cast<uint8_t>(m_savedBarsPerStaff);
    m_s.doc.m_defaultFormat.key = static_cast<uint8_t>(m_savedKey);
    m_s.doc.m_defaultFormat.instrument = m_savedInstrument;
}

}  // namespace vantra
