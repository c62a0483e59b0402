#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "formats/abc/AbcImport.h"
#include "formats/common/ImportResult.h"
#include "formats/common/ImportedScoreBuilder.h"

namespace vantra {

class CStaff;
class CVantraDoc;
struct StaffBuildContext;

// Makes the staffs of an ABC import in a document: each staff takes the
// settings the file gave for it (line space, music size, sound settings,
// kind), notes get their chord texts, staffs of a group of parts are
// linked, and the document takes the page header, footer and defaults the
// file left.
class AbcDocumentBuilder {
public:
    static void Build(const AbcImport& import, CVantraDoc& doc, const ImportBuildSettings& settings);

    // Reads an ABC file's bytes into doc, an empty document, its first staff
    // at the top of the page. On failure the document is left as it was.
    static ImportResult ReadInto(CVantraDoc& doc, std::string_view bytes, const AbcReadOptions& options,
                                 const ImportBuildSettings& settings);

    // The same with the document's own defaults (time signature, tempo) and
    // the application's gracenote values (index 0 the default, 1-9 the shapes).
    static ImportResult Import(CVantraDoc& doc, std::string_view bytes,
                               const std::array<uint16_t, 10>& gracenoteLengths);

private:
    static void PrepareFormat(const AbcStaffSettings& settings, CVantraDoc& doc, StaffBuildContext& context);
    static void Replay(const ImportedStaff& staff, ImportedScoreBuilder& builder);
    static void FinishStaff(CStaff& made, const ImportedStaff& staff, const AbcStaffExtras& extras,
                            const AbcImport& import, float zoom);
    static void ShowDrumStaffHeader(CStaff& made);
    static void CopyChordTexts(CStaff& made, const ImportedStaff& staff, const AbcImport& import);
    static void ApplyDocumentFields(const AbcImport& import, CVantraDoc& doc);
};

}  // namespace vantra
