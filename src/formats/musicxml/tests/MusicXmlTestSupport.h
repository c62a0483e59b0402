#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "score/document/CVantraDoc.h"
#include "score/document/DocumentDefaults.h"

namespace vantra::musicxmltest {

struct NoteSpec {
    int pitch = 4;
    int length = 16;
    uint32_t flags = 0;       // dot, tie, tuplet start, accent bits ...
    int accidental = 0;
    uint32_t markWord = 0;
    uint16_t tupletWord = 0;
    uint8_t shape = 0;
    std::string annotation;
};

struct BarSpec {
    std::vector<NoteSpec> notes;
    int barType = 2;
    int beats = 0;  // 0: the staff's
    int unit = 0;
    int key = -1;   // -1: the staff's
};

struct StaffSpec {
    std::vector<BarSpec> bars;
    uint8_t kind = 0;
    int partIndex = 0;
    int beats = 2;
    int unit = 4;
    int key = 2;
    bool showKey = false;
};

// Document defaults with real fonts and a staff height, as a configured
// program has them.
const DocumentDefaults& TestDefaults();
std::unique_ptr<CVantraDoc> NewDocument();
CStaff* AddMusicStaff(CVantraDoc& doc, const StaffSpec& spec);
CStaff* AddTitleStaff(CVantraDoc& doc, const std::string& title, const std::string& category,
                      const std::string& composer);

// What a band score (staffs played together, the drums under the pipes)
// must keep through an export and an import, a line a staff, bar and note:
// each staff's kind, part and place in its group, each bar's line and
// notes at their times in it, and under each note of a staff that follows
// the bars above the note of that staff it sounds with.
std::string DescribeBand(const CVantraDoc& doc);

// The MusicXML 2.0 DTD folder of the shared corpora, when present.
std::optional<std::filesystem::path> DtdFolder();
bool HaveXmllint();
// Validates the document against the MusicXML 2.0 DTD offline; empty when
// valid, else xmllint's complaints.
std::string ValidateAgainstDtd(const std::string& xml);

// Counts read from a MusicXML text with an XML reader of its own, over the
// parts that stay visible (the last "staff-details" of a hidden part says
// print-object="no"): measures, measures holding notes, and notes that are
// not chord members.
struct XmlCounts {
    int measures = 0;
    int measuresWithNotes = 0;
    int notes = 0;
};
XmlCounts CountFromXml(const std::string& xml);

std::string ReadFile(const std::filesystem::path& path);

}  // namespace vantra::musicxmltest
