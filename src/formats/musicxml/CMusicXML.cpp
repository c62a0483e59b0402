#include "formats/musicxml/CMusicXML.h"

#include <algorithm>
#include <cstring>
#include <sstream>

#include <zlib.h>

#include "formats/musicxml/MusicXmlSource.h"
#include "platform/InflationGuard.h"
#include "platform/Text.h"

namespace vantra {

namespace {

template <size_t N>
int IndexOf(const std::array<std::string_view, N>& table, std::string_view word, size_t count = N) {
    for (size_t i = 0; i < count && i < N; ++i) {
        if (table[i] == word) return static_cast<int>(i);
    }
    return -1;
}

template <size_t N>
std::string_view WordAt(const std::array<std::string_view, N>& table, int index) {
    if (index < 0 || static_cast<size_t>(index) >= N) return {};
    return table[static_cast<size_t>(index)];
}

bool IsGzip(std::string_view bytes) {
    return bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0x1F &&
           static_cast<unsigned char>(bytes[1]) == 0x8B;
}

}  // namespace

CMusicXML::CMusicXML() = default;

void CMusicXML::CreateRoot(bool loading) {
    m_doc.reset();
    pugi::xml_node root = m_doc.append_child("score-partwise");
    if (!loading) root.append_attribute("version").set_value(m_strVersion.c_str());
}

bool CMusicXML::Gunzip(std::string_view bytes, std::size_t limit, std::string& out, std::string& error) {
    z_stream zs{};
    if (inflateInit2(&zs, 16 + MAX_WBITS) != Z_OK) {
        error = "The decompressor could not be started.";
        return false;
    }
    out.clear();
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    zs.avail_in = static_cast<uInt>(bytes.size());
    char buffer[65536];
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        zs.next_out = reinterpret_cast<Bytef*>(buffer);
        zs.avail_out = sizeof buffer;
        rc = inflate(&zs, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) break;
        out.append(buffer, sizeof buffer - zs.avail_out);
        if (!InflationGuard::Allows(out.size(), zs.total_in, limit)) {
            inflateEnd(&zs);
            error = out.size() > limit ? "The file is larger than 64 MiB once decompressed."
                                       : "The file inflates to far more than a score holds.";
            return false;
        }
        if (rc == Z_OK && zs.avail_in == 0 && zs.avail_out != 0) break;  // truncated input
    }
    inflateEnd(&zs);
    if (rc != Z_STREAM_END) {
        error = "The compressed data is damaged or incomplete.";
        return false;
    }
    return true;
}

bool CMusicXML::LoadBytes(std::string_view bytes, std::string& error) {
    if (!IsGzip(bytes) && bytes.size() > kMaxInputBytes) {
        Unload();
        error = "The file is larger than 64 MiB.";
        return false;
    }
    return LoadText(std::string(bytes), error);
}

bool CMusicXML::LoadText(std::string&& bytes, std::string& error) {
    Unload();
    m_entities = {};
    m_strVersion = "2.0";
    if (IsGzip(bytes)) {
        std::string inflated;
        const bool ok = Gunzip(bytes, kMaxInputBytes, inflated, error);
        std::string().swap(bytes);  // the compressed bytes are no longer needed
        if (!ok) return false;
        m_text = std::move(inflated);
    } else {
        m_text = std::move(bytes);
    }
    if (m_text.size() > kMaxInputBytes || m_text.size() < 3) {
        error = m_text.size() < 3 ? "The file is empty." : "The file is larger than 64 MiB.";
        Unload();
        return false;
    }
    IndexLines(m_text);
    FindEntityDeclarations(m_text);
    // The text is parsed where it lies, not copied once more.
    pugi::xml_parse_result result = m_doc.load_buffer_inplace(m_text.data(), m_text.size(), kParseOptions);
    if (!result) {
        const Position at = PositionAt(result.offset);
        error = std::string(result.description()) + " at line " + std::to_string(at.line) + ", column " +
                std::to_string(at.column) + ".";
        Unload();
        return false;
    }
    pugi::xml_node root = m_doc.document_element();
    if (std::string_view(root.name()) != "score-partwise") {
        error = root ? "The root element is <" + text::Excerpt(root.name()) + ">, not <score-partwise>."
                     : "The file holds no element.";
        Unload();
        return false;
    }
    pugi::xml_attribute version = root.attribute("version");
    if (version) m_strVersion = version.value();
    return true;
}

void CMusicXML::Unload() {
    m_fragment.reset();
    m_part.reset();
    std::string().swap(m_fragmentText);
    std::string().swap(m_partText);
    m_doc.reset();
    std::string().swap(m_text);
    std::vector<uint32_t>().swap(m_lineStarts);
}

