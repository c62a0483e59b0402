/*
 * Picks a score's plain-text title and composer from the first title staff that has a title text,
 * and falls back to the document's title. Plain reuses the old-format conversion of HeadingText to
 * strip tags and field codes, then turns the backslash forms of line breaks and separators into
 * blanks.
 */
#include "score/document/PrintedTitle.h"

#include "platform/Text.h"
#include "score/document/CVantraDoc.h"
#include "score/document/HeadingText.h"
#include "score/model/CStaff.h"

namespace vantra {
namespace {

const CStaff* FirstTitledStaff(const CVantraDoc& doc) {
    for (const auto& staff : doc.m_staffs) {
        if (staff->IsTitleStaff() && !staff->m_titleText.empty()) return staff.get();
    }
    return nullptr;
}

}  // namespace

// Line breaks and section separators become blanks; tags and field codes go.
std::string PrintedTitle::Plain(const std::string& heading) {
    std::string plain = HeadingText::SubstitutePageFields(heading, 3);
    for (std::string_view code : {HeadingText::kOldLineBreak, HeadingText::kOldSeparator}) {
        plain = text::Replace(plain, code, " ");
    }
    // Example: "Tune<br>&[Page]" becomes Tune, a blank and the page marker; the marker is removed
    // and the trim leaves "Tune".
    return text::Trim(text::Replace(plain, HeadingText::kOldPageCode, ""));
}

std::string PrintedTitle::Title(const CVantraDoc& doc) {
    const CStaff* staff = FirstTitledStaff(doc);
    const std::string title = staff != nullptr ? Plain(staff->m_titleText) : std::string();
    // A title made only of tags or codes comes out empty here, so it also falls back to the
    // document title, with leading asterisks and blanks cut off.
    return title.empty() ? text::TrimLeft(doc.GetTitle(), "* ") : title;
}

std::string PrintedTitle::Composer(const CVantraDoc& doc) {
    const CStaff* staff = FirstTitledStaff(doc);
    return staff != nullptr ? Plain(staff->m_composerText) : std::string();
}

}  // namespace vantra
