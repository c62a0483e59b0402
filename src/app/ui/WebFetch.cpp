#include "app/net/WebFetch.h"

#include <dlfcn.h>

#include <QCoreApplication>
#include <QDir>
#include <QString>

namespace vantra {
namespace {

struct Loaded {
    WebFetchStartFunction start = nullptr;
    std::string error;
};

// The module beside the program (the build tree), else where an install
// puts it (lib/vantra3 beside bin).
Loaded Load() {
    Loaded loaded;
    const QString dir = QCoreApplication::applicationDirPath();
    std::string causes;
    for (const QString& path : {dir + "/" VANTRA_WEB_FETCH_MODULE, dir + "/../lib/vantra3/" VANTRA_WEB_FETCH_MODULE}) {
        void* module = ::dlopen(QDir::cleanPath(path).toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            const char* cause = ::dlerror();
            if (cause) causes += std::string(causes.empty() ? "" : "; ") + cause;
            continue;
        }
        loaded.start = reinterpret_cast<WebFetchStartFunction>(::dlsym(module, VANTRA_WEB_FETCH_ENTRY));
        if (loaded.start) return loaded;
        causes += std::string(causes.empty() ? "" : "; ") + path.toStdString() + " lacks its entry point";
    }
    loaded.error = "The network module (" VANTRA_WEB_FETCH_MODULE ") cannot be loaded: " + causes;
    return loaded;
}

}  // namespace

bool WebFetch::Start(QObject* context, const WebFetchRequest& request, WebFetchDone done, std::string& error) {
    static const Loaded loaded = Load();  // kept loaded for the process
    if (!loaded.start) {
        error = loaded.error;
        return false;
    }
    loaded.start(context, request, std::move(done));
    return true;
}

}  // namespace vantra
