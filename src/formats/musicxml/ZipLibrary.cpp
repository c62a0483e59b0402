#include "formats/musicxml/ZipLibrary.h"

#include <dlfcn.h>

namespace vantra {
namespace {

struct Loaded {
    ZipLibrary functions;
    std::string error;
    bool ok = false;
};

Loaded Load() {
    Loaded loaded;
    void* library = ::dlopen(VANTRA_LIBZIP_SONAME, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* cause = ::dlerror();
        loaded.error = std::string("Compressed MusicXML files cannot be read: the zip library (") +
                       VANTRA_LIBZIP_SONAME + ") cannot be loaded" +
                       (cause ? std::string(": ") + cause : "") + ".";
        return loaded;
    }
    std::string missing;
#define VANTRA_ZIP_LOAD(name)                                                             \
    loaded.functions.name = reinterpret_cast<decltype(&::name)>(::dlsym(library, #name)); \
    if (!loaded.functions.name) missing += std::string(missing.empty() ? "" : ", ") + #name;
    VANTRA_ZIP_FUNCTIONS(VANTRA_ZIP_LOAD)
#undef VANTRA_ZIP_LOAD
    if (!missing.empty()) {
        loaded.error = std::string("Compressed MusicXML files cannot be read: the zip library (") +
                       VANTRA_LIBZIP_SONAME + ") lacks " + missing + ".";
        return loaded;
    }
    loaded.ok = true;
    return loaded;
}

}  // namespace

const ZipLibrary* ZipLibrary::Get(std::string& error) {
    static const Loaded loaded = Load();  // kept loaded for the process
    if (!loaded.ok) {
        error = loaded.error;
        return nullptr;
    }
    return &loaded.functions;
}

}  // namespace vantra
