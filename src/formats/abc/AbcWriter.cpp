#include "formats/abc/AbcWriter.h"

#include "formats/abc/AbcBarWriter.h"
#include "formats/abc/AbcFieldReader.h"
#include "formats/abc/AbcNotation.h"
#include "formats/abc/AbcSettingsLine.h"
#include "platform/AtomicFile.h"
#include "platform/Text.h"
#include "score/document/CVantraDoc.h"
#include "score/document/HeadingText.h"
#include "score/model/CBar.h"
#include "score/model/CStaff.h"

namespace vantra {
namespace {

// Heading texts are written at the oldest write level, which the ABC and
// .vtm saves share.
constexpr int kPlainTextLevel = 3;

}  // namespace

AbcWriter::AbcWriter(const CVantraDoc& doc, AbcWriterOptions options) : m_doc(doc), m_options(std::move(options)) {
    m_state.settings = AbcSettingsLine::StartState(m_options.ExportDefaults(), m_options.extensions);
    m_state.zoom = doc.m_scaleY;
}

std::string AbcWriter::PlainText(std::string_view text) {
    std::string plain = HeadingText::SubstitutePageFields(text, kPlainTextLevel);
    // A line break of its own would end the field early.
    for (char& c : plain) {
        if (c == '\r' || c == '\n') c = ' ';
    }
    return plain;
}

// A start repeat that no end repeat follows in its tune before the next
// start repeat (the program plays from the later one, and plays nothing
// again when none follows) is written as a plain bar line, for other
// programs refuse a start repeat left open; an end and start repeat whose
// start is left open so, as an end repeat.
void AbcWriter::FindUnpairedStartRepeats() {
    const CBar* open = nullptr;
    for (const auto& staff : m_doc.m_staffs) {
        if (staff->IsTitleStaff() && !staff->m_titleText.empty()) {
            if (open != nullptr) m_state.unpairedStartRepeats.insert(open);
            open = nullptr;
        }
        if (!staff->IsPipeStaff()) continue;
        for (const auto& bar : staff->m_bars) {
            const int line = bar->GetBarLineType();
            if (line == CBar::kBarLineLeftRepeat) {
                if (open != nullptr) m_state.unpairedStartRepeats.insert(open);
                open = bar.get();
            } else if (line == CBar::kBarLineRightRepeat) {
                open = nullptr;
            } else if (line == CBar::kBarLineRightLeftRepeat) {
                open = bar.get();
            }
        }
    }
    if (open != nullptr) m_state.unpairedStartRepeats.insert(open);
}

// Each line's last bar leads to the next line's first bar within a tune.
void AbcWriter::LinkLines() {
    const CBar* last = nullptr;
    for (const auto& staff : m_doc.m_staffs) {
        if (staff->IsTitleStaff() && !staff->m_titleText.empty()) last = nullptr;
        if (!staff->IsPipeStaff() || staff->ContinuesPartGroup() || staff->m_bars.IsEmpty()) continue;
        if (last != nullptr) m_state.nextLineBar[last] = staff->m_bars.begin()->get();
        last = std::prev(staff->m_bars.end())->get();
    }
}

std::string AbcWriter::Write() {
    m_structure = RepeatStructure::Of(m_doc.m_staffs);
    m_state.structure = &m_structure;
    FindUnpairedStartRepeats();
    LinkLines();
    for (const auto& staff : m_doc.m_staffs) {
        if (staff->IsTitleStaff()) {
            if (staff->m_titleText.empty()) {
                WriteTextStaff(*staff);
            } else {
                WriteTuneHeader(*staff);
            }
        } else if (staff->IsPipeStaff() && !staff->m_bars.IsEmpty()) {
            WritePipeStaff(*staff);
        }
    }
    Finish();
    return std::move(m_state.out);
}

void AbcWriter::WriteTuneHeader(const CStaff& staff) {
    // The blank line that ends a tune comes after a tune without music has
    // its key: a blank line ends the header, and a tune needs one.
    if (!CloseTuneWithoutMusic() && !m_state.firstTune) m_state.Line("");
    m_state.lastPart = 0;
    m_state.lastBarCode = -1;
    m_state.firstEndingOpen = false;
    m_state.firstEndingClosed = false;
    m_state.repeatMovedTo = m_state.repeatMovedFrom = nullptr;
    m_state.endRepeatAt = std::string::npos;
    m_state.endRepeatBeforeSecondEnding = false;
    m_state.sectionEndAt = std::string::npos;
    m_state.repeatBeforeNote = nullptr;
    m_state.firstEndingClosesEarly = m_state.copyAfter = m_state.copyFirst = m_state.copyLast = nullptr;
    m_state.secondEndingClosesAt = nullptr;
    m_state.tuneWithoutMusic = true;
    m_state.xWritten = true;
    m_state.Line("X:" + text::FormatInt(m_state.tuneNumber++));
    m_state.settings.tempo = staff.m_tempo;
    WriteSettingsLine(staff);
    m_state.Line("T:" + PlainText(staff.m_titleText));
    m_state.tWritten = true;
    m_state.headerPending = true;
    if (!staff.m_composerText.empty()) m_state.Line("C:" + PlainText(staff.m_composerText));
    if (!staff.m_categoryText.empty()) m_state.Line("R:" + PlainText(staff.m_categoryText));
    m_state.firstTune = false;
    WriteHeaderAndFooter();
}

// A tune whose header was written without any music still needs its "K:"
// line before the next tune starts; true when it was written.
bool AbcWriter::CloseTuneWithoutMusic() {
    if (!m_state.tuneWithoutMusic) return false;
    m_state.Line("K:HP");
    m_state.Line("");
    m_state.headerPending = false;
    return true;
}

// A heading with no text in any of its three parts.
bool AbcWriter::IsBlank(std::string_view heading) {
    return text::Trim(text::Replace(heading, HeadingText::kSeparator, "")).empty();
}

// The page's own header and footer, in the directives abcm2ps prints on
// every page (the program reads them back). One without text is written
// only where a new score would have one, as an empty directive.
void AbcWriter::WriteHeading(std::string_view directive, const std::string& heading, const std::string& byDefault) {
    if (IsBlank(heading)) {
        if (!IsBlank(byDefault)) m_state.Line("%%" + std::string(directive) + " \"\"");
    } else if (heading != byDefault) {
        m_state.Line("%%" + std::string(directive) + " \"" + AbcNotation::AbcmHeading(heading) + "\"");
    }
}

void AbcWriter::WriteHeaderAndFooter() {
    if (!m_options.extensions || m_state.headerFooterWritten) return;
    WriteHeading(AbcFieldReader::kHeaderDirective, m_doc.m_headerText, m_options.defaultHeader);
    WriteHeading(AbcFieldReader::kFooterDirective, m_doc.m_footerText, m_options.defaultFooter);
    m_state.headerFooterWritten = true;
}

void AbcWriter::WriteTextStaff(const CStaff& staff) {
    if (!m_options.extensions) return;
    m_state.BreakMusicLine();
    m_state.lineStart = m_state.out.size();
    WriteSettingsLine(staff);
    std::string line = "%%" + std::string(AbcFieldReader::kTextDirective) + " " + PlainText(staff.m_composerText);
    if (!staff.m_categoryText.empty()) {
        if (!staff.m_composerText.empty()) line += "\\n";
        line += PlainText(staff.m_categoryText);
    }
    m_state.Line(line);
}

void AbcWriter::WritePipeStaff(const CStaff& staff) {
    m_state.BreakMusicLine();
    m_state.lineStart = m_state.out.size();
    OpenTuneForMusic();
    UpdateVoice(staff);
    AbcBarWriter bars(m_state, m_options, staff);
    for (const auto& bar : staff.m_bars) bars.WriteBar(*bar);
    m_state.Line("");
    m_state.lineBreakPending = false;
}

// Music before any title staff gets a tune of its own with an empty title.
void AbcWriter::OpenTuneForMusic() {
    if (m_state.tWritten) return;
    m_state.Line("X:" + text::FormatInt(m_state.tuneNumber++));
    m_state.Line("T:");
    m_state.xWritten = true;
    m_state.tWritten = true;
    m_state.firstTune = false;
    WriteHeaderAndFooter();
}

void AbcWriter::UpdateVoice(const CStaff& staff) {
    if ((staff.m_flags & CStaff::kMaskPartGroup) == CStaff::kFlagContinuedByNext) {
        m_state.voice = 1;
        m_state.voicePending = true;
    } else if (staff.m_flags & CStaff::kFlagContinuesGroup) {
        ++m_state.voice;
        m_state.voicePending = true;
    }
}

void AbcWriter::WriteSettingsLine(const CStaff& staff) {
    const std::string line = AbcSettingsLine::Build(staff, m_state.zoom, m_state.settings);
    if (!line.empty()) m_state.FieldLine(line);
}

void AbcWriter::Finish() {
    if (!m_state.xWritten) m_state.Line("X:" + text::FormatInt(m_state.tuneNumber));
    if (!m_state.tWritten) m_state.Line("T:");
    if (m_state.headerPending) m_state.Line("K:HP");
    m_state.Line("");
    // The file header defines the decorations abcm2ps does not know and,
    // when an ending runs longer than abcm2ps brackets whole by itself,
    // how many bars a bracket may span, so that it closes on its last bar.
    std::string definitions;
    const int longestEnding = AbcNotation::LongestEndingBars(m_state.out);
    if (longestEnding > AbcNotation::kAbcm2psBracketBars) {
        definitions += "%%rbmax " + text::FormatInt(longestEnding) + "\r\n";
    }
    for (const std::string& name : m_state.decorations) {
        const std::string line = AbcNotation::DecorationDefinition(name);
        if (!line.empty()) definitions += line + "\r\n";
    }
    if (!definitions.empty()) m_state.out.insert(0, definitions + "\r\n");
}

void AbcWriter::SaveFile(CVantraDoc& doc, const std::filesystem::path& path, const AbcWriterOptions& options) {
    const std::string text = WriteDocument(doc, options);
    WriteFileAtomically(path, text);
    doc.SetModifiedFlag(false);
}

}  // namespace vantra
