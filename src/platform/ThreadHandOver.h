#pragma once

// Marks where work handed from one thread to another changes hands, for
// ThreadSanitizer: a queue it cannot see into (the toolkit's event queue is
// not built with the sanitizer) otherwise hides the order between what the
// posting thread wrote and what the receiving thread reads, and the sanitizer
// reports the hand-over as a race. Outside the ThreadSanitizer build both
// calls are empty.

#if defined(__SANITIZE_THREAD__)
#define VANTRA_TSAN_BUILD 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VANTRA_TSAN_BUILD 1
#endif
#endif

#ifdef VANTRA_TSAN_BUILD
#include <sanitizer/tsan_interface.h>
#endif

namespace vantra {

// Called by the posting thread after it has made everything the task reads.
inline void HandOverRelease([[maybe_unused]] const void* token) {
#ifdef VANTRA_TSAN_BUILD
    __tsan_release(const_cast<void*>(token));
#endif
}

// Called by the receiving thread before the task reads anything.
inline void HandOverAcquire([[maybe_unused]] const void* token) {
#ifdef VANTRA_TSAN_BUILD
    __tsan_acquire(const_cast<void*>(token));
#endif
}

}  // namespace vantra