// The entities an internal subset of the DOCTYPE declares, before the root
// element: the parser neither expands nor fetches them, and the reader says
// so rather than leave them out without a word.
void CMusicXML::FindEntityDeclarations(std::string_view text) {
    constexpr std::string_view kDeclaration = "<!ENTITY";
    const size_t doctype = text.find("<!DOCTYPE");
    if (doctype == std::string_view::npos) return;
    const size_t open = text.find('[', doctype);
    const size_t firstClose = text.find('>', doctype);
    if (open == std::string_view::npos || firstClose < open) return;  // no internal subset
    const size_t close = std::min(text.find("]>", open), text.size());
    for (size_t at = open; (at = text.find(kDeclaration, at)) < close; at += kDeclaration.size()) {
        const std::string_view declaration = text.substr(at, std::min(text.find('>', at), close) - at);
        if (m_entities.count == 0) m_entities.first = PositionAt(static_cast<std::ptrdiff_t>(at));
        ++m_entities.count;
        if (declaration.find(" SYSTEM") != std::string_view::npos ||
            declaration.find(" PUBLIC") != std::string_view::npos) {
            ++m_entities.external;
        }
    }
}

void CMusicXML::IndexLines(std::string_view text, std::size_t offset) {
    if (offset == 0) m_lineStarts.assign(1, 0);
    for (const char* at = text.data(), *end = text.data() + text.size();
         (at = static_cast<const char*>(std::memchr(at, '\n', static_cast<size_t>(end - at)))) != nullptr;) {
        ++at;
        m_lineStarts.push_back(static_cast<uint32_t>(offset + static_cast<size_t>(at - text.data())));
    }
}

CMusicXML::Position CMusicXML::PositionAt(std::ptrdiff_t offset) const {
    if (offset < 0 || m_lineStarts.empty()) return {};
    const auto after = std::upper_bound(m_lineStarts.begin(), m_lineStarts.end(), static_cast<uint64_t>(offset));
    const auto line = static_cast<int>(after - m_lineStarts.begin());
    return {line, static_cast<int>(offset - static_cast<std::ptrdiff_t>(*(after - 1))) + 1};
}

CMusicXML::Position CMusicXML::PositionOf(pugi::xml_node node) const {
    std::ptrdiff_t offset = node.offset_debug();
    if (offset < 0) return {};
    // A node of a fragment stands where the fragment stands in the file.
    const pugi::xml_node tree = node.root();
    if (tree == m_fragment) offset += static_cast<std::ptrdiff_t>(m_fragmentOffset);
    if (tree == m_part) offset += static_cast<std::ptrdiff_t>(m_partOffset);
    // An element's offset is that of its name, right after its "<".
    return PositionAt(node.type() == pugi::node_element && offset > 0 ? offset - 1 : offset);
}

std::string CMusicXML::SaveToString() const {
    std::ostringstream out;
    out << kPrologue;
    m_doc.save(out, "  ", pugi::format_indent | pugi::format_no_declaration, pugi::encoding_utf8);
    return out.str();
}

int CMusicXML::NoteTypeToMask(std::string_view word) {
    int i = IndexOf(kNoteTypeWords, word);
    return i < 0 ? 0 : 1 << i;
}

int CMusicXML::BeamToCode(std::string_view word) { return IndexOf(kBeamWords, word, 5) + 1; }
int CMusicXML::BarLocationToCode(std::string_view word) { return IndexOf(kBarLocationWords, word) + 1; }
int CMusicXML::EndingTypeToCode(std::string_view word) { return IndexOf(kEndingTypeWords, word) + 1; }
int CMusicXML::RepeatToCode(std::string_view word) { return IndexOf(kRepeatWords, word) + 1; }

int CMusicXML::BarStyleToType(std::string_view word) {
    switch (IndexOf(kBarStyleWords, word)) {
        case -1: return -1;
        case 2: return 1;   // dashed
        case 5: return 3;   // light-heavy
        case 4: return 4;   // light-light
        case 6: return 5;   // heavy-light
        case 7: return 8;   // heavy-heavy
        case 10: return 0;  // none
        default: return 2;  // regular, dotted, heavy, tick, short
    }
}

std::string_view CMusicXML::BarTypeToStyle(int code) {
    switch (code) {
        case 0: return "none";
        case 1: return "dashed";
        case 3:
        case 6: return "light-heavy";
        case 4: return "light-light";
        case 5:
        case 7: return "heavy-light";
        case 10: return "heavy-heavy";
        default: return "regular";
    }
}

std::string_view CMusicXML::NoteTypeWord(int index) { return WordAt(kNoteTypeWords, index); }
std::string_view CMusicXML::BeamWord(int index) { return WordAt(kBeamWords, index); }
std::string_view CMusicXML::AccidentalWord(int code) { return code == 0 ? std::string_view() : WordAt(kAccidentalWords, code); }

}  // namespace vantra
