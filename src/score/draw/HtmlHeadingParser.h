#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vantra {

// One piece of heading markup: text (entities already decoded), a start
// tag or an end tag. Tag and attribute names are lower case; attribute
// values are as written, without their quotes.
struct HtmlToken {
    enum class Kind { Text, StartTag, EndTag };

    Kind kind = Kind::Text;
    std::string text;  // the text, or the tag name
    std::vector<std::pair<std::string, std::string>> attributes;

    // The value of an attribute, or empty when the tag has none by that name.
    std::string Attribute(std::string_view name) const;
    bool operator==(const HtmlToken&) const = default;
};

// Splits heading markup into tokens. Whatever does not read as a tag stays
// text: a "<" not followed by a letter or "/" and a letter, or with no ">"
// after it ("a < b"), is a plain "<". Entities &amp; &lt; &gt; &quot;
// &apos; &nbsp; and numeric ones (&#65; &#x41;) are decoded; any other "&"
// ("&[Page]") is plain text. Never fails.
class HtmlHeadingParser {
public:
    static std::vector<HtmlToken> Parse(std::string_view html);

private:
    static size_t ParseTag(std::string_view html, size_t start, std::vector<HtmlToken>& tokens);
    static size_t FindTagEnd(std::string_view html, size_t start);
    static void ParseAttributes(std::string_view inside, HtmlToken& token);
    static size_t DecodeEntity(std::string_view html, size_t start, std::string& out);
    static void AppendText(std::vector<HtmlToken>& tokens, std::string_view text);
};

}  // namespace vantra
