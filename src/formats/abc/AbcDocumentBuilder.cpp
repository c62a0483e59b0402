/*
 * Turns a parsed ABC import into the staffs of a document. ReadInto parses the bytes with
 * AbcReader and then calls Build. Build replays each imported staff through one
 * ImportedScoreBuilder, setting the document's default staff format from that staff's file
 * settings just before its replay and restoring it afterwards. The built staffs are then finished
 * (file heights, title and text fields, drum header, chord texts), linked to their part group head
 * and moved into the document, which finally takes the file-wide fields. Import only fills the
 * read options from the document's own defaults before calling ReadInto.
 */
#include "formats/abc/AbcDocumentBuilder.h"

#include <memory>
#include <new>
#include <stdexcept>
#include <vector>

#include "formats/abc/AbcReader.h"
#include "score/document/CVantraDoc.h"
#include "score/model/StaffBuildContext.h"

namespace vantra {
namespace {

// Puts the document's default staff format back when the build ends.
class FormatGuard {
public:
    // Keeps a copy of the format as it was on entry, and the destructor writes it back even when
    // the build throws while unwinding.
    explicit FormatGuard(DefaultStaffFormat& format) : m_format(format), m_saved(format) {}
    ~FormatGuard() { m_format = m_saved; }
    const DefaultStaffFormat& Saved() const { return m_saved; }

private:
    DefaultStaffFormat& m_format;
    DefaultStaffFormat m_saved;
};

}  // namespace

void AbcDocumentBuilder::Build(const AbcImport& import, CVantraDoc& doc, const ImportBuildSettings& settings) {
    const size_t count = import.score.staffs.size();
    std::vector<std::unique_ptr<CStaff>> staffs;
    {
        FormatGuard guard(doc.m_defaultFormat);
        StaffBuildContext context = doc.MakeStaffBuildContext();
        ImportedScoreBuilder builder(context, settings);
        for (size_t i = 0; i < count; ++i) {
            // Each staff starts again from the saved format, so the line space or kind that one
            // staff's settings gave does not carry over into the next staff.
            doc.m_defaultFormat = guard.Saved();
            // PrepareFormat changes the music font height only in the context, so the fonts are
            // reset from the document for each staff.
            context.staffFonts = doc.m_staffFonts;
            PrepareFormat(import.extras[i].settings, doc, context);
            Replay(*import.score.staffs[i], builder);
        }
        // The staffs are taken inside this scope, while the prepared format still stands; the
        // guard restores it at the closing brace.
        staffs = builder.TakeStaffs();
    }
    // The loops below index the built staffs with the import's indexes, so there must be exactly
    // one built staff per imported staff.
    if (staffs.size() != count) throw std::logic_error("The ABC staffs were not all built.");
    for (size_t i = 0; i < count; ++i) {
        FinishStaff(*staffs[i], *import.score.staffs[i], import.extras[i], import, doc.m_scaleY);
    }
    for (size_t i = 0; i < count; ++i) {
        const int head = import.extras[i].partGroupHead;
        // A head is ignored when it is negative, out of range or the staff itself; with three
        // staffs, staff 0 with head 2 is linked to staffs[2].
        if (head >= 0 && static_cast<size_t>(head) < count && static_cast<size_t>(head) != i) {
            staffs[i]->SetPartGroupHead(staffs[static_cast<size_t>(head)].get());
        }
    }
    // The document takes ownership here, so every unique_ptr in staffs is empty afterwards.
    for (auto& staff : staffs) doc.AddStaff(std::move(staff));
    ApplyDocumentFields(import, doc);
}

ImportResult AbcDocumentBuilder::ReadInto(CVantraDoc& doc, std::string_view bytes, const AbcReadOptions& options,
                                          const ImportBuildSettings& settings) {
    AbcImport import;
    ImportResult status = AbcReader::Read(bytes, options, import);
    if (!status.Ok()) return status;
    // The first staff starts just below the top of the page.
    ImportBuildSettings placed = settings;
    placed.firstTop = doc.m_pageRect.top - 2;
    try {
        Build(import, doc, placed);
    } catch (const std::bad_alloc&) {
        return ImportResult::Failure("Not enough memory to build the score.");
    } catch (const std::exception& e) {
        return ImportResult::Failure(std::string("The score could not be built: ") + e.what());
    }
    // ABC gives no bar widths: the bars are measured and shared over their
    // lines once, as for every foreign format.
    doc.m_imported = 1;
    // Reaching this line means the build succeeded, so the status from the reader is returned,
    // notices included.
    return status;
}

ImportResult AbcDocumentBuilder::Import(CVantraDoc& doc, std::string_view bytes,
                                        const std::array<uint16_t, 10>& gracenoteLengths) {
    AbcReadOptions options;
    const DefaultStaffFormat& format = doc.m_defaultFormat;
    // A file without its own M: or Q: line is read with the document's default time signature and
    // tempo.
    options.defaults.time.kind = format.timeSigKind;
    options.defaults.time.beats = format.beats;
    options.defaults.time.unit = format.beatUnit;
    options.defaults.tempoWord = format.tempo;
    options.gracenoteLengths = gracenoteLengths;
    ImportBuildSettings settings;
    // The same gracenote values go to both the reader and the builder.
    settings.gracenoteLengths = gracenoteLengths;
    return ReadInto(doc, bytes, options, settings);
}

// The staff about to be made takes the settings the file gave for it.
void AbcDocumentBuilder::PrepareFormat(const AbcStaffSettings& settings, CVantraDoc& doc, StaffBuildContext& context) {
    DefaultStaffFormat& format = doc.m_defaultFormat;
    // The file gives line space unscaled; the document keeps it multiplied by its vertical scale.
    if (settings.lineSpace) format.lineSpace = static_cast<float>(*settings.lineSpace) * doc.m_scaleY;
    if (settings.gracing) format.gracing = *settings.gracing;
    if (settings.pointing) format.pointing = *settings.pointing;
    if (settings.beating) format.beating = *settings.beating;
    if (settings.instrument) format.instrument = static_cast<uint8_t>(*settings.instrument);
    // keyWord replaces the low six bits of the key and key then replaces the low four; for
    // example, 0xC5 with keyWord 0x12 gives 0xD2, and then key 0x07 gives 0xD7.
    if (settings.keyWord) format.key = static_cast<uint8_t>((format.key & ~0x3F) | *settings.keyWord);
    if (settings.key) format.key = static_cast<uint8_t>((format.key & ~0x0F) | (*settings.key & 0x0F));
    // The staff kind is always set, unlike the optional settings above.
    format.kind = static_cast<uint8_t>(settings.kind);
    if (settings.musicFontHeight) context.staffFonts[CStaff::kFontStaff].logFont.height = *settings.musicFontHeight;
}

void AbcDocumentBuilder::Replay(const ImportedStaff& staff, ImportedScoreBuilder& builder) {
    // Title and text staffs carry no bars, so they are built in one call.
    switch (staff.kind) {
        case ImportedStaffKind::Title: builder.TitleStaff(staff); return;
        case ImportedStaffKind::Text: builder.TextStaff(staff); return;
        case ImportedStaffKind::Music: break;
    }
    builder.BeginMusicStaff(staff);
    for (const ImportedBar& bar : staff.bars) {
        builder.BeginBar(bar);
        for (const ImportedNote& note : bar.notes) builder.Note(note);
        builder.EndBar();
    }
    builder.EndMusicStaff();
}

void AbcDocumentBuilder::FinishStaff(CStaff& made, const ImportedStaff& staff, const AbcStaffExtras& extras,
                                     const AbcImport& import, float zoom) {
    const std::optional<int>& lineSpace = extras.settings.lineSpace;
    // The first layout sets the height the file gives, at the paper's scale.
    if (lineSpace && *lineSpace > 0) made.m_heightFromFile = *lineSpace;
    switch (staff.kind) {
        case ImportedStaffKind::Title:
            made.m_tempo = static_cast<uint16_t>(staff.tempoWord);
            made.m_timeSigKind = static_cast<uint16_t>(staff.time.kind);
            made.m_beats = static_cast<uint8_t>(staff.time.beats);
            made.m_beatUnit = static_cast<uint8_t>(staff.time.unit);
            if (lineSpace) made.m_lineSpace = static_cast<float>(*lineSpace) * zoom;
            break;
        case ImportedStaffKind::Text:
            made.m_categoryText = staff.categoryText;
            if (lineSpace) {
                made.m_lineSpace = static_cast<float>(*lineSpace) * zoom;
                // The bottom of a text staff's rectangle is set to its top minus the scaled line
                // space, truncated to an int.
                made.m_rect.bottom = made.m_rect.top - static_cast<int>(made.m_lineSpace);
            }
            break;
        case ImportedStaffKind::Music:
            made.SetStaffType(extras.settings.kind);
            // SetStaffType must run first, because IsDrumStaff reads the kind it sets.
            if (made.IsDrumStaff()) ShowDrumStaffHeader(made);
            CopyChordTexts(made, staff, import);
            break;
    }
}

// A drum staff's first bar shows the percussion clef only when the staff's
// options ask for it, and its time signature when the staff flags do.
void AbcDocumentBuilder::ShowDrumStaffHeader(CStaff& made) {
    CBar* first = made.GetFirstBar();
    if (first == nullptr) return;
    first->SetShowClef(made.ShowsPercussionClef() != 0);
    first->SetShowTimeSignature((made.m_flags & CStaff::kFlagFirstTimeSignature) != 0);
}

void AbcDocumentBuilder::CopyChordTexts(CStaff& made, const ImportedStaff& staff, const AbcImport& import) {
    // Chord texts are keyed by the id of an imported note.
    if (import.chordTexts.empty()) return;
    size_t barIndex = 0;
    // Built bars and notes are paired with the imported ones by position, and each walk stops at
    // whichever list is shorter.
    for (const auto& bar : made.m_bars) {
        if (barIndex >= staff.bars.size()) break;
        const std::vector<ImportedNote>& notes = staff.bars[barIndex++].notes;
        size_t noteIndex = 0;
        for (const auto& note : bar->m_notes) {
            if (noteIndex >= notes.size()) break;
            const auto found = import.chordTexts.find(notes[noteIndex++].id);
            if (found != import.chordTexts.end()) note->m_userText = found->second;
        }
    }
}

void AbcDocumentBuilder::ApplyDocumentFields(const AbcImport& import, CVantraDoc& doc) {
    if (import.pageHeader) doc.m_headerText = *import.pageHeader;
    doc.m_importUnitLength = import.score.importUnitLength;
    // This only ever turns the legacy layout on; a file without it leaves the document's value as
    // it was.
    if (import.legacyLayout) doc.m_legacyLayout = true;
    if (import.pageFooter) doc.m_footerText = *import.pageFooter;
    if (import.scaleWord) {
        doc.m_scaleWord = static_cast<uint16_t>(*import.scaleWord);
        // The saved scale word is set equal to the scale word, so the file's scale counts as the
        // document's stored one.
        doc.m_savedScaleWord = doc.m_scaleWord;
    }
    DefaultStaffFormat& format = doc.m_defaultFormat;
    const ImportedScore& score = import.score;
    if (score.defaultTempoWord) format.tempo = static_cast<uint16_t>(*score.defaultTempoWord);
    if (score.defaultTimeSignature) {
        format.timeSigKind = static_cast<uint16_t>(score.defaultTimeSignature->kind);
        format.beats = static_cast<uint8_t>(score.defaultTimeSignature->beats);
        format.beatUnit = static_cast<uint8_t>(score.defaultTimeSignature->unit);
    }
    // The flags and settings left after the last staff become the document's defaults; unlike
    // PrepareFormat, the key is not applied here.
    format.staffFlags = import.finalStaffFlags;
    const AbcStaffSettings& settings = import.finalSettings;
    if (settings.lineSpace) format.lineSpace = static_cast<float>(*settings.lineSpace) * doc.m_scaleY;
    if (settings.gracing) format.gracing = *settings.gracing;
    if (settings.pointing) format.pointing = *settings.pointing;
    if (settings.beating) format.beating = *settings.beating;
    if (settings.instrument) format.instrument = static_cast<uint8_t>(*settings.instrument);
    format.kind = static_cast<uint8_t>(settings.kind);
    // The music font height goes into the document's own fonts here, not into a build context.
    if (settings.musicFontHeight) doc.m_staffFonts[CStaff::kFontStaff].logFont.height = *settings.musicFontHeight;
}

}  // namespace vantra
