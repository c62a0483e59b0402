/*
 * Test helpers: TempFolder gives each test its own folder under the system temporary folder and
 * removes it when the object is destroyed, and WriteBytes and ReadBytes move raw bytes to and from
 * a file without newline translation.
 */
#pragma once

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace vantra::testing {

// A fresh folder under the system's temporary folder, removed with its
// content when the object goes.
class TempFolder {
public:
    TempFolder() {
        // Shared by every TempFolder in the process; together with the process id it keeps folder
        // names apart across tests and across test processes running at once.
        static std::atomic<int> counter{0};
        m_path = std::filesystem::temp_directory_path() /
                 ("vantra-settings-tests-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        // Clears anything left under the same name by an earlier process that had the same id.
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
    }
    ~TempFolder() {
        std::error_code ignored;
        // Rights are added back first because a test may leave the folder read-only; errors are
        // ignored so the destructor never throws.
        std::filesystem::permissions(m_path, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(m_path, ignored);
    }
    // A copy would remove the same folder a second time.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    std::filesystem::path operator/(std::string_view name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

inline void WriteBytes(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    // Errors in opening or writing are not reported; tests find them when they read the file back.
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened reads as an empty string.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace vantra::testing
