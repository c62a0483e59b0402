// Reading a MusicXML score in fragments (CMusicXML::ReadFragments): the text is
// read from its source a chunk at a time, split where the parts' elements
// begin and end, and each fragment parsed alone into a small tree, so that a
// long score is never held as a whole text nor as a whole tree.

#include <algorithm>
#include <cstring>

#include "formats/musicxml/CMusicXML.h"
#include "formats/musicxml/MusicXmlSource.h"
#include "platform/Text.h"

namespace vantra {

namespace {

constexpr std::size_t kNone = static_cast<std::size_t>(-1);
constexpr std::size_t kChunk = 256 * 1024;

bool IsSpace(int c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

}  // namespace

// The text of the source from a place on, read as far as it is asked for,
// with the bytes before the place still needed let go. Places are offsets
// in the whole text; the lines of what is read are indexed when asked.
class CMusicXML::FragmentScanner {
public:
    FragmentScanner(MusicXmlSource& source, CMusicXML* lines) : m_source(source), m_lines(lines) {}

    bool Failed() const { return m_failed; }
    const std::string& Error() const { return m_error; }
    std::size_t Read() const { return m_start + m_buffer.size(); }

    bool Start() {
        m_failed = !m_source.Rewind(m_error);
        return !m_failed;
    }

    // The byte at offset at, or -1 past the end (or when the text could
    // not be read on).
    int At(std::size_t at) {
        while (at >= m_start + m_buffer.size()) {
            if (!Fill()) return -1;
        }
        return static_cast<unsigned char>(m_buffer[at - m_start]);
    }

    bool StartsWith(std::size_t at, std::string_view word) {
        if (At(at + word.size() - 1) < 0) return false;
        return std::string_view(m_buffer).substr(at - m_start, word.size()) == word;
    }

    // The first offset from at where word begins; kNone when it does not.
    std::size_t Find(std::size_t at, std::string_view word) {
        for (;;) {
            if (at >= m_start && at - m_start <= m_buffer.size()) {
                const std::size_t found = std::string_view(m_buffer).find(word, at - m_start);
                if (found != std::string_view::npos) return m_start + found;
                // What may still begin in the bytes read is looked at again.
                at = std::max(at, Read() >= word.size() ? Read() - word.size() + 1 : 0);
            }
            if (!Fill()) return kNone;
        }
    }

    // The text from one offset to another, both read.
    std::string_view Text(std::size_t from, std::size_t to) const {
        return std::string_view(m_buffer).substr(from - m_start, to - from);
    }

    // The bytes before at are not asked for again.
    void Release(std::size_t at) { m_keep = std::max(m_keep, at); }

