#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "score/archive/ScoreClasses.h"
#include "score/document/CVantraDoc.h"
#include "score/document/DocumentDefaults.h"

namespace vantra::testing {

inline std::filesystem::path FixturePath(const std::string& name) {
    return std::filesystem::path(VANTRA_SOURCE_DIR) / "src/score/archive/tests/data" / name;
}

inline std::string ReadFixture(const std::string& name) {
    std::ifstream in(FixturePath(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A font as the fixture generator writes it.
inline FontSpec FixtureFont(const char* face, int height, uint8_t italic = 0, int32_t last = 0) {
    FontSpec f;
    f.logFont.height = height;
    f.logFont.weight = 400;
    f.logFont.italic = italic;
    f.logFont.outPrecision = 3;
    f.logFont.clipPrecision = 2;
    f.logFont.quality = 1;
    f.logFont.pitchAndFamily = 34;
    f.logFont.faceName = face;
    f.alignment = last;
    return f;
}

// Configured defaults whose staff fonts are those of the fixtures' music
// staffs (every staff takes the document's staff fonts when it is read).
inline const DocumentDefaults& FixtureDefaults() {
    static const DocumentDefaults defaults = [] {
        DocumentDefaults d;
        d.fonts.annotation = FixtureFont("Liberation Sans", -30);
        d.fonts.chord = FixtureFont("Liberation Sans", -28, 1);
        d.fonts.staff = FixtureFont("VantraSymbols", -70, 0, 1);
        d.defaultSampleIndex = 6;
        d.minSpaceAbove = 90.0f;
        return d;
    }();
    return defaults;
}

inline DocumentServices FixtureServices() {
    DocumentServices s;
    s.defaults = &FixtureDefaults();
    return s;
}

// A document read from native bytes with the fixture defaults.
inline CVantraDoc LoadDocument(std::string bytes) {
    RegisterScoreClasses();
    CVantraDoc doc(FixtureServices());
    doc.LoadNativeBytes(std::move(bytes));
    return doc;
}

inline CStaff& StaffAt(CVantraDoc& doc, size_t index) { return *doc.m_staffs.GetAt(doc.m_staffs.FindIndex(index)); }
inline CBar& BarAt(CStaff& staff, size_t index) { return *staff.GetBarAt(static_cast<int>(index)); }
inline CNote& NoteAt(CBar& bar, size_t index) { return *bar.m_notes.GetAt(bar.m_notes.FindIndex(index)); }

}  // namespace vantra::testing
