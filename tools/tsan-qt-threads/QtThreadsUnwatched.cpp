// Linked into every program and test of the ThreadSanitizer build that uses
// Qt. Qt is not built with the sanitizer: the threads it starts for itself
// (its thread pool, the network access thread, the file dialogs' watcher)
// hand their work and events to and from the GUI thread under Qt's own
// mutexes, which the sanitizer cannot see, so every such hand-over looked
// like a race, and the reports name no function inside Qt that a suppression
// could single out. A thread that Qt starts therefore runs with its memory
// accesses unwatched (its locks and the threads it starts still count). The
// program's own threads are started through std::thread, never by Qt, and
// stay watched, as do Qt's copies of the program's memory on them and on the
// GUI thread.
#include <dlfcn.h>
#include <pthread.h>

#include <cstring>

extern "C" void __tsan_ignore_thread_begin();
extern "C" void __tsan_ignore_thread_end();

namespace {

struct ThreadStart {
    void* (*routine)(void*);
    void* argument;
};

void* RunUnwatched(void* start) {
    const ThreadStart copy = *static_cast<ThreadStart*>(start);
    delete static_cast<ThreadStart*>(start);
    __tsan_ignore_thread_begin();
    void* const result = copy.routine(copy.argument);
    // The sanitizer refuses a thread that ends unwatched; what runs after
    // this (the thread's own storage given back) is Qt's and on its own data.
    __tsan_ignore_thread_end();
    return result;
}

bool IsQtCode(const void* address) {
    Dl_info info;
    return dladdr(address, &info) != 0 && info.dli_fname != nullptr && std::strstr(info.dli_fname, "/libQt6") != nullptr;
}

using CreateThread = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);

}  // namespace

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*routine)(void*),
                              void* argument) {
    static const CreateThread next = reinterpret_cast<CreateThread>(dlsym(RTLD_NEXT, "pthread_create"));
    if (!IsQtCode(__builtin_return_address(0))) return next(thread, attributes, routine, argument);
    auto* start = new ThreadStart{routine, argument};
    const int result = next(thread, attributes, RunUnwatched, start);
    if (result != 0) delete start;
    return result;
}
