#pragma once

#include <cstdint>
#include <functional>
#include <string>

class QObject;

namespace vantra {

// One HTTP GET of a short reply (the update check's), through the network
// module: the program starts without the network libraries (the toolkit's
// network library brings Kerberos, proxy and resolver libraries with it),
// which are loaded with the module when the first fetch is made.
struct WebFetchRequest {
    std::string url;
    std::string agent;
    int timeoutMs = 0;
    int64_t maxBytes = 0;  // a reply growing far past this is cut off
};

struct WebFetchReply {
    bool ok = false;       // the server answered with success
    int status = 0;        // the HTTP status, 0 when none
    std::string body;      // at most maxBytes of the reply, when ok
    std::string error;     // why not, when not ok
};

using WebFetchDone = std::function<void(const WebFetchReply&)>;

class WebFetch {
public:
    // Starts the fetch; done is called once, in context's thread, unless
    // context goes first. False, with why in error, when the network module
    // cannot be loaded (done is not called then).
    static bool Start(QObject* context, const WebFetchRequest& request, WebFetchDone done, std::string& error);
};

// The module's one entry point.
using WebFetchStartFunction = void (*)(QObject* context, const WebFetchRequest& request, WebFetchDone done);

}  // namespace vantra

#define VANTRA_WEB_FETCH_ENTRY "VantraWebFetchStart"
