/*
 * Works out the program's resource folder and the user's data, config and home folders from an
 * Environment of callbacks, so the same rules run against the real process or against values a
 * test supplies. Environment::System binds the callbacks to getenv, the password database and
 * /proc/self/exe. Each public folder function that takes no arguments builds the system
 * environment and calls its Environment overload. Values from variables and the password entry
 * pass through UsableFolder, which rejects empty, relative and root values, before HomeFolder
 * falls back to a per-user folder under /tmp.
 */
#include "platform/Paths.h"

#include <cctype>

#include <pwd.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>

#include <system_error>
#include <vector>

#include "platform/FileError.h"

namespace vantra {
namespace {

std::optional<std::string> SystemVariable(const char* name) {
    const char* value = std::getenv(name);
    if (!value) return std::nullopt;
    return std::string(value);
}

std::optional<std::string> SystemPasswordHome() {
    long hint = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf returns -1 when the system gives no size hint; a 16384-byte buffer is used then.
    std::vector<char> buffer(hint > 0 ? static_cast<std::size_t>(hint) : 16384);
    struct passwd entry {};
    struct passwd* found = nullptr;
    // A failed lookup and a uid with no entry (0 returned, found left null) both give nullopt.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found)
        return std::nullopt;
    if (!found->pw_dir) return std::nullopt;
    return std::string(found->pw_dir);
}

std::filesystem::path SystemExecutable() {
    std::error_code ec;
    // Where /proc is absent or the link cannot be read, ec is set and the empty path tells
    // InstallFolder the executable is unknown.
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : exe;
}

bool IsFolder(const std::filesystem::path& path) {
    // The error_code overloads keep these helpers from throwing; a path that cannot be examined
    // counts as neither folder nor file.
    std::error_code ec;
    return std::filesystem::is_directory(path, ec);
}

bool IsFile(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

}  // namespace

Paths::Environment Paths::Environment::System() {
    return Environment{SystemVariable, SystemPasswordHome, SystemExecutable,
                       static_cast<unsigned>(::getuid())};
}

std::filesystem::path Paths::InstallFolder() {
    return InstallFolder(Environment::System());
}

std::filesystem::path Paths::InstallFolder(const Environment& env) {
    auto configured = env.variable("VANTRA_RESOURCES");
    if (configured && !configured->empty()) return *configured;
    std::filesystem::path exe = env.executable();
    if (exe.empty()) return {};
    // lexically_normal folds the ".." without touching the disk: /opt/v/bin/vantra gives
    // /opt/v/share/vantra3.
    auto installed = (exe.parent_path() / ".." / "share" / "vantra3").lexically_normal();
    if (IsFolder(installed)) return installed;
    // When no source tree is found either, the missing installed path is returned so that later
    // errors name it.
    return SourceTreeResources(exe.parent_path()).value_or(installed);
}

std::optional<std::filesystem::path> Paths::SourceTreeResources(const std::filesystem::path& start) {
    // Climbs one parent at a time; at the root parent_path() returns the root itself, which the
    // check below uses to stop.
    for (std::filesystem::path dir = start; !dir.empty(); dir = dir.parent_path()) {
        if (IsFolder(dir / "resources") && IsFile(dir / "CMakeLists.txt")) return dir / "resources";
        if (dir == dir.parent_path()) break;
    }
    return std::nullopt;
}

bool Paths::IsIn(const std::filesystem::path& path, const std::filesystem::path& folder) {
    if (folder.empty() || path.empty()) return false;
    const auto lower = [](std::filesystem::path p) {
        std::string text = p.lexically_normal().string();
        while (text.size() > 1 && text.back() == '/') text.pop_back();
        for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return text;
    };
    // Only the folder directly holding path is compared, so a file in a subfolder of folder is not
    // "in" it.
    return lower(path.parent_path()) == lower(folder);
}

std::filesystem::path Paths::PreferUserCopy(const std::filesystem::path& path,
                                            const std::filesystem::path& programFolder,
                                            const std::filesystem::path& userFolder) {
    // Without a user folder, or for a file outside programFolder, the path is read where it is.
    if (userFolder.empty() || !IsIn(path, programFolder)) return path;
    const std::filesystem::path copy = userFolder / path.filename();
    return IsFile(copy) ? copy : path;
}

std::filesystem::path Paths::UserDataFolder() {
    return UserDataFolder(Environment::System());
}

std::filesystem::path Paths::UserDataFolder(const Environment& env) {
    return XdgFolder(env, "XDG_DATA_HOME", ".local/share") / "Vantra3";
}

std::filesystem::path Paths::ConfigFolder() {
    return ConfigFolder(Environment::System());
}

std::filesystem::path Paths::ConfigFolder(const Environment& env) {
    return XdgFolder(env, "XDG_CONFIG_HOME", ".config") / "Fennimer";
}

// The XDG rules: the variable when it holds an absolute path, else the
// default below the home folder.
std::filesystem::path Paths::XdgFolder(const Environment& env, const char* variable,
                                       const char* homeRelative) {
    if (auto folder = UsableFolder(env.variable(variable))) return *folder;
    return HomeFolder(env) / homeRelative;
}

std::filesystem::path Paths::HomeFolder(const Environment& env) {
    if (auto home = UsableFolder(env.variable("HOME"))) return *home;
    // passwordHome may be left empty in a test environment; it is then skipped rather than called.
    if (auto home = UsableFolder(env.passwordHome ? env.passwordHome() : std::nullopt)) return *home;
    // The uid keeps the fallback apart per user: uid 1000 gives /tmp/vantra3-1000.
    return std::filesystem::path("/tmp") / ("vantra3-" + std::to_string(env.userId));
}

std::optional<std::filesystem::path> Paths::UsableFolder(const std::optional<std::string>& value) {
    if (!value || value->empty()) return std::nullopt;
    std::filesystem::path path = std::filesystem::path(*value).lexically_normal();
    // "/" normalises to its own root_path and is rejected, so no folder is ever built directly
    // under the root.
    if (!path.is_absolute() || path == path.root_path()) return std::nullopt;
    return path;
}

void Paths::EnsureFolderExists(const std::filesystem::path& path) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    if (ec) throw FileError::FromErrno(ec.value(), path, "create the folder");
    // Catches a path that already exists as a file when create_directories reports no error for
    // it.
    if (!IsFolder(path)) throw FileError::FromErrno(ENOTDIR, path, "create the folder");
}

}  // namespace vantra
