#pragma once

#include "formats/common/ImportSink.h"
#include "score/model/CStaff.h"
#include "score/model/StaffBuildContext.h"

#include <array>
#include <memory>
#include <vector>

namespace vantra {

// What the builder needs from the document and the application besides the
// staff build context.
struct ImportBuildSettings {
    int firstTop = 0;                // top of the document's page rectangle
    int inlineTextFontHeight = -11;  // height of the inline-text font (negative, points)
    // The application's gracenote lengths: index 0 the default, 1 to 9 the shapes.
    std::array<uint16_t, 10> gracenoteLengths{};
};

// Makes the staffs of an imported score: title, text and music staffs one
// below the other from the page top, each further bar taking the right half
// of the bar before it while the staff is read and, once it is complete, the
// bars sharing the line by their content; notes copied field by field. The document's default
// staff format takes the defaults the file changed.
class ImportedScoreBuilder : public ImportSink {
public:
    ImportedScoreBuilder(StaffBuildContext& context, const ImportBuildSettings& settings);

    void TitleStaff(const ImportedStaff& staff) override;
    void TextStaff(const ImportedStaff& staff) override;
    void BeginMusicStaff(const ImportedStaff& staff) override;
    void BeginBar(const ImportedBar& bar) override;
    void Note(const ImportedNote& note) override;
    void EndBar() override {}
    void EndMusicStaff() override;
    void Defaults(const ImportedScore& score) override;

    // The staffs made, in document order.
    std::vector<std::unique_ptr<CStaff>> TakeStaffs() { return std::move(m_staffs); }
    // The top for a staff after the last one made.
    int NextTop() const { return m_nextTop; }

    // Builds every staff of the score.
    static std::vector<std::unique_ptr<CStaff>> Build(const ImportedScore& score, StaffBuildContext& context,
                                                      const ImportBuildSettings& settings);

private:
    static void SetBarTime(CBar& bar, const ImportedTimeSignature& time);
    static void ShareBarsByContent(CStaff& staff);
    int PlayLengthOf(const ImportedNote& note) const;

    StaffBuildContext& m_context;
    ImportBuildSettings m_settings;
    int m_nextTop;
    std::vector<std::unique_ptr<CStaff>> m_staffs;
    CStaff* m_staff = nullptr;
    CBar* m_bar = nullptr;
    bool m_firstBarOfStaff = false;
};

}  // namespace vantra
