#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "formats/common/ImportResult.h"
#include "formats/musicxml/CMusicXML.h"
#include "formats/musicxml/MusicXmlBandLines.h"
#include "formats/musicxml/MusicXmlBeams.h"
#include "formats/musicxml/MusicXmlImportState.h"
#include "formats/musicxml/MusicXmlNoteReader.h"
#include "formats/musicxml/MusicXmlStaffDistances.h"
#include "formats/musicxml/MusicXmlTextReader.h"
#include "score/model/ObjectList.h"

namespace vantra {

class CStaff;
class MusicXmlSource;

// Reads a MusicXML 2.0 partwise file into a fresh score document: page size
// and margins, credits and titles, then every part, measure and note. Each
// part starts a new staff, and so does every "print" (a new system or page)
// and "clef"; each measure becomes one bar of the current staff. Where the
// file gives the width of every measure of a system, its bars keep those
// widths, shared over the staff in proportion by the first layout.
class MusicXmlImporter {
public:
    // The message of a file that cannot be read; %s is the file's path.
    static constexpr std::string_view kErrorProcessing = "Error processing xml file\n%s";

    // Reads bytes (plain or gzip-compressed) into doc, an empty document.
    // A file that cannot be parsed fails and leaves doc untouched; a file
    // that breaks while its parts are read keeps what was built, and the
    // result is a success whose message says what happened.
    static ImportResult Read(CVantraDoc& doc, std::string_view bytes, const MusicXmlImportOptions& options);
    // The same with the file's bytes handed over: read in fragments, or parsed
    // where they lie when the file must be read whole.
    static ImportResult ReadText(CVantraDoc& doc, std::string&& bytes, const MusicXmlImportOptions& options);
    // The same with the file's text read from source: a measure at a time
    // where it can be (see CMusicXML::ReadFragments), so that a long score is
    // never held whole as text or tree beside the score built from it; else
    // whole, from wholeText when it holds the text already.
    static ImportResult ReadSource(CVantraDoc& doc, MusicXmlSource& source, const MusicXmlImportOptions& options,
                                   std::string* wholeText = nullptr);

    // The version number a file's software text gives: the text before its
    // first "-" without the product name (this program's, or the one its
    // files carried before), " Build " and every ".", read as a number; 0
    // for another program's file. A nonzero number marks the file as one
    // this program wrote, whose credits are its own headings.
    static int SoftwareNumber(std::string_view software);

private:
    // What the opening of a part says of its kind, measure by measure: a
    // drum part when it opens with the percussion clef, or, without a clef
    // of pitch before its first note, when that note is unpitched or its
    // staff has one line; a part of pitch when it opens otherwise; nothing
    // when it has no clef nor note.
    struct PartKindLook {
        bool oneLine = false;
        std::optional<bool> drum;
        void Look(pugi::xml_node measure);
    };
    class FragmentReader;
    class FragmentLook;

    MusicXmlImporter(CVantraDoc& doc, ImportResult& result, const MusicXmlImportOptions& options);

    static void TellEntities(const CMusicXML::EntityDeclarations& entities, ImportResult& result);
    static ImportResult ReadInFragments(CVantraDoc& doc, CMusicXML& xml, MusicXmlSource& source,
                                     std::vector<std::optional<bool>> partKinds,
                                     const MusicXmlImportOptions& options);
    void Run(pugi::xml_node root);
    void ReadHead(pugi::xml_node root);
    void BeginPart(pugi::xml_node root, pugi::xml_node part, std::optional<bool> drum);
    void EndPartRead();
    void FinishParts();
    void PrepareDocument();
    void ReadIdentification(pugi::xml_node root);
    void ReadDefaults(pugi::xml_node root);
    void ReadLineWidth(pugi::xml_node defaults);
    void ReadPageMargins(pugi::xml_node margins);
    void ApplyPageGeometry();
    void ReadParts(pugi::xml_node root);
    void TakePartKind(std::optional<bool> drum);
    void TakePartInstrument(pugi::xml_node root, pugi::xml_node part);
    void SeatBandMeasure();
    void SeatBandBar();
    void AddBandStaff(std::unique_ptr<CStaff> made);
    void ShiftStaffsAfter(ObjectList<CStaff>::Position pos, int dy);
    void FinishBandLine();
    void ReadMeasure(pugi::xml_node measure);
    void FinishEmptyMeasure(bool hasContent);
    void ReadPrint(pugi::xml_node print);
    void ReadTitleHeights(pugi::xml_node layout);
    void ApplyTitleHeights();
    void InsertBlankTitle(CStaff* before, int height);
    void ReadAttributes(pugi::xml_node attributes);
    void ReadKey(pugi::xml_node key);
    void ReadTime(pugi::xml_node time);
    uint16_t ShownTimeKind() const;
    void ReadClef(pugi::xml_node clef);
    void ReadBarline(pugi::xml_node barline, int measureNumber);
    void ReadMarkWordRemark(const char* remark);
    void ReadEnding(pugi::xml_node ending, int measureNumber);
    void ReadSound(pugi::xml_node sound);
    void ReadNoteOrForward(pugi::xml_node node, bool isNote);
    void EnterBar();
    void LeaveBar();
    void ReadNoteRemark(std::string_view remark);
    void TakeNoteTexts(CNote& note);
    void MakeStaff();
    std::unique_ptr<CStaff> BuildStaff(int top);
    void MakeBar(bool emptyMeasure);
    bool ContinuesPreviousBar(pugi::xml_node barline, std::string_view style);
    void ApplyBarType(CBar& bar, int code);
    void TakeWidth(pugi::xml_node measure);
    void TakeFileWidths(CStaff& staff);
    void EndPart();
    void RemoveStaffsOfPart();
    void Finish();

    ImportResult& m_result;
    MusicXmlImportState m_s;
    MusicXmlTextReader m_texts;
    MusicXmlNoteReader m_notes;
    std::vector<CStaff*> m_partStaffs;  // music staffs the current part made
    std::map<const CBar*, double> m_fileWidths;  // bar -> width the file gives it, in tenths
    // The measure goes on in the bar of the measure before it, as the
    // program's remark says (one bar split where its endings open or close).
    bool m_insideBar = false;
    MusicXmlBeams m_beams;                       // the part's beams as the file draws them
    MusicXmlBandLines m_band;                    // the first part's lines, which later parts follow
    MusicXmlStaffDistances m_distances;          // the room the file gives between staffs
    bool m_bandPart = false;                     // the part read goes into the first part's lines
    int m_measureIndex = 0;                      // the measure's place in its part, from 0
    int m_bandLine = -1;                         // the line the part's measure goes to
    int m_bandBar = 0;                           // and the bar's index in the line's staffs
    bool m_bandContinues = false;                // the measure goes on in the bar of the one before
    double m_lineWidth = 0.0;                    // tenths between the page's and the system's margins
    int m_savedBarsPerStaff = 1;
    int m_savedKey = 0;
    uint8_t m_savedInstrument = 0;
};

}  // namespace vantra
