/*
 * Keeps a map from names to registrations, guarded by a shared mutex. Registration validates first
 * and then takes the mutex exclusively; lookups share it and hand back copies. Create copies the
 * registration out before calling its creator.
 */
#include "platform/ClassFactory.h"

#include <algorithm>
#include <mutex>
#include <stdexcept>

namespace vantra {
namespace {

// Accepts 1 to kMaxNameLength bytes, each from '!' (0x21) to '~' (0x7E), so spaces, control
// characters and non-ASCII bytes are refused.
bool IsValidClassName(std::string_view name) {
    if (name.empty() || name.size() > ClassFactory::kMaxNameLength) return false;
    return std::all_of(name.begin(), name.end(), [](char c) { return c > 0x20 && c < 0x7F; });
}

}  // namespace

ClassFactory& ClassFactory::Global() {
    // A function-local static, built on the first call and shared by every later one.
    static ClassFactory factory;
    return factory;
}

void ClassFactory::Register(std::string name, Creator creator, uint16_t schema) {
    if (!IsValidClassName(name)) throw std::invalid_argument("invalid archive class name \"" + name + "\"");
    if (!creator) throw std::invalid_argument("archive class \"" + name + "\" registered without a creator");
    std::unique_lock lock(m_mutex);
    // name is copied into the registration before it is moved into the key; a second registration
    // under the same name replaces the first.
    ClassInfo info{name, schema, std::move(creator)};
    m_classes.insert_or_assign(std::move(name), std::move(info));
}

bool ClassFactory::IsRegistered(std::string_view name) const {
    std::shared_lock lock(m_mutex);
    return m_classes.find(name) != m_classes.end();
}

std::optional<ClassFactory::ClassInfo> ClassFactory::Find(std::string_view name) const {
    std::shared_lock lock(m_mutex);
    auto it = m_classes.find(name);
    if (it == m_classes.end()) return std::nullopt;
    return it->second;
}

std::optional<uint16_t> ClassFactory::SchemaOf(std::string_view name) const {
    std::shared_lock lock(m_mutex);
    auto it = m_classes.find(name);
    if (it == m_classes.end()) return std::nullopt;
    return it->second.schema;
}

std::unique_ptr<ArchiveObject> ClassFactory::Create(std::string_view name) const {
    std::optional<ClassInfo> info = Find(name);
    // The creator runs outside the lock so it may itself use the factory.
    return info ? info->creator() : nullptr;
}

}  // namespace vantra
