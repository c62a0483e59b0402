#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace vantra {

// Where the text of a MusicXML score comes from, read in fragments from its
// beginning as often as the reader asks: the reader goes over a long score
// twice (once to check it, once to build it) and holds at most a measure or
// so of its text at a time, never the whole file.
class MusicXmlSource {
public:
    virtual ~MusicXmlSource() = default;

    // Goes back to the beginning of the text; false with the reason when it
    // cannot be read.
    virtual bool Rewind(std::string& error) = 0;
    // Up to size further bytes into buffer, how many in got (0 at the end);
    // false with the reason when the text cannot be read on.
    virtual bool Read(char* buffer, std::size_t size, std::size_t& got, std::string& error) = 0;

    // The whole text from the beginning, for a reading that needs it at once.
    bool ReadAll(std::string& text, std::string& error);
};

// Text already in memory (not owned: it must outlive the source).
class MusicXmlTextSource : public MusicXmlSource {
public:
    explicit MusicXmlTextSource(std::string_view text) : m_text(text) {}
    bool Rewind(std::string&) override {
        m_at = 0;
        return true;
    }
    bool Read(char* buffer, std::size_t size, std::size_t& got, std::string& error) override;

private:
    std::string_view m_text;
    std::size_t m_at = 0;
};

// A score file on disk, opened as every file a user names is (a regular
// file no larger than maxBytes); the constructor throws FileError naming
// the file and the cause when it cannot be opened.
class MusicXmlFileSource : public MusicXmlSource {
public:
    MusicXmlFileSource(const std::filesystem::path& path, std::uintmax_t maxBytes);
    ~MusicXmlFileSource() override;
    MusicXmlFileSource(const MusicXmlFileSource&) = delete;
    MusicXmlFileSource& operator=(const MusicXmlFileSource&) = delete;

    bool Rewind(std::string& error) override;
    bool Read(char* buffer, std::size_t size, std::size_t& got, std::string& error) override;

private:
    std::filesystem::path m_path;
    std::uintmax_t m_maxBytes;
    std::uintmax_t m_read = 0;
    int m_fd = -1;
};

}  // namespace vantra
