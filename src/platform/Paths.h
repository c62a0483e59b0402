#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace vantra {

// Where the program finds its resources and keeps the user's files.
class Paths {
public:
    // What the folders are worked out from. System() reads the process's
    // environment; tests give their own.
    struct Environment {
        // An environment variable, nullopt when unset.
        std::function<std::optional<std::string>(const char* name)> variable;
        // The home folder of the user's password entry, nullopt when unknown.
        std::function<std::optional<std::string>()> passwordHome;
        // The running executable's path, empty when unknown.
        std::function<std::filesystem::path()> executable;
        unsigned userId = 0;

        static Environment System();
    };

    // The folder holding the program's resources: $VANTRA_RESOURCES when set;
    // else <executable folder>/../share/vantra3 when it exists; else the
    // resources/ folder of the source tree the executable was built in (the
    // nearest folder above the executable holding resources/ beside a
    // CMakeLists.txt); else the installed location, so that errors name it.
    static std::filesystem::path InstallFolder();
    static std::filesystem::path InstallFolder(const Environment& env);

    // The per-user data folder: $XDG_DATA_HOME/Vantra3, else
    // <home>/.local/share/Vantra3.
    static std::filesystem::path UserDataFolder();
    static std::filesystem::path UserDataFolder(const Environment& env);

    // The folder of the settings file: $XDG_CONFIG_HOME/Fennimer, else
    // <home>/.config/Fennimer.
    static std::filesystem::path ConfigFolder();
    static std::filesystem::path ConfigFolder(const Environment& env);

    // The user's home: $HOME, else the password entry's home; a value that is
    // empty, relative or the file-system root does not count. The last resort
    // is /tmp/vantra3-<uid>, so nothing is ever written to the root.
    static std::filesystem::path HomeFolder(const Environment& env);

    // Whether path names a file right in folder (letter case aside, as a
    // file chosen by name may spell it otherwise).
    static bool IsIn(const std::filesystem::path& path, const std::filesystem::path& folder);
    // The file to read for a file of the program's resources: the user's
    // copy of it (same name, in userFolder) where one exists, which is
    // where the user's changes to it were saved; else path itself. A file
    // outside the program's resources is read where it is.
    static std::filesystem::path PreferUserCopy(const std::filesystem::path& path,
                                                const std::filesystem::path& programFolder,
                                                const std::filesystem::path& userFolder);

    // Creates path and its missing parents; throws FileError when that fails
    // or when path exists but is not a folder.
    static void EnsureFolderExists(const std::filesystem::path& path);

private:
    static std::optional<std::filesystem::path> UsableFolder(const std::optional<std::string>& value);
    static std::filesystem::path XdgFolder(const Environment& env, const char* variable,
                                           const char* homeRelative);
    static std::optional<std::filesystem::path> SourceTreeResources(const std::filesystem::path& start);
};

}  // namespace vantra
