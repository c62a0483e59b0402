/*
 * Turns a score's credits (or, without any, its movement title and identification) into the
 * document's header, footer and first title staff, and turns the words of directions into further
 * title staffs. Each credit is recorded in m_s.credits, along with where the header and footer
 * start and which credits are title, category and composer. ReadHeadings then builds the header,
 * the footer and the title staff from those indices, in that order, because CreditEnd may set the
 * title index. Marker comments pin a text to a slot and column; other texts fall back to position,
 * size or category words. Direction words collect in m_s.words until PlaceWords places them.
 */
#include "formats/musicxml/MusicXmlTextReader.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "formats/musicxml/MusicXmlValues.h"
#include "platform/Text.h"
#include "score/document/CVantraDoc.h"
#include "score/document/HeadingText.h"
#include "score/model/StaffBuildContext.h"

namespace vantra {

namespace {

// Only what the text names changes: 0 keeps the font's setting, kStyleOn gives weight 700 or
// italic 1, and kStyleOff (the file's "normal") gives 400 or 0.
void ApplyStyle(const MusicXmlText& t, FontSpec& font) {
    if (t.bold != 0) font.logFont.weight = t.bold == MusicXmlText::kStyleOn ? 700 : 400;
    if (t.italic != 0) font.logFont.italic = t.italic == MusicXmlText::kStyleOn ? 1 : 0;
}

constexpr int kPlaceholderMaxFace = 31;
constexpr const char* kTitlePlaceholder = "Title";

// The remainder by 3 is the column, so alignment 7 gives column 1; an alignment that is not given
// falls to column 0.
int ColumnOf(int alignment) { return alignment < 0 ? 0 : alignment % 3; }

// Credits are placed from the page's left edge.
int ColumnFromPosition(const MusicXmlText& t, const Rect& page) {
    // A page without width puts every text in the first column.
    const int width = page.Width();
    if (width <= 0) return 0;
    const int offset = t.position.x;
    // The page is cut into thirds: with width 900, x below 300 is column 0, 300 to 599 is column
    // 1, and the rest is column 2.
    if (offset < width / 3) return 0;
    return offset < 2 * width / 3 ? 1 : 2;
}

// MuseScore 3 writes the symbols of a tempo mark into the words in its own
// markup ("<sym>metNoteQuarterUp</sym> = 90"), which would show as the
// symbol's name. The note values are written as a reader of the music
// knows them: the crotchet and quaver as their characters (the text fonts
// hold them), the others by name, the dot as a dot; a symbol of another
// kind is left out.
std::string WordsText(std::string text) {
    static constexpr std::pair<std::string_view, std::string_view> kSymbols[] = {
        {"metNoteQuarterUp", "\u2669"}, {"metNoteQuarterDown", "\u2669"}, {"metNote8thUp", "\u266A"},
        {"metNote8thDown", "\u266A"},   {"metNoteHalfUp", "minim"},       {"metNoteHalfDown", "minim"},
        {"metNoteWhole", "semibreve"},  {"metNoteDoubleWhole", "breve"},  {"metNote16thUp", "semiquaver"},
        {"metNote16thDown", "semiquaver"}, {"metAugmentationDot", "."},
    };
    constexpr std::string_view kOpen = "<sym>";
    constexpr std::string_view kClose = "</sym>";
    size_t at = 0;
    while ((at = text.find(kOpen, at)) != std::string::npos) {
        const size_t end = text.find(kClose, at + kOpen.size());
        // An unclosed tag is left as written, and no later tag is replaced.
        if (end == std::string::npos) break;
        const std::string_view name(text.data() + at + kOpen.size(), end - at - kOpen.size());
        std::string_view written;
        for (const auto& [symbol, shown] : kSymbols) {
            // A name missing from the table leaves written empty, so the whole tag is removed.
            if (name == symbol) written = shown;
        }
        text.replace(at, end + kClose.size() - at, written);
        // The search goes on after the inserted text; for example "<sym>metNoteQuarterUp</sym> =
        // 90" becomes "♩ = 90".
        at += written.size();
    }
    return text;
}

}  // namespace

int MusicXmlTextReader::MarkerKind(std::string_view comment, int& alignment) {
    // The text before "Align=" has its '=' signs removed and is trimmed, and the kind is its
    // offset in kMarkerList; "Vantra Tune Title" is found at 38, which is kKindTitle.
    size_t at = comment.find("Align=");
    if (at == std::string_view::npos) return MusicXmlText::kKindNone;
    // The digit after "Align=" counts from 1, so "Align=1" gives alignment 0; a comment ending at
    // "Align=" leaves the caller's alignment as it was.
    if (at + 6 < comment.size()) alignment = comment[at + 6] - '1';
    std::string marker = text::Remove(comment.substr(0, at), '=');
    marker = text::Trim(marker);
    if (marker.empty()) return MusicXmlText::kKindNone;
    // The appended '|' makes a match end at a separator, so a bare prefix such as "Vantra Page"
    // finds nothing.
    marker += "|";
    const char* found = std::strstr(MusicXmlText::kMarkerList, marker.c_str());
    return found ? static_cast<int>(found - MusicXmlText::kMarkerList) : MusicXmlText::kKindNone;
}

bool MusicXmlTextReader::IsCategory(std::string_view lowered, std::string_view categoryList) {
    // This is a plain substring search of the list, so any nonempty text that appears anywhere in
    // it counts as a category.
    return !lowered.empty() && categoryList.find(lowered) != std::string_view::npos;
}

// ---------------------------------------------------------------- credits

void MusicXmlTextReader::ReadHeadings(pugi::xml_node root) {
    // The presence of even one credit decides the path; the movement title and identification are
    // then not read.
    if (root.child("credit")) {
        SetUpCreditRecord();
        for (pugi::xml_node credit : root.children("credit")) ReadCredit(credit);
    } else {
        ReadWithoutCredits(root);
    }
    BuildHeader();
    BuildFooter();
    BuildTitleStaffFromCredits();
    // The indices point into credits, which the title staff has now used, so they are cleared.
    m_s.titleIndex = m_s.categoryIndex = m_s.composerIndex = -1;
}

void MusicXmlTextReader::SetUpCreditRecord() {
    const FontSpec& title = m_s.doc.m_titleFonts[0];
    m_s.current = MusicXmlText{};
    // The running record starts at the page's top less the staff spacing, with the title font's
    // face, size and alignment. It is not reset between credits, so each credit-words text keeps
    // whatever the texts before it set and it does not give itself.
    m_s.current.position = Point(0, m_s.doc.m_pageSettings.paperSize.cy - m_s.options.staffSpacing);
    m_s.current.face = title.logFont.faceName;
    m_s.current.size = FontPoints(title.logFont.height);
    m_s.current.alignment = title.alignment;
}

void MusicXmlTextReader::ReadCredit(pugi::xml_node credit) {
    for (pugi::xml_node child : credit.children()) {
        if (child.type() == pugi::node_comment) {
            int alignment = m_s.current.alignment;
            // A banner comment sets the kind for the texts that follow, even into later credits.
            // Only the first banner of each kind records its start or index.
            m_s.current.kind = MarkerKind(child.value(), alignment);
            m_s.current.alignment = alignment;
            const int counter = static_cast<int>(m_s.credits.size());
            switch (m_s.current.kind) {
                case MusicXmlText::kKindHeader: if (m_s.headerStart < 0) m_s.headerStart = counter; break;
                case MusicXmlText::kKindFooter:
                    if (m_s.footerStart < 0) m_s.footerStart = counter;
                    // Footer alignments are taken 6 lower, so "Align=7" gives 6 and then 0.
                    m_s.current.alignment -= 6;
                    break;
                case MusicXmlText::kKindTitle: if (m_s.titleIndex < 0) m_s.titleIndex = counter; break;
                case MusicXmlText::kKindCategory: if (m_s.categoryIndex < 0) m_s.categoryIndex = counter; break;
                case MusicXmlText::kKindComposer: if (m_s.composerIndex < 0) m_s.composerIndex = counter; break;
                default: break;
            }
        } else if (std::strcmp(child.name(), "credit-words") == 0) {
            ReadCreditWords(child);
        }
    }
}

void MusicXmlTextReader::ReadCreditWords(pugi::xml_node words) {
    const int counter = static_cast<int>(m_s.credits.size());
    // When softwareNumber is 0 and no header banner has come, the header starts at the first
    // credit.
    if (m_s.softwareNumber == 0 && m_s.headerStart < 0) m_s.headerStart = 0;
    if (words.attribute("default-x")) m_s.current.position.x = m_s.TenthsToUnits(words.attribute("default-x").as_double());
    if (words.attribute("default-y")) m_s.current.position.y = m_s.TenthsToUnits(words.attribute("default-y").as_double());
    const int printableHeight = std::abs(m_s.doc.m_printRect.Height());
    // With a printable height of 1000, a text whose y is below 250 starts the footer, unless a
    // footer has already started.
    if (m_s.footerStart < 0 && m_s.current.position.y < printableHeight / 4) m_s.footerStart = counter;
    ReadFontAttributes(words);
    // Without a title banner, the credit with the largest size becomes the title candidate that
    // CreditEnd falls back on.
    if (m_s.softwareNumber == 0 && m_s.titleIndex < 0 && m_s.current.size > m_s.biggestSize) {
        m_s.biggestSize = m_s.current.size;
        m_s.biggestIndex = counter;
    }
    m_s.current.text = WordsText(words.child_value());
    // Only a text without a banner is taken for a category by its words.
    if (m_s.categoryIndex < 0 && m_s.current.kind == MusicXmlText::kKindNone &&
        IsCategory(text::ToLower(text::Trim(m_s.current.text)), m_s.categoryList)) {
        m_s.categoryIndex = counter;
    }
    m_s.credits.push_back(m_s.current);
}

void MusicXmlTextReader::ReadFontAttributes(pugi::xml_node node) {
    MusicXmlText& t = m_s.current;
    if (pugi::xml_attribute a = node.attribute("font-family")) t.face = a.value();
    // A weight or style the file names, "normal" included, holds for this
    // text and the ones after it until another is named.
    const auto style = [](pugi::xml_attribute a, const char* on, uint8_t& value) {
        if (text::EqualsNoCase(a.value(), on)) value = MusicXmlText::kStyleOn;
        if (text::EqualsNoCase(a.value(), "normal")) value = MusicXmlText::kStyleOff;
    };
    style(node.attribute("font-weight"), "bold", t.bold);
    style(node.attribute("font-style"), "italic", t.italic);
    if (auto colour = ParseMusicXmlColour(node.attribute("color").value())) t.colour = static_cast<int32_t>(*colour);
    // The size is clamped to 0..kMaxFontPoints; 0 keeps the font's height, because PlaceText and
    // ApplyText only apply sizes above 0.
    if (pugi::xml_attribute a = node.attribute("font-size")) t.size = std::clamp(text::Atoi(a.value()), 0, kMaxFontPoints);
}

void MusicXmlTextReader::ReadWithoutCredits(pugi::xml_node root) {
    // The movement title takes the default record, with no font settings. The creator uses the
    // third title font and becomes the composer, and a music-style field uses the second and
    // becomes the category.
    m_s.current = MusicXmlText{};
    if (pugi::xml_node title = root.child("movement-title")) {
        m_s.current.text = title.child_value();
        m_s.titleIndex = static_cast<int>(m_s.credits.size());
        m_s.credits.push_back(m_s.current);
    }
    pugi::xml_node identification = root.child("identification");
    if (!identification) return;
    auto store = [&](const char* value, const FontSpec& font, int& index) {
        m_s.current.text = value;
        m_s.current.face = font.logFont.faceName;
        m_s.current.size = FontPoints(font.logFont.height);
        m_s.current.alignment = font.alignment;
        index = static_cast<int>(m_s.credits.size());
        m_s.credits.push_back(m_s.current);
    };
    if (pugi::xml_node creator = identification.child("creator")) {
        store(creator.child_value(), m_s.doc.m_titleFonts[2], m_s.composerIndex);
    }
    for (pugi::xml_node misc : identification.children("miscellaneous")) {
        for (pugi::xml_node field : misc.children("miscellaneous-field")) {
            if (std::strcmp(field.attribute("name").value(), "music-style") == 0) {
                store(field.child_value(), m_s.doc.m_titleFonts[1], m_s.categoryIndex);
                // Only the first music-style field is taken; the return ends both loops.
                return;
            }
        }
    }
}

// ---------------------------------------------------------------- header and footer

int MusicXmlTextReader::CreditEnd() const {
    // The header runs up to the title, otherwise up to the largest credit (which then becomes the
    // title), and never past the footer start. For example, with 6 credits, no title, biggestIndex
    // 2 and footerStart 4, end is 2 and the title is 2.
    int end = static_cast<int>(m_s.credits.size());
    if (m_s.titleIndex >= 0) {
        end = m_s.titleIndex;
    } else if (m_s.biggestIndex >= 0) {
        end = m_s.biggestIndex;
        m_s.titleIndex = m_s.biggestIndex;
    }
    if (m_s.footerStart >= 0 && m_s.footerStart < end) end = m_s.footerStart;
    return end;
}

// Texts that name their column join that column's segment; a text without a
// column takes the column its position lies in. Lines of one segment are
// kept apart by a line break.
void MusicXmlTextReader::PlaceText(const MusicXmlText& t, FontSpec& font, std::string& output) const {
    // The header and the footer each have one font, so every text placed overwrites the settings
    // it gives, and the last text to give a setting wins.
    if (!t.face.empty()) font.logFont.faceName = t.face.substr(0, kPlaceholderMaxFace);
    if (t.size > 0) font.logFont.height = -t.size;
    ApplyStyle(t, font);
    if (t.colour != -1) font.colour = static_cast<uint32_t>(t.colour);
    // Lines within one segment are kept apart by "<br>".
    if (!output.empty()) output += "<br>";
    output += t.text;
}

std::string MusicXmlTextReader::JoinSegments(const std::string (&segments)[3]) const {
    std::string sep(HeadingText::kSeparator);
    return segments[0] + sep + segments[1] + sep + segments[2];
}

// A text under a banner goes to the column the banner names; any other
// text to the column its position lies in.
int MusicXmlTextReader::ColumnFor(const MusicXmlText& t) const {
    if (t.kind != MusicXmlText::kKindNone && t.alignment >= 0) return ColumnOf(t.alignment);
    return ColumnFromPosition(t, m_s.doc.m_pageRect);
}

void MusicXmlTextReader::BuildHeader() {
    const std::string empty = JoinSegments({"", "", ""});
    const int end = CreditEnd();
    // With no header start, the header is cleared only when defaults are off; with defaults the
    // document keeps its own header.
    if (m_s.headerStart < 0) {
        if (!m_s.options.useDefaults) {
            m_s.doc.m_headerText = empty;
            m_s.doc.m_headerFont.alignment = 0;
        }
        return;
    }
    std::string segments[3];
    for (int i = m_s.headerStart; i < end && i < static_cast<int>(m_s.credits.size()); ++i) {
        MusicXmlText& t = m_s.credits[static_cast<size_t>(i)];
        const int column = ColumnFor(t);
        // With defaults, texts go to segments by their order from the header start, and the fonts
        // are left alone; with headerStart 1, credits 1, 2, 3 and 4 go to segments 0, 1, 2 and 2.
        if (m_s.options.useDefaults) {
            segments[std::min(i - m_s.headerStart, 2)] += t.text;
        } else {
            PlaceText(t, m_s.doc.m_headerFont, segments[column]);
        }
    }
    // A header whose credits all have empty text is cleared when defaults are off, and left as it
    // was otherwise.
    if (!segments[0].empty() || !segments[1].empty() || !segments[2].empty()) {
        m_s.doc.m_headerText = JoinSegments(segments);
        m_s.doc.m_headerFont.alignment = 0;
    } else if (!m_s.options.useDefaults) {
        m_s.doc.m_headerText = empty;
        m_s.doc.m_headerFont.alignment = 0;
    }
}

void MusicXmlTextReader::BuildFooter() {
    const int count = static_cast<int>(m_s.credits.size());
    // A footer start past the last credit counts as having no footer.
    if (m_s.footerStart < 0 || m_s.footerStart >= count) {
        if (!m_s.options.useDefaults) {
            m_s.doc.m_footerText = JoinSegments({"", "", ""});
            m_s.doc.m_footerFont.alignment = 0;
        }
        return;
    }
    std::string segments[3];
    for (int i = m_s.footerStart; i < count; ++i) {
        MusicXmlText& t = m_s.credits[static_cast<size_t>(i)];
        // Only footer-banner and unmarked texts are taken; title, category, composer and header
        // banners inside the footer range are skipped.
        if (t.kind != MusicXmlText::kKindFooter && t.kind != MusicXmlText::kKindNone) continue;
        PlaceText(t, m_s.doc.m_footerFont, segments[ColumnFor(t)]);
    }
    m_s.doc.m_footerText = JoinSegments(segments);
    m_s.doc.m_footerFont.alignment = 0;
    // When the title was taken at the footer's first credit, the title is dropped so the same text
    // does not also head the title staff.
    if (m_s.titleIndex == m_s.footerStart) m_s.titleIndex = -1;
}

// ---------------------------------------------------------------- title staffs

CStaff* MusicXmlTextReader::MakeTitleStaff(int top) {
    // The new staff's bottom becomes the top for the music that follows, and the staff becomes
    // both the previous staff and the open title staff that PlaceWord fills.
    StaffBuildContext context = m_s.doc.MakeStaffBuildContext();
    CStaff* made = m_s.doc.AddStaff(std::make_unique<CStaff>(CStaff::kFlagTitle, context, top));
    m_s.musicTop = made->m_rect.bottom;
    m_s.barRect = made->m_rect;
    m_s.previousStaff = made;
    m_s.doc.m_defaultFormat.staffFlags &= 0x1C2;
    m_s.newBarFlags = 0x3002;
    m_s.titleStaff = made;
    return made;
}

namespace {

// The text is always taken, but the font changes only when defaults are off. Alignment is taken
// only from a banner text, and only when it lies within 0..8.
void ApplyText(const MusicXmlText& t, FontSpec& font, std::string& field, bool useDefaults) {
    field = t.text;
    if (useDefaults) return;
    if (!t.face.empty()) font.logFont.faceName = t.face.substr(0, 31);
    if (t.size > 0) font.logFont.height = -t.size;
    ApplyStyle(t, font);
    if (t.colour != -1) font.colour = static_cast<uint32_t>(t.colour);
    if (t.kind != MusicXmlText::kKindNone && t.alignment >= 0 && t.alignment <= 8) font.alignment = t.alignment;
}

}  // namespace

void MusicXmlTextReader::BuildTitleStaffFromCredits() {
    const int count = static_cast<int>(m_s.credits.size());
    auto valid = [count](int index) { return index >= 0 && index < count; };
    // The program's own banners may name a category or composer without a title.
    if (!valid(m_s.titleIndex) && !valid(m_s.categoryIndex) && !valid(m_s.composerIndex)) return;
    // Without a composer banner, the composer is the last credit between the title and the footer
    // that is not the category; with title 1, category 2 and footer 5, it is credit 4.
    if (valid(m_s.titleIndex) && m_s.composerIndex < 0 && m_s.footerStart >= 0) {
        for (int i = m_s.titleIndex + 1; i < m_s.footerStart && i < count; ++i) {
            if (i != m_s.categoryIndex) m_s.composerIndex = i;
        }
    }
    CStaff* staff = MakeTitleStaff(m_s.musicTop);
    const bool defaults = m_s.options.useDefaults;
    auto text = [&](int index) -> const MusicXmlText& { return m_s.credits[static_cast<size_t>(index)]; };
    if (valid(m_s.titleIndex)) {
        ApplyText(text(m_s.titleIndex), staff->m_fonts[CStaff::kFontTitle], staff->m_titleText, defaults);
    }
    // A credit already used as the title is not used again as the category, nor one used as title
    // or category again as the composer.
    if (m_s.categoryIndex >= 0 && m_s.categoryIndex < count && m_s.categoryIndex != m_s.titleIndex) {
        ApplyText(text(m_s.categoryIndex), staff->m_fonts[CStaff::kFontCategory], staff->m_categoryText, defaults);
    }
    if (m_s.composerIndex >= 0 && m_s.composerIndex < count && m_s.composerIndex != m_s.categoryIndex &&
        m_s.composerIndex != m_s.titleIndex) {
        ApplyText(text(m_s.composerIndex), staff->m_fonts[CStaff::kFontComposer], staff->m_composerText, defaults);
    }
}

void MusicXmlTextReader::EndTitleStaff() {
    m_s.titleStaff = nullptr;
    m_s.titleIndex = m_s.categoryIndex = m_s.composerIndex = -1;
}

namespace {

bool HasText(const CStaff& staff) {
    return !staff.m_titleText.empty() || !staff.m_categoryText.empty() || !staff.m_composerText.empty();
}

}  // namespace

// A text under a banner takes its slot; a further title staff begins where
// the export marked one. Other texts fill the title, then the composer,
// then the category (a category word goes to the category first).
void MusicXmlTextReader::PlaceWord(const MusicXmlText& t) {
    // A new title staff opens when none is open, or when the word is marked as starting one and
    // the open staff already holds text; a marked word meets an empty staff by filling it.
    if (m_s.titleStaff == nullptr || (t.newStaff && HasText(*m_s.titleStaff))) MakeTitleStaff(m_s.musicTop);
    CStaff& staff = *m_s.titleStaff;
    // A title staff after the last system is as high as the file says.
    if (t.titleHeight > 0) staff.m_heightFromFile = t.titleHeight;
    const bool defaults = m_s.options.useDefaults;
    struct Slot {
        std::string& text;
        FontSpec& font;
    };
    Slot title{staff.m_titleText, staff.m_fonts[CStaff::kFontTitle]};
    Slot category{staff.m_categoryText, staff.m_fonts[CStaff::kFontCategory]};
    Slot composer{staff.m_composerText, staff.m_fonts[CStaff::kFontComposer]};
    Slot* slot = nullptr;
    switch (t.kind) {
        // 2, 3 and 4 are the slot numbers that ReadWords gives, not the marker offsets.
        case 2: slot = &title; break;
        case 3: slot = &category; break;
        case 4: slot = &composer; break;
        default:
            // An unmarked word fills the first empty slot in the order title, composer, category.
            for (Slot* s : {&title, &composer, &category}) {
                if (slot == nullptr && s->text.empty()) slot = s;
            }
            break;
    }
    // A word whose slot is already filled is dropped; a second title banner on the same staff is
    // lost.
    if (slot == nullptr || !slot->text.empty()) return;
    ApplyText(t, slot->font, slot->text, defaults);
    // A foreign text placed elsewhere leaves a placeholder title to edit.
    if (t.kind == MusicXmlText::kKindNone && !defaults && staff.m_titleText.empty()) staff.m_titleText = kTitlePlaceholder;
}

void MusicXmlTextReader::PlaceWords() {
    // The words are cleared so that a later call does not place them again.
    for (const MusicXmlText& t : m_s.words) PlaceWord(t);
    m_s.words.clear();
}

// ---------------------------------------------------------------- directions

void MusicXmlTextReader::ReadDirection(pugi::xml_node direction) {
    // Directions placed below are ignored entirely, note texts included.
    if (std::strcmp(direction.attribute("placement").value(), "below") == 0) return;
    if (ReadNoteText(direction)) return;
    std::string marker;
    bool newStaff = false;
    int titleHeight = 0;
    for (pugi::xml_node child : direction.children()) {
        if (child.type() == pugi::node_comment) {
            // A title-staff mark is followed by a height in tenths, which is converted to units;
            // any other comment becomes the marker for the words after it.
            if (const char* mark = std::strstr(child.value(), MusicXmlText::kTitleStaffMark);
                mark != nullptr) {
                newStaff = true;
                titleHeight = m_s.TenthsToUnits(std::atof(mark + std::strlen(MusicXmlText::kTitleStaffMark)));
            } else {
                marker = child.value();
            }
        } else if (std::strcmp(child.name(), "direction-type") == 0) {
            if (pugi::xml_node other = child.child("other-direction")) {
                ReadOtherDirection(other);
            } else if (pugi::xml_node words = child.child("words")) {
                ReadWords(words, marker);
                // back() is the text that ReadWords just pushed.
                m_s.words.back().newStaff = newStaff ? 1 : 0;
                // A negative height becomes 0, which PlaceWord treats as not given.
                m_s.words.back().titleHeight = std::max(titleHeight, 0);
            }
        }
    }
}

// A direction the program wrote for a note's annotation or chord text.
bool MusicXmlTextReader::ReadNoteText(pugi::xml_node direction) {
    // The first child must be a comment that equals one of the marks exactly; otherwise the
    // direction is read as ordinary words.
    pugi::xml_node comment = direction.first_child();
    if (comment.type() != pugi::node_comment) return false;
    const std::string_view mark = comment.value();
    const std::string text = direction.child("direction-type").child_value("words");
    if (mark == MusicXmlText::kNoteTextMark) {
        // The "^" prefix marks the annotation that stands above the note.
        m_s.noteText = "^" + text;
    } else if (mark == MusicXmlText::kNoteTextRawMark) {
        m_s.noteText = text;
    } else if (mark == MusicXmlText::kChordTextMark) {
        m_s.chordText = text;
    } else {
        return false;
    }
    return true;
}

void MusicXmlTextReader::ReadOtherDirection(pugi::xml_node other) {
    if (auto colour = ParseMusicXmlColour(other.attribute("color").value())) m_s.staffColour = *colour;
    if (std::strcmp(other.attribute("print-object").value(), "yes") == 0) m_s.doc.m_scaleWord |= 0x8000;
}

void MusicXmlTextReader::ReadWords(pugi::xml_node words, const std::string& marker) {
    m_s.current = MusicXmlText{};
    // Unlike a credit, words start with colour 0, so the font's colour is set to 0 unless the file
    // names one. A size of -10 keeps the font's height unless font-size is given.
    m_s.current.colour = 0;
    m_s.current.size = -10;
    int alignment = -1;
    const int kind = MarkerKind(marker, alignment);
    m_s.current.alignment = alignment;
    switch (kind) {
        // Marker offsets become the slot numbers that PlaceWord switches on; header and footer
        // banners on words give no slot.
        case MusicXmlText::kKindTitle: m_s.current.kind = 2; break;
        case MusicXmlText::kKindCategory: m_s.current.kind = 3; break;
        case MusicXmlText::kKindComposer: m_s.current.kind = 4; break;
        default: m_s.current.kind = MusicXmlText::kKindNone; break;
    }
    // A nonzero relative offset wins and marks the position as relative; a zero relative offset
    // falls back to the default offset, so a relative-x of 0 with a default-x of 30 takes 30.
    auto axis = [&](const char* relative, const char* absolute) {
        const int r = m_s.TenthsToUnits(words.attribute(relative).as_double());
        if (r != 0) {
            m_s.current.relative = 1;
            return r;
        }
        return m_s.TenthsToUnits(words.attribute(absolute).as_double());
    };
    m_s.current.position = Point(axis("relative-x", "default-x"), axis("relative-y", "default-y"));
    ReadFontAttributes(words);
    m_s.current.text = WordsText(words.child_value());
    // An unmarked word that matches the category list is sent to the category slot.
    if (m_s.current.kind == MusicXmlText::kKindNone &&
        IsCategory(text::ToLower(text::Trim(m_s.current.text)), m_s.categoryList)) {
        m_s.current.kind = 3;
    }
    m_s.words.push_back(m_s.current);
}

}  // namespace vantra
