/*
 * Tests MessageBus, which maps message names to process-wide ids and calls subscribed handlers
 * synchronously on Send. Posted messages go to a MessageQueue, whose ProcessPending runs them on
 * whichever thread drains it. Subscriptions are handles that end on Reset and may outlive their
 * bus; a handler ended mid-dispatch is not called. Waits go through a ManualClock, so the test,
 * not real time, decides when they time out. Counted payload records show that each posted message
 * is freed once, whether it is handled, unhandled or cleared.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/ManualClock.h"
#include "platform/MessageBus.h"
#include "platform/MessageQueue.h"
#include "platform/RegisteredMessages.h"

namespace vantra {
namespace {

using namespace std::chrono_literals;

// Eight threads race to register the same two names, and all must get the same ids. Each thread
// writes its own three slots, so ids needs no lock.
TEST(MessageBus, OneNameGivesOneIdAcrossThreads) {
    constexpr int kThreads = 8;
    std::vector<MessageId> ids(kThreads * 3);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&ids, t] {
            ids[t * 3] = MessageBus::RegisterName("Test.Threads.A");
            ids[t * 3 + 1] = MessageBus::RegisterName("Test.Threads.B");
            // This name is built at run time, so the registry must compare names by content, not
            // by pointer.
            ids[t * 3 + 2] = MessageBus::RegisterName(std::string("Test.Threads.") + "A");
        });
    }
    for (auto& t : threads) t.join();
    const MessageId a = ids[0];
    const MessageId b = ids[1];
    EXPECT_NE(a, b);
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(ids[t * 3], a);
        EXPECT_EQ(ids[t * 3 + 1], b);
        EXPECT_EQ(ids[t * 3 + 2], a);
    }
    EXPECT_GE(a, MessageBus::kFirstRegisteredId);
    EXPECT_LE(a, MessageBus::kLastRegisteredId);
}

TEST(MessageBus, EmptyNameIsRefused) {
    EXPECT_THROW(MessageBus::RegisterName(""), std::invalid_argument);
}

TEST(RegisteredMessages, EveryMessageHasItsOwnRegisteredId) {
    // Registers all the named messages before any accessor is read.
    messages::RegisterAllMessages();
    const MessageId all[] = {messages::UWM_PLAY_PROGRESS(),
                             messages::UWM_PANEL_GROUPS_QUERY(),
                             messages::UWM_SPARE_1(),
                             messages::UWM_STREAM_ADJUST(),
                             messages::UWM_AUDITION_DONE(),
                             messages::UWM_HELP_ID_QUERY(),
                             messages::UWM_SOUND_THREAD_DONE(),
                             messages::UWM_SPARE_2(),
                             messages::UWM_PANEL_GROUPS_REPORT(),
                             messages::UWM_TIMESIG_LIST_CHANGED(),
                             messages::UWM_INSTRUMENTS_CHANGED(),
                             messages::UWM_REREGISTER_SERVER(),
                             messages::UWM_INPLACE_FRAME(),
                             messages::IpcCtrlMsg(),
                             messages::DragListMsg()};
    // Duplicate ids would shrink the set below the array's count, so equal sizes prove every
    // accessor's id is distinct.
    const std::set<MessageId> distinct(std::begin(all), std::end(all));
    EXPECT_EQ(distinct.size(), std::size(all));
    for (MessageId id : all) EXPECT_GE(id, MessageBus::kFirstRegisteredId);
    // The accessor and a fresh registration of the same name agree.
    EXPECT_EQ(messages::UWM_PLAY_PROGRESS(), MessageBus::RegisterName(messages::kPlayProgressName));
    EXPECT_EQ(messages::IpcCtrlMsg(), MessageBus::RegisterName("ipc_CtrlMsg"));
}

// A handler subscribed with the id one part of the program registered gets
// a message sent with the id another part registered for the same name.
TEST(MessageBus, SendReachesHandlersOfTheSameNameSynchronously) {
    MessageBus bus;
    // Registered apart from the accessor, standing in for another part of the program. It must
    // equal the subscriber's id for the handler to run.
    const MessageId senderCopy = MessageBus::RegisterName(messages::kHelpIdQueryName);
    std::vector<std::intptr_t> seen;
    auto sub = bus.Subscribe(messages::UWM_HELP_ID_QUERY(), [&](const Message& m) {
        seen.push_back(m.wParam);
        // Answers 500 for one help id and echoes any other, so Send's return shows the handler's
        // result coming back.
        return m.wParam == 132137 ? std::intptr_t{500} : m.wParam;
    });
    EXPECT_EQ(bus.Send(senderCopy, 132137), 500);
    EXPECT_EQ(bus.Send(senderCopy, 4242), 4242);  // other help ids come back unchanged
    EXPECT_EQ(seen, (std::vector<std::intptr_t>{132137, 4242}));
}

TEST(MessageBus, UnhandledAndSpareMessagesAnswerZero) {
    MessageBus bus;
    // With no handler, Send returns 0 whatever wParam and lParam are.
    EXPECT_EQ(bus.HandlerCount(messages::UWM_SPARE_1()), 0u);
    EXPECT_EQ(bus.Send(messages::UWM_SPARE_1(), 1, 2), 0);
    EXPECT_EQ(bus.Send(messages::UWM_SPARE_2()), 0);
}

TEST(MessageBus, HandlersRunInOrderAndLastResultWins) {
    MessageBus bus;
    std::string order;
    // A raw id, not one from RegisterName, is subscribed and sent here just like a registered one.
    auto first = bus.Subscribe(0x8047, [&](const Message&) {
        order += "1";
        return std::intptr_t{1};
    });
    auto second = bus.Subscribe(0x8047, [&](const Message&) {
        order += "2";
        return std::intptr_t{2};
    });
    // Handlers run in subscription order, and Send returns the result of the last one.
    EXPECT_EQ(bus.Send(0x8047), 2);
    EXPECT_EQ(order, "12");
}

TEST(MessageBus, EndedSubscriptionIsNotCalledEvenMidDispatch) {
    MessageBus bus;
    const MessageId id = MessageBus::RegisterName("Test.Unsubscribe");
    int laterCalls = 0;
    MessageBus::Subscription later;
    // The first handler resets the second's subscription while the bus is dispatching. The bus
    // must then skip that handler and drop it from the count.
    auto first = bus.Subscribe(id, [&](const Message&) {
        later.Reset();  // e.g. the view closes while handling
        return std::intptr_t{0};
    });
    later = bus.Subscribe(id, [&](const Message&) { return std::intptr_t{++laterCalls}; });
    bus.Send(id);
    EXPECT_EQ(laterCalls, 0);
    EXPECT_FALSE(later.Active());
    EXPECT_EQ(bus.HandlerCount(id), 1u);
    first.Reset();
    EXPECT_EQ(bus.HandlerCount(id), 0u);
}

TEST(MessageBus, SubscriptionMayOutliveItsBus) {
    // The bus is destroyed while sub still refers to it. The handle stays Active, and Reset must
    // still work afterwards.
    MessageBus::Subscription sub;
    {
        MessageBus bus;
        sub = bus.Subscribe(1, [](const Message&) { return std::intptr_t{0}; });
    }
    EXPECT_TRUE(sub.Active());
    sub.Reset();
    EXPECT_FALSE(sub.Active());
}

// Counts live records so a test can see each one freed exactly once.
struct CountedNotice : PlayProgressNotice {
    // Counts up on construction and down in the virtual destructor, so the counter is back at zero
    // only once every notice is destroyed. The counter must outlive each notice.
    explicit CountedNotice(std::atomic<int>& live) : m_live(live) { ++m_live; }
    ~CountedNotice() override { --m_live; }
    std::atomic<int>& m_live;
};

Message ProgressMessage(std::atomic<int>& live, int beat, bool isFinal) {
    // The notice moves into the message's payload, so whoever ends up holding the message is what
    // frees it.
    auto notice = std::make_unique<CountedNotice>(live);
    notice->beat = beat;
    notice->isFinal = isFinal;
    Message m;
    m.id = messages::UWM_PLAY_PROGRESS();
    m.payload = std::move(notice);
    return m;
}

TEST(MessageBus, PostFromAnotherThreadRunsOnTheDrainingThread) {
    MessageBus bus;
    MessageQueue queue;
    std::atomic<int> live{0};
    std::vector<std::pair<std::thread::id, int>> received;
    auto sub = bus.Subscribe(messages::UWM_PLAY_PROGRESS(), [&](const Message& m) {
        // PayloadAs may give null; the handler then records -1, so a missing payload shows up as a
        // wrong beat.
        const auto* notice = m.PayloadAs<PlayProgressNotice>();
        received.emplace_back(std::this_thread::get_id(), notice ? notice->beat : -1);
        return std::intptr_t{0};
    });
    std::thread sender([&] {
        // Three beats are posted from another thread, and only the last is marked final.
        for (int beat = 0; beat < 3; ++beat) bus.Post(queue, ProgressMessage(live, beat, beat == 2));
    });
    sender.join();
    EXPECT_TRUE(received.empty());  // nothing runs until the owner drains
    EXPECT_EQ(queue.PendingCount(), 3u);
    // ProcessPending returns how many messages it ran, and it runs their handlers on this thread.
    EXPECT_EQ(queue.ProcessPending(), 3u);
    ASSERT_EQ(received.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(received[i].first, std::this_thread::get_id());
        EXPECT_EQ(received[i].second, i);
    }
    EXPECT_EQ(live.load(), 0);  // every record freed once handled
}

TEST(MessageBus, DrainingThreadWaitsForPostsOnTheClock) {
    MessageBus bus;
    MessageQueue queue;
    ManualClock clock;
    std::thread::id handledOn;
    auto sub = bus.Subscribe(messages::UWM_SOUND_THREAD_DONE(), [&](const Message& m) {
        handledOn = std::this_thread::get_id();
        return m.lParam;
    });
    std::thread::id drainerId;
    // The drainer waits up to 1000ms of manual-clock time. The clock is never advanced, so only
    // the post can wake it.
    std::thread drainer([&] {
        drainerId = std::this_thread::get_id();
        if (queue.WaitForPending(clock, 1000ms)) queue.ProcessPending();
    });
    // Blocks until the drainer is waiting, so the post is tested as a wake-up rather than picked
    // up before the wait starts.
    clock.AwaitWaiters(1);
    // This Post overload builds the message from id, wParam and lParam; the handler returns that
    // lParam, 77.
    bus.Post(queue, messages::UWM_SOUND_THREAD_DONE(), 0, 77);
    drainer.join();
    EXPECT_EQ(handledOn, drainerId);
    EXPECT_EQ(queue.PendingCount(), 0u);
}

TEST(MessageBus, UnhandledOrDroppedRecordsAreStillFreed) {
    std::atomic<int> live{0};
    MessageQueue queue;
    {
        MessageBus bus;  // nobody subscribed: like a notice arriving after the views closed
        bus.Post(queue, ProgressMessage(live, 1, false));
        bus.Post(queue, ProgressMessage(live, 2, true));
        EXPECT_EQ(live.load(), 2);
    }
    // Both queued records run after their bus is gone, and both are freed though no handler saw
    // them.
    EXPECT_EQ(queue.ProcessPending(), 1u + 1u);
    EXPECT_EQ(live.load(), 0);

    MessageBus bus;
    bus.Post(queue, ProgressMessage(live, 3, false));
    // Clear drops the queued message without running it, and must still free its record.
    queue.Clear();
    EXPECT_EQ(live.load(), 0);
}

TEST(MessageQueue, TasksPostedWhileDrainingWaitForTheNextRound) {
    MessageQueue queue;
    std::string order;
    queue.Post([&] {
        order += "a";
        // A task posted while draining waits for the next ProcessPending, which runs only what was
        // pending when it started: 2 tasks, then 1.
        queue.Post([&] { order += "c"; });
    });
    queue.Post([&] { order += "b"; });
    EXPECT_EQ(queue.ProcessPending(), 2u);
    EXPECT_EQ(order, "ab");
    EXPECT_EQ(queue.ProcessPending(), 1u);
    EXPECT_EQ(order, "abc");
}

TEST(MessageQueue, ThrowingTaskLeavesTheRestQueued) {
    MessageQueue queue;
    int ran = 0;
    queue.Post([] { throw std::runtime_error("boom"); });
    queue.Post([&] { ++ran; });
    // The exception leaves ProcessPending, and the later task stays queued for the next call.
    EXPECT_THROW(queue.ProcessPending(), std::runtime_error);
    EXPECT_EQ(queue.PendingCount(), 1u);
    EXPECT_EQ(queue.ProcessPending(), 1u);
    EXPECT_EQ(ran, 1);
}

TEST(MessageQueue, WaitTimesOutOnTheClockWhenNothingIsPosted) {
    MessageQueue queue;
    ManualClock clock;
    // Starts true, so the test sees WaitForPending actually write false.
    bool got = true;
    std::thread drainer([&] { got = queue.WaitForPending(clock, 40ms); });
    // Advancing only once the drainer is waiting makes the 40ms time-out happen at a known moment.
    clock.AwaitWaiters(1);
    clock.Advance(40ms);
    drainer.join();
    EXPECT_FALSE(got);
}

}  // namespace
}  // namespace vantra
