#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "platform/Message.h"
#include "platform/PostTarget.h"

namespace vantra {

// Delivers messages by id to the handlers subscribed to that id.
//
// Ids: RegisterName gives each distinct name one id, from 0xC000 up, the
// same id for the same name for the life of the process, whichever thread
// asks. Fixed protocol numbers below 0xC000 may be used as ids directly.
//
// Send calls the handlers at once on the calling thread. Post hands the
// message to a PostTarget (the GUI thread's event loop, or a MessageQueue a
// worker drains), and the handlers run on that target's thread. Messages
// that cross threads are posted, never sent.
class MessageBus {
public:
    using Handler = std::function<std::intptr_t(const Message&)>;

    static constexpr MessageId kFirstRegisteredId = 0xC000;
    static constexpr MessageId kLastRegisteredId = 0xFFFF;

    // The id of a name, registering it on first use. Thread-safe. Throws
    // std::invalid_argument for an empty name and std::length_error when all
    // 0x4000 ids are taken.
    static MessageId RegisterName(std::string_view name);

    // Keeps a handler subscribed while it lives; destroying or resetting it
    // unsubscribes. A handler unsubscribed while a dispatch is under way on
    // the same thread is not called after that. End a subscription on the
    // thread its messages are handled on (a call already running on another
    // thread is not waited for). It may outlive its bus.
    class Subscription {
    public:
        Subscription() = default;
        Subscription(Subscription&&) noexcept = default;
        Subscription& operator=(Subscription&& other) noexcept;
        Subscription(const Subscription&) = delete;
        Subscription& operator=(const Subscription&) = delete;
        ~Subscription();

        void Reset();
        bool Active() const;

    private:
        friend class MessageBus;
        struct Entry;
        std::shared_ptr<Entry> m_entry;
    };

    MessageBus();
    ~MessageBus();
    MessageBus(const MessageBus&) = delete;
    MessageBus& operator=(const MessageBus&) = delete;

    // Handlers of one id run in the order they subscribed.
    [[nodiscard]] Subscription Subscribe(MessageId id, Handler handler);

    // Calls every handler of message.id now; returns the last handler's
    // result, or 0 when nobody handles the id.
    std::intptr_t Send(const Message& message) const;
    std::intptr_t Send(MessageId id, std::intptr_t wParam = 0, std::intptr_t lParam = 0) const;

    // Queues the message on target; its handlers run when the target's
    // thread gets to it. The record it carries is freed after the handlers
    // ran, or with the task if the target drops it unrun.
    void Post(PostTarget& target, Message message) const;
    void Post(PostTarget& target, MessageId id, std::intptr_t wParam = 0, std::intptr_t lParam = 0) const;

    // Handlers now subscribed to id.
    std::size_t HandlerCount(MessageId id) const;

private:
    struct Table;
    std::shared_ptr<Table> m_table;
};

}  // namespace vantra
