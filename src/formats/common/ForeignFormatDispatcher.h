#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "formats/common/ImportResult.h"
#include "score/document/ForeignFormats.h"

namespace vantra {

class Surface;

// The score document's readers and writers of the foreign formats, chosen
// by extension: MusicXML (.xml, .musicxml, and .mxl compressed), ABC (.abc) and the bagpipe text formats
// (.bww, .bmw, .bgp). ABC and MusicXML are also written.
class ForeignFormatDispatcher : public ForeignFormats {
public:
    // gracenoteLengths: the application's gracenote values (0 the default,
    // 1 to 9 the shapes), which imported gracenotes take.
    explicit ForeignFormatDispatcher(const std::array<uint16_t, 10>& gracenoteLengths)
        : m_gracenoteLengths(gracenoteLengths) {}

    bool Import(CVantraDoc& doc, const std::filesystem::path& path, std::string_view extension,
                std::string& content, std::string& error) override;
    // A MusicXML file is read from its file, or from its container's
    // score, a fragment at a time; the other formats are read whole.
    bool ImportFile(CVantraDoc& doc, const std::filesystem::path& path, std::string_view extension,
                    std::string& error) override;
    std::optional<std::string> Export(const CVantraDoc& doc, SaveType type, std::string& error) override;
    std::uintmax_t MaxInputBytes(std::string_view extension) const override;

    // Preferences changed the gracenote values; later imports take them.
    void SetGracenoteLengths(const std::array<uint16_t, 10>& lengths) { m_gracenoteLengths = lengths; }

    // Lends the MusicXML export the surface the layout measures texts on,
    // for the length of one call, so that headings are written where they
    // are drawn. Unset: texts are measured with fixed simple metrics.
    using MeasuringLender = std::function<void(const std::function<void(Surface&)>&)>;
    void SetMeasuring(MeasuringLender lender) { m_measuring = std::move(lender); }

    // The name of an instrument number (1 the library's first sample) for
    // the MusicXML export's part list; unset or empty: a name of the kind.
    using InstrumentNamer = std::function<std::string(int instrument)>;
    void SetInstrumentNames(InstrumentNamer namer) { m_instrumentNames = std::move(namer); }

    // What the last successful import reported besides success: the
    // problems it skipped, as text for the user (empty when there were none).
    const std::string& Warnings() const override { return m_warnings; }

private:
    bool Took(const ImportResult& result, const std::filesystem::path& path, std::string& error);

    std::array<uint16_t, 10> m_gracenoteLengths;
    std::string m_warnings;
    MeasuringLender m_measuring;
    InstrumentNamer m_instrumentNames;
};

}  // namespace vantra
