#pragma once

#include <string>
#include <string_view>

#include <pugixml.hpp>

#include "formats/musicxml/MusicXmlImportState.h"
#include "score/model/FontRecord.h"

namespace vantra {

class CStaff;

// The texts of a MusicXML import: credits (or the movement title and the
// identification's creator and music style) become the page header, the
// page footer and the texts of a title staff; the words of directions become
// the texts of a further title staff. Recognises the banners that the
// program's own export writes, and otherwise guesses from size and place.
class MusicXmlTextReader {
public:
    explicit MusicXmlTextReader(MusicXmlImportState& state) : m_s(state) {}

    // Credits, header, footer and the first title staff (before any part).
    void ReadHeadings(pugi::xml_node root);
    // One "direction" of a measure: words are collected, the staff colour
    // and the page-view mark are taken.
    void ReadDirection(pugi::xml_node direction);
    // Puts the collected words on title staffs (the current one, or new ones
    // made at the music top) and forgets them.
    void PlaceWords();
    // Forgets the current title staff and the indices of its texts.
    void EndTitleStaff();

    // The kind of a marker comment ("... Vantra Tune Title Align=3 ..."), and
    // the alignment it names (unchanged without "Align=").
    static int MarkerKind(std::string_view comment, int& alignment);
    // Whether a lower-cased trimmed text names a category.
    static bool IsCategory(std::string_view text, std::string_view categoryList);

private:
    void SetUpCreditRecord();
    void ReadCredit(pugi::xml_node credit);
    void ReadCreditWords(pugi::xml_node words);
    void ReadFontAttributes(pugi::xml_node node);
    void ReadWithoutCredits(pugi::xml_node root);
    void BuildHeader();
    void BuildFooter();
    void BuildTitleStaffFromCredits();
    void ReadWords(pugi::xml_node words, const std::string& marker);
    void ReadOtherDirection(pugi::xml_node other);
    bool ReadNoteText(pugi::xml_node direction);
    void PlaceWord(const MusicXmlText& text);
    int CreditEnd() const;
    int ColumnFor(const MusicXmlText& text) const;
    // Appends the text to a heading segment and takes its font settings.
    void PlaceText(const MusicXmlText& text, FontSpec& font, std::string& output) const;
    std::string JoinSegments(const std::string (&segments)[3]) const;
    CStaff* MakeTitleStaff(int top);

    MusicXmlImportState& m_s;
};

}  // namespace vantra
