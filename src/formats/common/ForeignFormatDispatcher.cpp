#include "formats/common/ForeignFormatDispatcher.h"

#include "formats/abc/AbcDocumentBuilder.h"
#include "formats/abc/AbcImport.h"
#include "formats/abc/AbcWriter.h"
#include "formats/abc/AbcWriterOptions.h"
#include "formats/common/BagpipeDocumentImport.h"
#include "formats/abc/AbcReader.h"
#include "formats/common/FormatRegistry.h"
#include "formats/common/ImportedScoreBuilder.h"
#include "formats/musicxml/CMusicXML.h"
#include "formats/musicxml/MusicXmlFormat.h"
#include "formats/musicxml/MusicXmlSource.h"
#include "formats/musicxml/MxlContainer.h"
#include "platform/Text.h"
#include "score/document/CVantraDoc.h"
#include "score/draw/PrintPreparation.h"

namespace vantra {

bool ForeignFormatDispatcher::Import(CVantraDoc& doc, const std::filesystem::path& path,
                                     std::string_view extension, std::string& content, std::string& error) {
    m_warnings.clear();
    const std::string ext = text::ToLower(extension);
    ImportResult result = ImportResult::Failure("The file extension ." + ext + " is not supported.");
    if (ext == "xml" || ext == "musicxml" || ext == "mxl") {
        if (ext == "mxl") {
            std::string unpacked;
            if (!MxlContainer::ExtractScore(content, unpacked, error)) return false;
            content = std::move(unpacked);  // the container's bytes are freed
        }
        const MusicXmlImportOptions options = MusicXmlImportOptions::ForDocument(doc, path.string());
        result = MusicXmlFormat::ImportText(doc, std::move(content), options);
    } else if (ext == "abc") {
        AbcReadOptions options;
        options.gracenoteLengths = m_gracenoteLengths;
        ImportBuildSettings settings;
        settings.firstTop = doc.m_pageRect.top;
        settings.gracenoteLengths = m_gracenoteLengths;
        result = AbcDocumentBuilder::ReadInto(doc, content, options, settings);
    } else if (ext == "bww" || ext == "bmw" || ext == "bgp") {
        result = BagpipeDocumentImport::Import(doc, ext, content, m_gracenoteLengths);
    }
    return Took(result, path, error);
}

bool ForeignFormatDispatcher::ImportFile(CVantraDoc& doc, const std::filesystem::path& path,
                                         std::string_view extension, std::string& error) {
    const std::string ext = text::ToLower(extension);
    if (ext != "xml" && ext != "musicxml" && ext != "mxl") return ForeignFormats::ImportFile(doc, path, ext, error);
    m_warnings.clear();
    const MusicXmlImportOptions options = MusicXmlImportOptions::ForDocument(doc, path.string());
    if (ext != "mxl") {
        MusicXmlFileSource source(path, MaxInputBytes(ext));
        return Took(MusicXmlFormat::ImportSource(doc, source, options), path, error);
    }
    // The container's bytes are held (the score inflates from them), the
    // score's text never whole.
    const std::string container = ReadWholeFile(path, MaxInputBytes(ext));
    const std::unique_ptr<MusicXmlSource> score = MxlContainer::OpenScore(container, error);
    return score && Took(MusicXmlFormat::ImportSource(doc, *score, options), path, error);
}

// What an import gave: false with its message when it failed, else true,
// with what it skipped kept for the user.
bool ForeignFormatDispatcher::Took(const ImportResult& result, const std::filesystem::path& path,
                                   std::string& error) {
    if (!result.Ok()) {
        error = result.Message().empty() ? "Cannot read " + path.string() : result.Message();
        return false;
    }
    if (!result.Problems().empty() || !result.Message().empty()) m_warnings = result.UserText(50);
    return true;
}

std::uintmax_t ForeignFormatDispatcher::MaxInputBytes(std::string_view extension) const {
    const std::string ext = text::ToLower(extension);
    if (ext == "abc") return AbcReader::kMaxBytes;
    if (const FormatEntry* entry = FormatRegistry::FindByExtension(ext)) return entry->maxBytes;
    return CMusicXML::kMaxInputBytes;
}

namespace {

// The score as it prints: a copy made through the native format, so that
// the window that shows the score keeps its own layout, set on paper as the
// program prints it and vantra3-render renders it, whatever the zoom and
// size of the window the score was laid out in.
std::unique_ptr<CVantraDoc> OnPaper(const CVantraDoc& doc, Surface& measuring) {
    DocumentServices services;
    services.defaults = doc.Services().defaults;
    auto paper = std::make_unique<CVantraDoc>(services);
    paper->LoadNativeBytes(doc.SaveNativeBytes(SaveType::Current));
    paper->UpdateHeaderFooterFields();
    paper->SetPathName(doc.GetPathName());
    paper->NumberBars();
    PrintPreparation(*paper).Prepare(measuring);
    return paper;
}

}  // namespace

std::optional<std::string> ForeignFormatDispatcher::Export(const CVantraDoc& doc, SaveType type, std::string& error) {
    switch (type) {
        case SaveType::Abc: return AbcWriter::WriteDocument(doc, AbcWriterOptions::ForDocument(doc, true));
        case SaveType::MusicXml: {
            MusicXmlExportOptions options = MusicXmlExportOptions::ForDocument(doc);
            options.instrumentName = m_instrumentNames;
            if (!m_measuring) return MusicXmlFormat::Export(doc, options, error);
            // MusicXML describes the pages: their bar widths, staff
            // distances and breaks are those the score prints.
            std::optional<std::string> written;
            m_measuring([&](Surface& measuring) {
                options.measuring = &measuring;
                written = MusicXmlFormat::Export(*OnPaper(doc, measuring), options, error);
            });
            return written;
        }
        default: error = "This file type is not written by the foreign formats."; return std::nullopt;
    }
}

}  // namespace vantra
