#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "formats/musicxml/MusicXmlExportOptions.h"
#include "formats/musicxml/MusicXmlNoteWriter.h"
#include "platform/Rect.h"
#include "score/model/FontRecord.h"
#include "score/model/RepeatStructure.h"

namespace vantra {

class CBar;
class CNote;
class CStaff;
class CVantraDoc;
class MusicXmlHeadingWriter;
class MusicXmlPageGeometry;

// Writes the part list and the parts of a score. Staffs are visited in
// order; a music staff's part index chooses its part (P1 collects single
// staffs and the first staffs of groups, P2 the second staffs, and so on);
// each bar becomes a measure, and a bar whose endings open or close inside
// it becomes a measure for each stretch between those places.
class MusicXmlPartWriter {
public:
    // defaults: the "defaults" element, which gets the staff layout.
    MusicXmlPartWriter(const CVantraDoc& doc, const MusicXmlExportOptions& options,
                       MusicXmlHeadingWriter& headings, const MusicXmlPageGeometry& page, double millimeters,
                       pugi::xml_node defaults);

    void Write(pugi::xml_node root);

    // The duration grid of a part: 1 times the smallest common multiple of
    // the tuplet note counts of its notes.
    static int GridOf(const std::vector<const CStaff*>& staffs);
    bool EquallyHigh(const std::map<int, std::vector<const CStaff*>>& staffsOfIndex) const;

private:
    struct Part {
        std::string id;
        pugi::xml_node element;
        int nextMeasure = 1;
        int lastKey = -1;
        int lastBeats = 0;
        int lastUnit = 0;
        double lastTempo = 0;          // crotchets a minute, the last <sound> written
        int lastTempoBeats = 0;        // and the beats a minute of its staff
        bool lastShownNone = false;    // the last <time> written is not printed
        bool started = false;          // the first measure is written
        bool drumClef = false;         // the clef written last is the percussion clef
        bool deferredForward = false;  // the next measure starts with a forward repeat
        bool othersForward = false;    // that repeat is for other programs only
        bool hidden = false;           // the measures written last are hidden fillers
        bool afterRollIn = false;      // the measure written last is silent beside a roll-in
        std::vector<std::string> openEndings;
        // Whether the ending opened last goes on over the bars after its own.
        bool endingRunsOn = false;
        const CBar* previousBar = nullptr;
        const CBar* openingBar = nullptr;  // the staff's empty first bar, not written as a measure
        int grid = 1;
        MusicXmlNoteWriter notes;
    };

