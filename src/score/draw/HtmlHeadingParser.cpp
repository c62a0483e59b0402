/*
 * Splits heading markup into text and tag tokens in a single pass. Text collects in a pending
 * buffer with its entities decoded, and it is flushed whenever a "<" is met. ParseTag finds the
 * tag's end with FindTagEnd and reads start-tag attributes with ParseAttributes, or reports that
 * the "<" opens no tag, in which case the "<" is kept as text. AppendText merges consecutive text,
 * so a rejected tag or entity never splits a run of text into two tokens.
 */
#include "score/draw/HtmlHeadingParser.h"

#include <cctype>

#include "platform/Text.h"
#include "platform/Utf8.h"

namespace vantra {
namespace {

// A tag name must begin with a letter, so "<3" and "< b" stay text.
bool IsLetter(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) != 0;
}
bool IsNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '_' || c == ':';
}
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The longest entity written out by name that is decoded.
constexpr size_t kMaxEntityLength = 10;

}  // namespace

std::string HtmlToken::Attribute(std::string_view name) const {
    // For a repeated attribute the first value wins here, whereas ApplyFontAttributes visits every
    // copy.
    for (const auto& [key, value] : attributes) {
        if (key == name) return value;
    }
    return {};
}

std::vector<HtmlToken> HtmlHeadingParser::Parse(std::string_view html) {
    std::vector<HtmlToken> tokens;
    std::string pending;
    size_t i = 0;
    while (i < html.size()) {
        char c = html[i];
        if (c == '<') {
            // Pending is flushed before the attempt. When the tag is rejected, the "<" starts a
            // new pending run, which AppendText later merges into the same text token.
            AppendText(tokens, pending);
            pending.clear();
            size_t next = ParseTag(html, i, tokens);
            if (next != i) {
                i = next;
                continue;
            }
            pending.push_back('<');
            ++i;
        } else if (c == '&') {
            // The result is always past start, so the loop advances.
            i = DecodeEntity(html, i, pending);
        } else {
            pending.push_back(c);
            ++i;
        }
    }
    AppendText(tokens, pending);
    return tokens;
}

void HtmlHeadingParser::AppendText(std::vector<HtmlToken>& tokens, std::string_view text) {
    if (text.empty()) return;
    if (!tokens.empty() && tokens.back().kind == HtmlToken::Kind::Text) {
        tokens.back().text += text;
        return;
    }
    HtmlToken token;
    token.text = std::string(text);
    tokens.push_back(std::move(token));
}

// The ">" that closes the tag opened at start, skipping quoted values; when
// a quote is left open, the first ">" after start. npos when there is none.
size_t HtmlHeadingParser::FindTagEnd(std::string_view html, size_t start) {
    char quote = 0;
    // A ">" inside a quoted value, as in title="a>b", does not end the tag.
    for (size_t i = start + 1; i < html.size(); ++i) {
        char c = html[i];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return i;
        }
    }
    // With an unclosed quote, as in <font face="x>abc, the tag ends at that first ">".
    return html.find('>', start + 1);
}

// Reads the tag at start into tokens and returns the position after it, or
// start itself when the "<" does not open a tag.
size_t HtmlHeadingParser::ParseTag(std::string_view html, size_t start, std::vector<HtmlToken>& tokens) {
    size_t p = start + 1;
    bool end = p < html.size() && html[p] == '/';
    if (end) ++p;
    if (p >= html.size() || !IsLetter(html[p])) return start;
    size_t close = FindTagEnd(html, start);
    if (close == std::string_view::npos) return start;
    size_t nameEnd = p;
    while (nameEnd < close && IsNameChar(html[nameEnd])) ++nameEnd;
    HtmlToken token;
    token.kind = end ? HtmlToken::Kind::EndTag : HtmlToken::Kind::StartTag;
    token.text = text::ToLower(html.substr(p, nameEnd - p));
    // Attributes of end tags are discarded.
    if (!end) ParseAttributes(html.substr(nameEnd, close - nameEnd), token);
    tokens.push_back(std::move(token));
    return close + 1;
}

