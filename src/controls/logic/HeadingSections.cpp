/*
 * Converts between a stored heading and the three texts of the heading editor. NextSection walks
 * the stored text one section at a time, carrying a byte position from call to call. ForEditing
 * and Distribute use it to fill three texts, turning stored or written-out line breaks into '\n'.
 * PreviewText and FromEditing join the texts back with kSeparator and "<br>". FontTag builds the
 * markup the font button inserts.
 */
#include "controls/logic/HeadingSections.h"

#include <cstdlib>

#include "score/model/CColorValue.h"

namespace vantra {

namespace {

std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
    size_t pos = 0;
    // The search resumes after the inserted text, so text produced by a replacement is never
    // searched again.
    while ((pos = text.find(from, pos)) != std::string::npos) {
        text.replace(pos, from.size(), to);
        pos += to.size();
    }
    return text;
}

}  // namespace

std::string HeadingSections::NextSection(std::string_view heading, int& position) {
    if (position < 0) return {};
    const auto pos = static_cast<size_t>(position);
    if (pos >= heading.size()) {
        position = -1;
        return {};
    }
    // A separator right at the position is an empty section: the position moves past it and an
    // empty text comes back. So "A", separator, separator, "C" yields "A", "" and "C".
    if (heading.substr(pos, kSeparator.size()) == kSeparator) {
        position = static_cast<int>(pos + kSeparator.size());
        return {};
    }
    const size_t sep = heading.find(kSeparator, pos);
    if (sep == std::string_view::npos) {
        position = -1;
        return std::string(heading.substr(pos));
    }
    const size_t next = sep + kSeparator.size();
    // When the heading ends in a separator, next equals the size; the following call then sees pos
    // at the end and sets -1.
    position = next > heading.size() ? -1 : static_cast<int>(next);
    return std::string(heading.substr(pos, sep - pos));
}

std::string HeadingSections::ToEditLines(std::string_view section) {
    std::string text = ReplaceAll(std::string(section), "\r\n", "\n");
    // Carriage-return line ends collapse first; then a written-out backslash-n and "<br>" also
    // become line breaks.
    text = ReplaceAll(std::move(text), "\\n", "\n");
    return ReplaceAll(std::move(text), "<br>", "\n");
}

std::string HeadingSections::ToStoredLines(std::string_view section) {
    std::string text = ReplaceAll(std::string(section), "\r\n", "\n");
    // Collapsing carriage returns first makes each line break a single "<br>" with no stray
    // carriage return before it.
    return ReplaceAll(std::move(text), "\n", "<br>");
}

HeadingSections::Texts HeadingSections::ForEditing(std::string_view heading, int alignmentIndex) {
    Texts texts;
    int position = 0;
    texts[0] = NextSection(heading, position);
    // Without a separator the whole heading is one section. The swap moves it to the column the
    // alignment names and leaves the others empty, so alignment 2 puts it in texts[2].
    if (heading.find(kSeparator) == std::string_view::npos) {
        const int column = alignmentIndex == 1 || alignmentIndex == 2 ? alignmentIndex : 0;
        std::swap(texts[0], texts[column]);
    } else {
        // Each call continues from the position the previous one left; once the position is -1,
        // further sections are empty.
        texts[1] = NextSection(heading, position);
        texts[2] = NextSection(heading, position);
    }
    for (std::string& text : texts) text = ToEditLines(text);
    return texts;
}

std::string HeadingSections::PreviewText(const Texts& sections) {
    std::string text;
    for (size_t i = 0; i < sections.size(); ++i) {
        // Separators are kept even around empty sections, so each section keeps its place: "A",
        // "", "" previews as "A" followed by two separators.
        if (i > 0) text += kSeparator;
        text += ToStoredLines(sections[i]);
    }
    return text;
}

std::string HeadingSections::FromEditing(const Texts& sections) {
    std::string text = PreviewText(sections);
    // Only trailing separators are cut. "", "B", "" stores as one separator then "B", which keeps
    // B in the centre; three empty texts store as an empty text.
    while (text.size() >= kSeparator.size() &&
           text.compare(text.size() - kSeparator.size(), kSeparator.size(), kSeparator) == 0) {
        text.resize(text.size() - kSeparator.size());
    }
    return text;
}

std::optional<HeadingSections::Texts> HeadingSections::Distribute(std::string_view pasted) {
    // A written-out backslash-t counts as a separator. Text with neither gives nullopt, so the
    // paste stays in the one edit.
    const std::string text = ReplaceAll(std::string(pasted), "\\t", std::string(kSeparator));
    if (text.find(kSeparator) == std::string::npos) return std::nullopt;
    Texts texts;
    int position = 0;
    // Sections after the third are not read; fewer than three sections leave the remaining texts
    // empty.
    for (std::string& section : texts) section = ToEditLines(NextSection(text, position));
    return texts;
}

std::string HeadingSections::FontTag(const FontSpec& font) {
    const LogFont& lf = font.logFont;
    // abs makes a negative height count as its size. A weight of 600 or more is written bold. The
    // colour's top byte is masked off before it is named.
    std::string tag = "<font face=\"" + lf.faceName + "\" size=" + std::to_string(std::abs(lf.height)) +
                      "pt weight=" + (lf.weight >= 600 ? "bold" : "normal") +
                      " color=" + CColorValue(font.colour & 0xFFFFFF).ToName();
    std::string styles;
    // Style letters follow in the order i, s, u; with none set the style attribute is left out.
    if (lf.italic != 0) styles += 'i';
    if (lf.strikeOut != 0) styles += 's';
    if (lf.underline != 0) styles += 'u';
    if (!styles.empty()) tag += " style=" + styles;
    return tag + "></font>";
}

}  // namespace vantra
