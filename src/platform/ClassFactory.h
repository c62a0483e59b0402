#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/ArchiveObject.h"

namespace vantra {

// Creates archivable objects from the class names stored in archives.
//
// A process-wide factory (Global()) serves the program's files; the score
// registers its classes there once at start-up. Tests and special archives
// may build their own factory and hand it to an Archive. All member functions
// are safe to call from several threads at once.
class ClassFactory {
public:
    using Creator = std::function<std::unique_ptr<ArchiveObject>()>;

    // Longest class name an archive may announce.
    static constexpr size_t kMaxNameLength = 64;

    struct ClassInfo {
        std::string name;
        uint16_t schema = 0;
        Creator creator;
    };

    ClassFactory() = default;
    ClassFactory(const ClassFactory&) = delete;
    ClassFactory& operator=(const ClassFactory&) = delete;

    // The factory used by archives that are not given another one.
    static ClassFactory& Global();

    // Registers (or replaces) the creator of a class. The name must be 1 to
    // kMaxNameLength printable ASCII characters; otherwise std::invalid_argument.
    void Register(std::string name, Creator creator, uint16_t schema = 0);

    bool IsRegistered(std::string_view name) const;

    // The registration of a class, or nullopt when the name is unknown.
    std::optional<ClassInfo> Find(std::string_view name) const;

    // The schema of a registered class, or nullopt when the name is unknown.
    std::optional<uint16_t> SchemaOf(std::string_view name) const;

    // A new object of the named class, or nullptr when the name is unknown.
    std::unique_ptr<ArchiveObject> Create(std::string_view name) const;

private:
    // Lets lookups by string_view avoid building a std::string.
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };

    mutable std::shared_mutex m_mutex;
    std::unordered_map<std::string, ClassInfo, NameHash, std::equal_to<>> m_classes;
};

}  // namespace vantra
