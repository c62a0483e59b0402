#pragma once

// Waiting in GUI tests: a test waits for the event or the state it needs,
// polled with a limit generous enough for a loaded machine, never for a
// fixed time.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>

namespace vantra::testing {

// How long a test waits for an event or a state before it fails.
inline constexpr int kPatienceMs = 30000;

// Lets at least ms of real time pass with the event loop running, then
// delivers every timer that fell due meanwhile, however late the machine
// let the process run. For what the toolkit times by itself and no state
// shows (a list that ignores clicks for its first moments, an edit that
// opens a moment after a click), and for making sure that something which
// must not happen had its time to happen.
inline void WaitAtLeast(int ms) {
    QElapsedTimer elapsed;
    elapsed.start();
    while (elapsed.elapsed() < ms) QTest::qWait(static_cast<int>(ms - elapsed.elapsed()));
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
}

}  // namespace vantra::testing
