#include "platform/qt/FontConfiguration.h"

#include <fontconfig/fontconfig.h>

namespace vantra {
namespace {

// Whether the configuration names a folder for font caches: without one
// every start would scan every font file again.
bool HasCacheFolder(FcConfig* config) {
    FcStrList* dirs = FcConfigGetCacheDirs(config);
    if (dirs == nullptr) return false;
    const bool any = FcStrListNext(dirs) != nullptr;
    FcStrListDone(dirs);
    return any;
}

}  // namespace

bool LoadFontConfiguration() {
    FcConfig* config = FcConfigCreate();
    if (config == nullptr) return false;
    // A null name is the configuration file fontconfig itself starts from.
    const bool loaded = FcConfigParseAndLoad(config, nullptr, FcTrue) && HasCacheFolder(config) &&
                        FcConfigBuildFonts(config) && FcConfigSetCurrent(config);
    FcConfigDestroy(config);  // the current configuration holds its own reference
    return loaded;
}

}  // namespace vantra
