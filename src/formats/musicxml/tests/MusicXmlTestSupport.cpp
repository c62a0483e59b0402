/*
 * Builds score documents in code and checks the MusicXML written from them. NewDocument makes an
 * empty document on the fixed TestDefaults, then AddTitleStaff and AddMusicStaff each append a
 * staff below the last one; AddMusicStaff writes its spec into the document's default format
 * before asking for a build context and fills the staff's bars one BarSpec at a time through
 * FillBar. DescribeBand turns a document into text that can be compared across an export and an
 * import, while ValidateAgainstDtd and CountFromXml look at the written XML itself, the first
 * through an external xmllint run.
 */
#include "formats/musicxml/tests/MusicXmlTestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include <pugixml.hpp>

#include "score/model/StaffBuildContext.h"

namespace vantra::musicxmltest {

namespace {

// The size goes in as a negated height, so 20 points is stored as -20; weight 400 is the same for
// every font made here.
FontSpec Font(const char* face, int points, int alignment = 0) {
    FontSpec f;
    f.logFont.faceName = face;
    f.logFont.height = -points;
    f.logFont.weight = 400;
    f.alignment = alignment;
    return f;
}

// Gives every test staff 2/4 time, key 2, tempo 84 and one bar per staff, the same values
// StaffSpec carries by default, so a spec left untouched matches the document.
DocumentDefaults MakeDefaults() {
    DocumentDefaults d;
    d.staffFormat.lineSpace = 300.0f;
    d.staffFormat.beats = 2;
    d.staffFormat.beatUnit = 4;
    d.staffFormat.key = 2;
    d.staffFormat.tempo = 84;
    d.staffFormat.barsPerStaff = 1;
    d.fonts.title = Font("Times New Roman", 20, 1);
    d.fonts.category = Font("Times New Roman", 12, 0);
    d.fonts.composer = Font("Times New Roman", 12, 2);
    d.fonts.annotation = Font("Arial", 10);
    d.fonts.chord = Font("Arial", 10);
    d.fonts.staff = Font("Arial", 20);
    d.fonts.header = Font("Arial", 10);
    d.fonts.footer = Font("Arial", 10, 6);
    return d;
}

}  // namespace

// Built once on first use and kept for the program's life, which lets NewDocument hand out a bare
// pointer to it.
const DocumentDefaults& TestDefaults() {
    static const DocumentDefaults defaults = MakeDefaults();
    return defaults;
}

std::unique_ptr<CVantraDoc> NewDocument() {
    DocumentServices services;
    services.defaults = &TestDefaults();
    auto doc = std::make_unique<CVantraDoc>(services);
    doc->OnNewDocument();
    // OnNewDocument may set header and footer text; clearing them makes each score start with none
    // and carry only the texts it sets itself.
    doc->m_headerText.clear();
    doc->m_footerText.clear();
    return doc;
}

// A BarSpec overrides the time signature only when beats is above 0 and the key only when it is 0
// or more; the bar type is always written.
static void FillBar(CBar& bar, const BarSpec& spec) {
    if (spec.beats > 0) bar.SetTimeSignature(spec.beats, spec.unit);
    if (spec.key >= 0) bar.SetKeySignature(spec.key);
    bar.SetBarType(spec.barType);
    for (const NoteSpec& n : spec.notes) {
        auto note = std::make_unique<CNote>(static_cast<uint8_t>(n.pitch), static_cast<uint16_t>(n.length), &bar);
        // The accidental is shifted into its own field of the flags word and ORed with the spec's
        // flag bits.
        note->m_flags = n.flags | (static_cast<uint32_t>(n.accidental) << CNote::kShiftAccidental);
        note->m_markWord = n.markWord;
        note->m_tupletWord = n.tupletWord;
        note->m_shape = n.shape;
        note->m_text = n.annotation;
        // The bar's tick count is the sum of its note lengths, truncated to 16 bits: a dotted 24
        // and an 8 give 32.
        bar.m_totalTicks = static_cast<uint16_t>(bar.m_totalTicks + n.length);
        bar.AddNote(std::move(note));
    }
}

CStaff* AddMusicStaff(CVantraDoc& doc, const StaffSpec& spec) {
    // These must be set before MakeStaffBuildContext so the new staff is built with this spec's
    // kind, time and key; every call rewrites them.
    doc.m_defaultFormat.kind = spec.kind;
    doc.m_defaultFormat.beats = static_cast<uint8_t>(spec.beats);
    doc.m_defaultFormat.beatUnit = static_cast<uint8_t>(spec.unit);
    // showKey sets bit 0x10 over the key number, so key 2 shown becomes 0x12.
    doc.m_defaultFormat.key = static_cast<uint8_t>(spec.key | (spec.showKey ? 0x10 : 0));
    doc.m_defaultFormat.barsPerStaff = 1;
    StaffBuildContext context = doc.MakeStaffBuildContext();
    int top = 0;
    // The first staff starts at 0, every later one at the bottom edge of the last staff.
    if (CStaff* last = doc.m_staffs.GetTail()) top = last->m_rect.bottom;
    CStaff* staff = doc.AddStaff(std::make_unique<CStaff>(context, top, 0));
    staff->SetPartIndex(spec.partIndex);
    CBar* bar = staff->GetFirstBar();
    // The first BarSpec fills the staff's existing first bar; each later one gets a new bar 200
    // units wide starting at the previous bar's right edge. An empty bars list leaves the first
    // bar as built.
    for (size_t i = 0; i < spec.bars.size(); ++i) {
        if (i > 0) {
            auto made = std::make_unique<CBar>(staff, bar->m_rect.right, bar->m_rect.top, bar->m_rect.right + 200,
                                               bar->m_rect.bottom, CBar::kFlagAutoSize | CBar::kBarLineSingle, 0);
            bar = made.get();
            staff->AddBar(std::move(made));
        }
        FillBar(*bar, spec.bars[i]);
    }
    return staff;
}

CStaff* AddTitleStaff(CVantraDoc& doc, const std::string& title, const std::string& category,
                      const std::string& composer) {
    StaffBuildContext context = doc.MakeStaffBuildContext();
    int top = 0;
    if (CStaff* last = doc.m_staffs.GetTail()) top = last->m_rect.bottom;
    // A title staff takes none of the spec settings, so it leaves the document's default format as
    // the last music staff set it.
    CStaff* staff = doc.AddStaff(std::make_unique<CStaff>(CStaff::kFlagTitle, context, top));
    staff->m_titleText = title;
    staff->m_categoryText = category;
    staff->m_composerText = composer;
    return staff;
}

// A note's partner above is the note that starts at the same time in the
// bar at its place in the staff above ("-" where none starts there); a
// drum staff also says whether its first bar shows the clef.
std::string DescribeBand(const CVantraDoc& doc) {
    std::ostringstream out;
    const CStaff* above = nullptr;
    for (const auto& staff : doc.m_staffs) {
        if (staff->IsTitleStaff()) continue;
        out << "staff kind " << int(staff->GetKind()) << " part " << staff->GetPartIndex() << " group "
            << (staff->m_flags & CStaff::kMaskPartGroup) << " aligned " << staff->IsAlignBars();
        if (staff->IsDrumStaff()) out << " clef " << staff->GetFirstBar()->ShowsClef();
        out << "\n";
        // Partners are looked up only when this staff aligns its bars with the one above;
        // otherwise notes get no "^" part.
        const CStaff* pipes = staff->IsAlignBars() ? above : nullptr;
        size_t index = 0;
        for (const auto& bar : staff->m_bars) {
            out << "  bar " << index << " line " << bar->GetBarLineType() << ":";
            const CBar* over = nullptr;
            // The bar list has no indexing, so the walk counts up to this bar's position; a staff
            // above with fewer bars gives no partner.
            if (pipes != nullptr && index < pipes->m_bars.GetCount()) {
                size_t k = 0;
                for (const auto& b : pipes->m_bars) {
                    if (k++ == index) over = b.get();
                }
            }
            int at = 0;
            for (const auto& n : bar->m_notes) {
                out << " " << int(n->m_pitch) << "/" << n->m_duration << "@" << at;
                if (n->IsGraceNote()) {
                    out << "g" << int(n->m_shape);
                    // A grace note prints its shape and does not advance the time, so the next
                    // note starts at the same "@" value.
                    continue;
                }
                out << (n->HasDrumRoll() ? "r" : "") << (n->IsTied() ? "t" : "") << (n->IsTuplet() ? "3" : "")
                    << "a" << n->GetAccent();
                if (over != nullptr) {
                    int time = 0;
                    std::string sounding = "-";
                    for (const auto& p : over->m_notes) {
                        if (p->IsGraceNote()) continue;
                        // Partner times are summed over the bar above the same way, skipping grace
                        // notes: with 4/16 and 5/16 above, a note at 16 shows ^5, one at 8 shows
                        // ^-.
                        if (time == at) sounding = std::to_string(p->m_pitch);
                        time += p->m_duration;
                    }
                    out << "^" << sounding;
                }
                at += n->m_duration;
            }
            out << "\n";
            ++index;
        }
        // Only non-title staffs become the staff above, so a title staff between two music staffs
        // does not break the pairing.
        above = staff.get();
    }
    return out.str();
}

std::optional<std::filesystem::path> DtdFolder() {
    std::filesystem::path folder = std::filesystem::path(VANTRA_CORPORA_DIR) / "musicxml" / "schema-2.0";
    // Returns nothing when the corpus lacks partwise.dtd, so callers can skip DTD checks.
    if (!std::filesystem::exists(folder / "partwise.dtd")) return std::nullopt;
    return folder;
}

bool HaveXmllint() { return std::system("xmllint --version >/dev/null 2>&1") == 0; }

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// xmllint finds the DTD through a catalog that maps the public and system
// identifiers to the local copy; --nonet forbids any network access.
std::string ValidateAgainstDtd(const std::string& xml) {
    // Requires DtdFolder to have found the DTD, since its result is dereferenced.
    const std::filesystem::path dtd = *DtdFolder() / "partwise.dtd";
    char folderTemplate[] = "/tmp/musicxml-dtd-XXXXXX";
    // mkdtemp replaces the X's with a unique name and creates the folder, so concurrent runs do
    // not share files.
    const std::filesystem::path dir = mkdtemp(folderTemplate);
    const std::string uri = "file://" + dtd.string();
    std::ofstream(dir / "catalog.xml")
        << "<?xml version=\"1.0\"?>\n"
           "<catalog xmlns=\"urn:oasis:names:tc:entity:xmlns:xml:catalog\">\n"
           "  <public publicId=\"-//Recordare//DTD MusicXML 2.0 Partwise//EN\" uri=\"" << uri << "\"/>\n"
           "  <system systemId=\"http://www.musicxml.org/dtds/partwise.dtd\" uri=\"" << uri << "\"/>\n"
           "</catalog>\n";
    std::ofstream(dir / "score.xml", std::ios::binary) << xml;
    // Output goes to a file so the messages can be returned; the catalog is passed through
    // XML_CATALOG_FILES for this one run.
    const std::string command = "XML_CATALOG_FILES=" + (dir / "catalog.xml").string() +
                                " xmllint --noout --nonet --valid " + (dir / "score.xml").string() + " > " +
                                (dir / "out.txt").string() + " 2>&1";
    const int rc = std::system(command.c_str());
    std::string output = ReadFile(dir / "out.txt");
    std::filesystem::remove_all(dir);
    // Valid only when xmllint exits 0 and prints nothing; a failing run with no output still
    // returns a non-empty message.
    if (rc == 0 && output.empty()) return "";
    return output.empty() ? "xmllint failed" : output;
}

XmlCounts CountFromXml(const std::string& xml) {
    pugi::xml_document doc;
    // A text that fails to parse leaves the document empty, so all counts come back 0.
    doc.load_buffer(xml.data(), xml.size());
    XmlCounts counts;
    for (pugi::xml_node part : doc.child("score-partwise").children("part")) {
        pugi::xpath_node_set details = part.select_nodes("measure/attributes/staff-details");
        if (!details.empty()) {
            // A part whose last staff-details says anything but yes is skipped whole; an absent
            // attribute counts as shown.
            std::string shown = details[details.size() - 1].node().attribute("print-object").as_string("yes");
            if (shown != "yes") continue;
        }
        for (pugi::xml_node measure : part.children("measure")) {
            ++counts.measures;
            int notes = 0;
            for (pugi::xml_node note : measure.children("note")) {
                // Chord members after the first carry a chord child, so a three-note chord counts
                // as one note.
                if (!note.child("chord")) ++notes;
            }
            counts.notes += notes;
            if (notes > 0) ++counts.measuresWithNotes;
        }
    }
    return counts;
}

}  // namespace vantra::musicxmltest
