#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace vantra::test {

// A fresh folder under the system's temporary folder, removed with its
// content when the object goes.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    std::filesystem::path operator/(std::string_view name) const { return m_path / name; }

    // Writes bytes to a file below the folder, making sub-folders.
    std::filesystem::path WriteFile(std::string_view name, std::string_view bytes) const;
    static std::string ReadFile(const std::filesystem::path& path);

private:
    std::filesystem::path m_path;
};

}  // namespace vantra::test