void HtmlHeadingParser::ParseAttributes(std::string_view inside, HtmlToken& token) {
    size_t i = 0;
    while (i < inside.size()) {
        while (i < inside.size() && (IsBlank(inside[i]) || inside[i] == '/')) ++i;
        size_t nameStart = i;
        while (i < inside.size() && !IsBlank(inside[i]) && inside[i] != '=' && inside[i] != '/') ++i;
        if (i == nameStart) {
            ++i;  // a stray '=' or quote: skip it
            continue;
        }
        std::string name = text::ToLower(inside.substr(nameStart, i - nameStart));
        while (i < inside.size() && IsBlank(inside[i])) ++i;
        std::string value;
        // An attribute written without "=", such as nowrap, is stored with an empty value.
        if (i < inside.size() && inside[i] == '=') {
            ++i;
            while (i < inside.size() && IsBlank(inside[i])) ++i;
            if (i < inside.size() && (inside[i] == '"' || inside[i] == '\'')) {
                char quote = inside[i++];
                size_t valueEnd = inside.find(quote, i);
                // An unclosed quote runs the value to the end, and i then passes the end, which
                // ends the loop.
                if (valueEnd == std::string_view::npos) valueEnd = inside.size();
                value = std::string(inside.substr(i, valueEnd - i));
                i = valueEnd + 1;
            } else {
                size_t valueStart = i;
                while (i < inside.size() && !IsBlank(inside[i])) ++i;
                value = std::string(inside.substr(valueStart, i - valueStart));
            }
        }
        token.attributes.emplace_back(std::move(name), std::move(value));
    }
}

// Decodes the entity at start into out, or copies the "&" when none is
// there; returns the position after what was used.
size_t HtmlHeadingParser::DecodeEntity(std::string_view html, size_t start, std::string& out) {
    size_t semi = html.find(';', start + 1);
    // With no ";" or one that is too far away, only the "&" is copied, and the characters after it
    // are read again as ordinary text.
    if (semi == std::string_view::npos || semi - start > kMaxEntityLength) {
        out.push_back('&');
        return start + 1;
    }
    std::string_view name = html.substr(start + 1, semi - start - 1);
    static constexpr std::pair<std::string_view, char32_t> kNamed[] = {
        {"amp", U'&'}, {"lt", U'<'}, {"gt", U'>'}, {"quot", U'"'}, {"apos", U'\''}, {"nbsp", U'\u00A0'},
    };
    for (const auto& [entity, cp] : kNamed) {
        if (name == entity) {
            Utf8::Append(out, cp);
            return semi + 1;
        }
    }
    if (name.size() >= 2 && name[0] == '#') {
        bool hex = name[1] == 'x' || name[1] == 'X';
        std::string_view digits = name.substr(hex ? 2 : 1);
        char32_t cp = 0;
        bool ok = !digits.empty();
        for (char d : digits) {
            int v = std::isdigit(static_cast<unsigned char>(d)) ? d - '0'
                    : hex && std::isxdigit(static_cast<unsigned char>(d))
                        ? std::tolower(static_cast<unsigned char>(d)) - 'a' + 10
                        : -1;
            if (v < 0) ok = false;
            if (!ok) break;
            // The digit cap keeps this value from overflowing: at most 0xFFFFFFF or 99999999.
            cp = cp * (hex ? 16 : 10) + static_cast<char32_t>(v);
        }
        // Zero, code points above 0x10FFFF and any non-digit, such as "&#12a;", leave the "&" as
        // plain text.
        if (ok && cp > 0 && cp <= 0x10FFFF) {
            Utf8::Append(out, cp);
            return semi + 1;
        }
    }
    out.push_back('&');
    return start + 1;
}

}  // namespace vantra
