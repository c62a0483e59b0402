#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace vantra {

// A text that most of its owners leave empty (a note's annotation and its
// user text): held behind one pointer, so that an empty one costs the
// pointer alone rather than a whole string. It reads as a const
// std::string; it is written by assigning or through Edit. An empty text
// holds nothing at all.
class RareText {
public:
    RareText() = default;
    RareText(const std::string& text) { Assign(text); }  // NOLINT: reads as a string
    RareText(std::string&& text) { Assign(std::move(text)); }  // NOLINT
    RareText(const char* text) { Assign(std::string(text)); }  // NOLINT
    RareText(const RareText& other) { Assign(other.str()); }
    RareText(RareText&&) noexcept = default;
    RareText& operator=(const RareText& other) {
        if (this != &other) Assign(other.str());
        return *this;
    }
    RareText& operator=(RareText&&) noexcept = default;
    RareText& operator=(const std::string& text) {
        Assign(text);
        return *this;
    }
    RareText& operator=(std::string&& text) {
        Assign(std::move(text));
        return *this;
    }
    RareText& operator=(const char* text) {
        Assign(std::string(text));
        return *this;
    }
    RareText& operator+=(std::string_view more) {
        if (!more.empty()) Edit().append(more);
        return *this;
    }

    const std::string& str() const { return m_text ? *m_text : Empty(); }
    operator const std::string&() const { return str(); }  // NOLINT: reads as a string
    operator std::string_view() const { return str(); }    // NOLINT

    // The text to change in place; an emptied text still holds its string
    // until it is next assigned or cleared.
    std::string& Edit() {
        if (!m_text) m_text = std::make_unique<std::string>();
        return *m_text;
    }
    void clear() { m_text.reset(); }

    bool empty() const { return !m_text || m_text->empty(); }
    std::size_t size() const { return str().size(); }
    std::size_t length() const { return str().size(); }
    const char* c_str() const { return str().c_str(); }
    const char* data() const { return str().data(); }
    char operator[](std::size_t i) const { return str()[i]; }
    char front() const { return str().front(); }
    char back() const { return str().back(); }
    auto begin() const { return str().begin(); }
    auto end() const { return str().end(); }
    template <class... Args>
    std::size_t find(Args&&... args) const {
        return str().find(std::forward<Args>(args)...);
    }
    template <class... Args>
    std::size_t rfind(Args&&... args) const {
        return str().rfind(std::forward<Args>(args)...);
    }
    template <class... Args>
    std::size_t find_first_of(Args&&... args) const {
        return str().find_first_of(std::forward<Args>(args)...);
    }
    template <class... Args>
    std::size_t find_first_not_of(Args&&... args) const {
        return str().find_first_not_of(std::forward<Args>(args)...);
    }
    std::string substr(std::size_t pos = 0, std::size_t count = std::string::npos) const {
        return str().substr(pos, count);
    }
    template <class... Args>
    int compare(Args&&... args) const {
        return str().compare(std::forward<Args>(args)...);
    }

    friend bool operator==(const RareText& a, const RareText& b) { return a.str() == b.str(); }
    friend bool operator==(const RareText& a, std::string_view b) { return a.str() == b; }
    friend bool operator==(const RareText& a, const std::string& b) { return a.str() == b; }
    friend bool operator==(const RareText& a, const char* b) { return a.str() == b; }
    template <class Stream>
    friend Stream& operator<<(Stream& out, const RareText& text) {
        out << text.str();
        return out;
    }
    friend std::string operator+(const RareText& a, std::string_view b) {
        std::string joined = a.str();
        joined.append(b);
        return joined;
    }
    friend std::string operator+(std::string_view a, const RareText& b) {
        std::string joined(a);
        joined += b.str();
        return joined;
    }

private:
    template <class Text>
    void Assign(Text&& text) {
        if (text.empty()) {
            m_text.reset();
        } else if (m_text) {
            *m_text = std::forward<Text>(text);
        } else {
            m_text = std::make_unique<std::string>(std::forward<Text>(text));
        }
    }
    static const std::string& Empty() {
        static const std::string empty;
        return empty;
    }

    std::unique_ptr<std::string> m_text;
};

}  // namespace vantra