    // The offset of the ">" that closes the tag opened at at, past the
    // values in quotes; kNone when there is none.
    std::size_t TagEnd(std::size_t at) {
        for (char quote = 0; At(++at) >= 0;) {
            // The next byte that matters, looked for in what is read.
            const std::string_view read = std::string_view(m_buffer).substr(at - m_start);
            const std::size_t found = quote != 0 ? read.find(quote) : read.find_first_of("\"'<>");
            if (found == std::string_view::npos) {
                at = Read() - 1;
                continue;
            }
            at += found;
            const char c = read[found];
            if (quote != 0) {
                quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else {
                return c == '>' ? at : kNone;
            }
        }
        return kNone;
    }

    // The name of the tag opened at at ("<name" or "</name").
    std::string Name(std::size_t at) {
        std::string name;
        at += At(at + 1) == '/' ? 2 : 1;
        for (int c; (c = At(at)) >= 0 && !IsSpace(c) && c != '>' && c != '/'; ++at)
            name += static_cast<char>(c);
        return name;
    }

    // Past a comment, processing instruction or CDATA section at at: the
    // offset after it, at itself when none begins there, kNone when one
    // does not end.
    std::size_t SkipMarkup(std::size_t at) {
        for (const auto& [open, close] : {std::pair<std::string_view, std::string_view>{"<!--", "-->"},
                                          {"<![CDATA[", "]]>"},
                                          {"<?", "?>"}}) {
            if (!StartsWith(at, open)) continue;
            const std::size_t end = Find(at + open.size(), close);
            return end == kNone ? kNone : end + close.size();
        }
        return at;
    }

    // The offset after the element whose start tag is at at; kNone when it
    // does not end, or holds markup a fragment cannot (a DOCTYPE).
    std::size_t ElementEnd(std::size_t at) {
        for (int depth = 0;;) {
            at = Find(at, "<");
            if (at == kNone) return kNone;
            if (At(at + 1) == '!' || At(at + 1) == '?') {
                const std::size_t after = SkipMarkup(at);
                if (after == at || after == kNone) return kNone;
                at = after;
                continue;
            }
            const bool closing = At(at + 1) == '/';
            const std::size_t end = TagEnd(at);
            if (end == kNone) return kNone;
            if (closing) {
                --depth;
            } else if (At(end - 1) != '/') {
                ++depth;
            }
            at = end + 1;
            if (depth <= 0) return depth == 0 ? at : kNone;
        }
    }

    // The DOCTYPE declaration at at, with its internal subset: the offset
    // after it, or kNone.
    std::size_t DoctypeEnd(std::size_t at) {
        bool subset = false;
        for (int quote = 0, c; (c = At(++at)) >= 0;) {
            if (quote != 0) {
                if (c == quote) quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (subset && c == '<' && StartsWith(at, "<!--")) {
                const std::size_t after = SkipMarkup(at);
                if (after == kNone) return kNone;
                at = after - 1;
            } else if (c == '[') {
                subset = true;
            } else if (c == ']') {
                subset = false;
            } else if (c == '>' && !subset) {
                return at + 1;
            }
        }
        return kNone;
    }

    // The next tag from at, past room, remarks and instructions: its
    // offset, or kNone where text, CDATA or a remark left open stands first.
    std::size_t NextTag(std::size_t at) {
        for (;;) {
            at = SkipSpace(at);
            if (At(at) != '<' || StartsWith(at, "<![CDATA[")) return kNone;
            const std::size_t after = SkipMarkup(at);
            if (after == at || after == kNone) return after;
            at = after;
        }
    }

    // The offset after the end tag at at when it closes name; else kNone.
    std::size_t PastEndTag(std::size_t at, std::string_view name) {
        const std::size_t end = TagEnd(at);
        return end == kNone || Name(at) != name ? kNone : end + 1;
    }

    std::size_t SkipSpace(std::size_t at) {
        while (IsSpace(At(at))) ++at;
        return at;
    }

private:
    bool Fill() {
        if (m_failed) return false;
        // What is let go is taken off the front once it is a good part of
        // what is held, so that a long text is not moved byte by byte.
        const std::size_t unused = std::min(m_keep, Read()) - std::min(m_keep, m_start);
        if (unused >= kChunk && unused >= m_buffer.size() / 2) {
            m_buffer.erase(0, unused);
            m_start += unused;
        }
        const std::size_t size = m_buffer.size();
        m_buffer.resize(size + kChunk);
        std::size_t got = 0;
        if (!m_source.Read(m_buffer.data() + size, kChunk, got, m_error)) {
            m_failed = true;
            got = 0;
        }
        m_buffer.resize(size + got);
        if (got > 0 && m_lines != nullptr)
            m_lines->IndexLines(std::string_view(m_buffer).substr(size), m_start + size);
        return got > 0;
    }

    MusicXmlSource& m_source;
    CMusicXML* m_lines;
    std::string m_buffer;
    std::size_t m_start = 0;  // the offset of the buffer's first byte
    std::size_t m_keep = 0;   // the bytes before it are let go
    bool m_failed = false;
    std::string m_error;
};

CMusicXML::FragmentReading CMusicXML::ReadFragments(MusicXmlSource& source, FragmentVisitor& visitor,
                                                    bool firstPass, std::string& error) {
    // The places of the lines and the entities found on the first pass
    // stay for the notices of the next.
    m_doc.reset();
    std::string().swap(m_text);
    if (firstPass) {
        m_entities = {};
        m_lineStarts.assign(1, 0);
    }
    m_strVersion = "2.0";
    FragmentScanner scan(source, firstPass ? this : nullptr);
    FragmentReading reading =
        scan.Start() ? WalkFragments(scan, visitor, firstPass) : FragmentReading::kFailed;
    if (reading == FragmentReading::kRead && firstPass) {
        // The whole reading tells a text that is too short or too long.
        const std::size_t size = scan.Read();
        if (size < 3 || size > kMaxInputBytes) reading = FragmentReading::kNeedsWhole;
    }
    if (scan.Failed()) {
        error = scan.Error();
        reading = FragmentReading::kFailed;
    }
    m_fragment.reset();
    m_part.reset();
    std::string().swap(m_fragmentText);
    std::string().swap(m_partText);
    return reading;
}

// Parses fragment (at offset at in the file), with close after it, in text
// kept for it: false when it does not parse.
bool CMusicXML::ParseFragment(pugi::xml_document& doc, std::string& text, std::size_t& offset,
                              std::string_view fragment, std::size_t at, std::string_view close) {
    doc.reset();
    text.assign(fragment);
    text += close;
    offset = at;
    return static_cast<bool>(doc.load_buffer_inplace(text.data(), text.size(), kParseOptions));
}

CMusicXML::FragmentReading CMusicXML::WalkFragments(FragmentScanner& scan, FragmentVisitor& visitor,
                                                    bool firstPass) {
    constexpr FragmentReading kWhole = FragmentReading::kNeedsWhole;
    // A text in UTF-8 (or ASCII), with or without its byte-order mark;
    // another encoding, or a compressed file, is read whole.
    std::size_t at = scan.StartsWith(0, "\xEF\xBB\xBF") ? 3 : 0;
    if (scan.At(0) == 0 || scan.At(1) == 0 || scan.At(0) == 0xFE || scan.At(0) == 0xFF ||
        scan.At(0) == 0x1F) {
        return kWhole;
    }
    // The prolog, up to the root's start tag.
    for (;;) {
        at = scan.SkipSpace(at);
        if (scan.At(at) != '<') return kWhole;
        if (scan.StartsWith(at, "<?xml") && IsSpace(scan.At(at + 5))) {
            const std::size_t end = scan.Find(at, "?>");
            if (end == kNone) return kWhole;
            const std::string declaration = text::ToLower(std::string(scan.Text(at, end)));
            const std::size_t encoding = declaration.find("encoding");
            if (encoding != std::string::npos) {
                const std::size_t quote = declaration.find_first_of("\"'", encoding);
                if (quote == std::string::npos) return kWhole;
                const std::string_view name = std::string_view(declaration).substr(quote + 1, 5);
                if (name != "utf-8" || declaration[quote + 6] != declaration[quote]) return kWhole;
            }
            at = end + 2;
        } else if (scan.StartsWith(at, "<!DOCTYPE")) {
            at = scan.DoctypeEnd(at);
        } else if (scan.StartsWith(at, "<!--") || scan.StartsWith(at, "<?")) {
            at = scan.SkipMarkup(at);
        } else if (scan.At(at + 1) == '!' || scan.Name(at) != "score-partwise") {
            return kWhole;
        } else {
            break;
        }
        if (at == kNone) return kWhole;
    }
    at = scan.TagEnd(at);
    if (at == kNone || scan.At(at - 1) == '/') return kWhole;
    ++at;
    // The root's elements before its first part make the head.
    for (;;) {
        at = scan.Find(at, "<");
        if (at == kNone || scan.At(at + 1) == '/') return kWhole;
        const std::size_t after = scan.SkipMarkup(at);
        if (after == kNone) return kWhole;
        if (after != at) {
            at = after;
        } else if (scan.At(at + 1) == '!') {
            return kWhole;
        } else if (scan.Name(at) == "part") {
            break;
        } else if ((at = scan.ElementEnd(at)) == kNone) {
            return kWhole;
        }
    }
    m_text.assign(scan.Text(0, at));
    if (firstPass) FindEntityDeclarations(m_text);
    m_text += "</score-partwise>";
    if (!m_doc.load_buffer_inplace(m_text.data(), m_text.size(), kParseOptions)) return kWhole;
    const pugi::xml_node root = m_doc.document_element();
    if (std::string_view(root.name()) != "score-partwise") return kWhole;
    if (const pugi::xml_attribute version = root.attribute("version")) m_strVersion = version.value();
    visitor.Head(root);
    scan.Release(at);
    // The parts, each element in them a fragment of its own.
    for (bool parts = true; parts;) {
        const std::size_t tagEnd = scan.TagEnd(at);
        if (tagEnd == kNone || scan.At(tagEnd - 1) == '/') return kWhole;
        if (!ParseFragment(m_part, m_partText, m_partOffset, scan.Text(at, tagEnd + 1), at, "</part>"))
            return kWhole;
        visitor.PartStart(m_part.document_element());
        for (at = tagEnd + 1;;) {
            at = scan.NextTag(at);
            if (at == kNone || scan.At(at + 1) == '!') return kWhole;
            if (scan.At(at + 1) == '/') {
                at = scan.PastEndTag(at, "part");
                if (at == kNone) return kWhole;
                break;
            }
            const std::size_t end = scan.ElementEnd(at);
            if (end == kNone ||
                !ParseFragment(m_fragment, m_fragmentText, m_fragmentOffset, scan.Text(at, end), at, {})) {
                return kWhole;
            }
            visitor.PartChild(m_fragment.document_element());
            m_fragment.reset();
            scan.Release(end);
            at = end;
        }
        m_part.reset();
        visitor.PartEnd();
        // The next part, or the root's end.
        at = scan.NextTag(at);
        if (at == kNone || scan.At(at + 1) == '!') return kWhole;
        if (scan.At(at + 1) == '/') {
            at = scan.PastEndTag(at, "score-partwise");
            if (at == kNone) return kWhole;
            parts = false;
        } else if (scan.Name(at) != "part") {
            return kWhole;
        }
    }
    // After the root: nothing but room, remarks and instructions.
    for (;;) {
        at = scan.SkipSpace(at);
        if (scan.At(at) < 0) return scan.Failed() ? FragmentReading::kFailed : FragmentReading::kRead;
        const std::size_t after = scan.SkipMarkup(at);
        if (after == at || after == kNone || scan.StartsWith(at, "<![CDATA[")) return kWhole;
        at = after;
    }
}

}  // namespace vantra
