/*
 * Tests a hand-driven clock and the system clock. ManualClock time starts where it is constructed
 * and moves only through Advance or a later SetNow. Each test releases its sleeping or waiting
 * threads by advancing that clock, after AwaitWaiters confirms the expected number of threads are
 * blocked on it. SystemClock is checked against real time for a notified wait and for a wait that
 * times out.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/ManualClock.h"
#include "platform/SystemClock.h"

namespace vantra {
namespace {

using namespace std::chrono_literals;

TEST(ManualClock, TimeMovesOnlyForwardAndOnlyWhenTold) {
    ManualClock clock(5ms);
    EXPECT_EQ(clock.Now(), 5ms);
    clock.Advance(10ms);
    EXPECT_EQ(clock.NowMs(), 15ms);
    // A negative advance and a SetNow to an earlier time are both ignored, so the clock stays at
    // 15ms.
    clock.Advance(-3ms);
    clock.SetNow(1ms);
    EXPECT_EQ(clock.Now(), 15ms);
    clock.SetNow(20ms);
    EXPECT_EQ(clock.Now(), 20ms);
}

TEST(ManualClock, SleeperWakesOnlyWhenItsDeadlineIsReached) {
    ManualClock clock;
    std::atomic<bool> woke{false};
    std::thread sleeper([&] {
        clock.SleepFor(100ms);
        woke = true;
    });
    // Advancing before the sleeper is counted as a waiter could let the time pass its deadline
    // before it starts waiting, so the test would pass or hang by chance.
    clock.AwaitWaiters(1);
    clock.Advance(99ms);
    // The sleeper re-checks after every advance; give it the chance to go
    // wrong before looking.
    std::this_thread::sleep_for(20ms);
    EXPECT_FALSE(woke);
    EXPECT_EQ(clock.WaiterCount(), 1u);
    // The last 1ms brings the clock to exactly 100ms, the deadline, and reaching it is enough to
    // wake the sleeper.
    clock.Advance(1ms);
    sleeper.join();
    EXPECT_TRUE(woke);
    EXPECT_EQ(clock.WaiterCount(), 0u);
}

TEST(ManualClock, WaitEndsByConditionOrByDeadline) {
    ManualClock clock;
    std::mutex mutex;
    std::condition_variable_any cv;
    bool stop = false;
    int outcome = -1;

    std::thread byCondition([&] {
        std::unique_lock lock(mutex);
        outcome = clock.WaitFor(lock, cv, 1000ms, [&] { return stop; }) ? 1 : 0;
    });
    clock.AwaitWaiters(1);
    {
        std::lock_guard guard(mutex);
        stop = true;
    }
    cv.notify_all();
    byCondition.join();
    EXPECT_EQ(outcome, 1);
    // Ending the wait by its condition leaves the manual time at zero.
    EXPECT_EQ(clock.Now(), 0ms);

    stop = false;
    std::thread byDeadline([&] {
        std::unique_lock lock(mutex);
        outcome = clock.WaitUntil(lock, cv, 50ms, [&] { return stop; }) ? 1 : 0;
    });
    clock.AwaitWaiters(1);
    // Nothing sets stop, so the 50ms advance reaches the deadline and WaitUntil returns false.
    clock.Advance(50ms);
    byDeadline.join();
    EXPECT_EQ(outcome, 0);
}

// The condition may itself read the clock (a timer waiting for its next
// tick): the wait must not lock the clock against it.
TEST(ManualClock, ConditionMayReadTheClock) {
    ManualClock clock;
    std::mutex mutex;
    std::condition_variable_any cv;
    bool reached = false;
    std::thread waiter([&] {
        std::unique_lock lock(mutex);
        reached = clock.WaitUntil(lock, cv, 10s, [&] { return clock.Now() >= 30ms; });
    });
    clock.AwaitWaiters(1);
    clock.Advance(10ms);
    clock.Advance(20ms);
    waiter.join();
    EXPECT_TRUE(reached);
}

TEST(ManualClock, ManyWaitersAllWake) {
    ManualClock clock;
    std::vector<std::thread> threads;
    std::atomic<int> woke{0};
    for (int i = 1; i <= 4; ++i) {
        threads.emplace_back([&, i] {
            clock.SleepUntil(std::chrono::milliseconds(10 * i));
            ++woke;
        });
    }
    clock.AwaitWaiters(4);
    // With deadlines at 10, 20, 30 and 40ms, a 25ms advance wakes only the first two threads.
    clock.Advance(25ms);
    // Two deadlines passed; the others must still be asleep.
    while (woke.load() < 2) std::this_thread::yield();
    EXPECT_EQ(clock.WaiterCount(), 2u);
    clock.Advance(1s);
    for (auto& t : threads) t.join();
    EXPECT_EQ(woke.load(), 4);
}

TEST(SystemClock, WaitReturnsWhenNotifiedAndTimesOut) {
    SystemClock clock;
    std::mutex mutex;
    std::condition_variable_any cv;
    bool ready = false;
    std::thread notifier([&] {
        std::lock_guard guard(mutex);
        ready = true;
        cv.notify_all();
    });
    {
        std::unique_lock lock(mutex);
        EXPECT_TRUE(clock.WaitFor(lock, cv, 10s, [&] { return ready; }));
    }
    notifier.join();

    const auto before = clock.Now();
    std::unique_lock lock(mutex);
    EXPECT_FALSE(clock.WaitFor(lock, cv, 20ms, [] { return false; }));
    // The timed-out wait must have taken at least its full 20ms of real time.
    EXPECT_GE(clock.Now() - before, 20ms);
}

}  // namespace
}  // namespace vantra
