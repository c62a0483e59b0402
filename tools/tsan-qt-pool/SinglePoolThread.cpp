// Linked into every program and test of the ThreadSanitizer build that uses
// Qt. Qt Gui splits large image conversions and scalings into pieces that it
// hands to Qt's global thread pool, and the pool's threads take the pieces
// from its queue under a Qt mutex the sanitizer cannot see (Qt is not built
// with it). With several pool threads, two of them moving the queue's
// entries look like a race, and the stacks of those reports hold nothing but
// unnamed addresses inside Qt Core, which no suppression can single out
// without hiding every race Qt Core's code takes part in (tools/tsan.supp).
// One pool thread that lives as long as the pool leaves only the hand-over
// between the calling thread and that one thread, which the suppressions name
// by the pool's functions on the calling side. The program never starts work
// of its own on Qt's pool, so this changes only how Qt spreads its own work.
#include <QCoreApplication>
#include <QThreadPool>

namespace {

void KeepOnePoolThread() {
    QThreadPool* pool = QThreadPool::globalInstance();
    if (!pool) return;
    pool->setMaxThreadCount(1);
    pool->setExpiryTimeout(-1);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(KeepOnePoolThread)