    Part& PartFor(const CStaff& staff, pugi::xml_node root, pugi::xml_node partList);
    void WriteStaff(const CStaff& staff, Part& part);
    std::vector<const CStaff*> GroupOf(const CStaff& staff) const;
    long long TimeBeside(const CBar& bar) const;
    void WriteSilentMeasure(const CStaff& staff, const CBar& bar, Part& part, long long ticks);
    void FollowLeader(pugi::xml_node measure, const CBar& bar, size_t index, Part& part);
    // Writes the bar as one measure.
    void WriteMeasure(const CStaff& staff, const CBar& bar, Part& part, bool firstOfStaff);
    void WriteLentEndingCopy(const CBar& bar, Part& part);
    bool OpensLentEnding(const CNote& note) const;
    struct NotesWritten {
        int count = 0;
    };
    struct EndingLead {
        const CNote* note = nullptr;  // the note carrying the ending, or none
        int gracenotes = 0;           // the gracenotes written before it
    };
    static EndingLead FindEndingLead(const std::vector<const CNote*>& notes);
    static std::string MarkWordRemark(uint32_t markWord, int gracenotesBefore);
    bool IsPickup(const CBar& bar, const Part& part) const;
    // The notes [from, to) of the bar's notes; a measure that goes on in
    // the bar of the measure before it (continues) opens with a bar line
    // saying so.
    NotesWritten WriteNotes(pugi::xml_node measure, const CStaff& staff, const CBar& bar, Part& part,
                            const std::vector<const CNote*>& notes, size_t from, size_t to, bool continues);
    std::vector<size_t> InsideBarStarts(const CBar& bar, const std::vector<const CNote*>& notes) const;
    bool MaySplit(const CBar& bar) const;
    const CBar* LeaderOf(const CBar& bar) const;
    static long long Ticks(const std::vector<const CNote*>& notes, size_t from, size_t to);
    void WriteInsideBarRight(pugi::xml_node measure, Part& part, bool repeatBack);
    static void ShareWidth(const std::vector<pugi::xml_node>& measures, const std::vector<long long>& ticks);
    void WriteNoteTexts(pugi::xml_node measure, const CStaff& staff, const CNote& note, bool carriesEnding);
    pugi::xml_node BeginMeasure(Part& part, const CBar& bar);
    static const CBar* OpeningBefore(const CBar& bar, const Part& part);
    int WidthInTenths(const CBar& bar, int left) const;
    void WritePrint(pugi::xml_node measure, const CStaff& staff, const Part& part);
    void WriteSystemLayout(pugi::xml_node print, int measureNumber, const CStaff& staff, const Part& part);
    void WriteAttributes(pugi::xml_node measure, const CStaff& staff, const CBar& bar, Part& part,
                         bool firstOfStaff = false);
    void WriteTempo(pugi::xml_node measure, const CStaff& staff, const CBar& bar, Part& part, bool firstOfPart);
    void WriteLeftBarline(pugi::xml_node measure, Part& part, const CNote* endingNote, int gracenotesBefore,
                          bool continues = false);
    void WriteNoteText(pugi::xml_node measure, const char* mark, const std::string& text,
                       const FontSpec& font);
    void WriteEndingStart(pugi::xml_node barline, const CNote& note, int gracenotesBefore, Part& part);
    void WriteRightBarline(pugi::xml_node measure, const CBar& bar, Part& part);
    void FindMovedRepeats(const CStaff& staff, const CBar* lineBefore);
    void FindOthersForwardRepeats();
    void FindTunesWithoutRepeats();
    const CBar* NextBarOfPart(const CBar& bar) const;
    const CBar* NextMeasureBar(const CBar& bar) const;
    const CBar* EndingEndBar(const CBar& bar, uint32_t mark) const;
    bool IsLaterPickup(const CStaff& staff, const CBar& bar, const Part& part) const;
    bool EndingEndsWith(const CBar& bar, const Part& part) const;
    void StopEnding(pugi::xml_node barline, Part& part);
    void WriteFiller(Part& part, const CBar& bar, int upTo);
    void WriteEmptyPart(pugi::xml_node root, pugi::xml_node partList);
    void WritePendingTitles(pugi::xml_node measure, const CStaff& staff);
    static bool ShowsWords(const CStaff& title);
    void WriteTitleStaff(pugi::xml_node measure, const CStaff& title, const Rect& reference, int offsetX,
                         int offsetY, bool withHeight = false);
    static bool Skipped(const CNote& note);
    static size_t HiddenRunEnd(const std::vector<const CNote*>& notes, size_t first);
    static std::string HiddenRunRemark(const std::vector<const CNote*>& notes, size_t first);
    static bool StandsForAbbreviation(const std::vector<const CNote*>& notes, size_t index);
    static std::string AbbreviationRemark(const CNote& note);
    void WritePrintedNotes(pugi::xml_node measure, const CStaff& staff, std::vector<const CNote*>& printed);
    static constexpr size_t kNotWritten = static_cast<size_t>(-1);
    static std::vector<size_t> WrittenPlaces(const std::vector<const CNote*>& notes, const CStaff& staff);
    static std::vector<MusicXmlNoteWriter::BeamPartners> BeamPartnersOf(const std::vector<const CNote*>& notes,
                                                                         const CStaff& staff);

    const CVantraDoc& m_doc;
    const MusicXmlExportOptions& m_options;
    MusicXmlHeadingWriter& m_headings;
    const MusicXmlPageGeometry& m_page;
    double m_millimeters;
    pugi::xml_node m_defaults;
    // The score's repeats and endings, read once: the endings are written
    // as it reads them (bars that each carry the same ending are one).
    RepeatStructure m_structure;
    uint32_t Mark(const CNote& note) const { return m_structure.MarkOf(note); }
    std::vector<std::unique_ptr<Part>> m_parts;
    std::map<int, Part*> m_partOfIndex;  // staff part index -> part
    std::map<int, int> m_gridOfIndex;
    std::vector<const CStaff*> m_pendingTitles;  // title staffs whose texts the next measure carries
    const CStaff* m_previousMusicStaff = nullptr;
    // The system distance (tenths) the first part gave the measure that
    // starts each of its systems, by measure number; the other parts' staffs
    // of a system take it over.
    std::map<int, double> m_systemDistances;
    std::map<const CBar*, int> m_othersBarLine;  // bar lines written otherwise for other programs
    std::set<const CBar*> m_othersForward;       // bars given a start repeat for other programs only
    std::set<const CStaff*> m_unrepeated;        // the lines of tunes without an end repeat
    // A bar split into measures: the time of each, and the one the end
    // repeat moved before the second ending closes.
    struct Split {
        std::vector<long long> ticks;
        std::optional<size_t> repeatBack;
    };
    std::map<const CBar*, Split> m_splits;
    // The measures written for each bar, in order.
    std::map<const CBar*, std::vector<pugi::xml_node>> m_measuresOf;
    std::optional<int> m_firstNumber;  // the number of the first part's first measure, once written
    bool m_staffDistanceWritten = false;
    bool m_writeStaffHeights = false;  // each system's layout gives its staff's height
    std::optional<int> m_catchUp;  // the number of the first measure of the first part's line written last
    int m_currentPage = 1;
    bool m_pageViewWritten = false;
};

}  // namespace vantra
