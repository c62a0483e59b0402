/*
 * Implements MessageBus. A shared Table maps each id to its handler entries under a mutex. Each
 * Subscription owns a shared Entry that holds its handler, a weak link back to the table and an
 * atomic active flag. Dispatch copies the list under the lock and calls each still-active entry
 * without it, so a handler may subscribe, unsubscribe or send. Post captures the table, not the
 * bus, so a queued message is still delivered after the bus is destroyed. Names get ids from one
 * process-wide NameRegistry.
 */
#include "platform/MessageBus.h"

#include <atomic>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vantra {

// Owned jointly by its Subscription and the table's list; a dispatch's copy of the list keeps it
// alive while its handler runs.
struct MessageBus::Subscription::Entry {
    Entry(MessageId messageId, Handler h, std::weak_ptr<Table> owner)
        : id(messageId), handler(std::move(h)), table(std::move(owner)) {}
    const MessageId id;
    const Handler handler;
    // Weak, so a Subscription that outlives its bus does not keep the table alive; Reset then only
    // clears the flag.
    const std::weak_ptr<Table> table;
    // Atomic because Reset and Dispatch may run on different threads.
    std::atomic<bool> active{true};
};

// The handlers of one bus. Shared with posted tasks so that a message posted
// before the bus went away can still be delivered without touching it.
struct MessageBus::Table {
    using Entry = Subscription::Entry;

    mutable std::mutex mutex;
    std::map<MessageId, std::vector<std::shared_ptr<Entry>>> handlers;

    void Add(const std::shared_ptr<Entry>& entry) {
        std::lock_guard guard(mutex);
        // Appending keeps the handlers of one id in subscription order.
        handlers[entry->id].push_back(entry);
    }

    void Remove(const Entry* entry) {
        std::lock_guard guard(mutex);
        const auto it = handlers.find(entry->id);
        if (it == handlers.end()) return;
        // Matched by address, so one subscription never removes another with the same handler.
        std::erase_if(it->second, [entry](const auto& e) { return e.get() == entry; });
        // Ids left with no handlers are erased, so the map does not keep empty lists.
        if (it->second.empty()) handlers.erase(it);
    }

    std::vector<std::shared_ptr<Entry>> HandlersOf(MessageId id) const {
        std::lock_guard guard(mutex);
        const auto it = handlers.find(id);
        // Returns a copy, so dispatch can walk it while handlers change the table.
        return it == handlers.end() ? std::vector<std::shared_ptr<Entry>>() : it->second;
    }

    // Handlers run without the lock, so they may subscribe, unsubscribe and
    // send in turn.
    std::intptr_t Dispatch(const Message& message) const {
        std::intptr_t result = 0;
        for (const auto& entry : HandlersOf(message.id)) {
            // Each active handler overwrites result, so the last one called decides; with none
            // active the result is 0.
            if (entry->active.load()) result = entry->handler(message);
        }
        return result;
    }
};

namespace {

// Names and ids, shared by every bus of the process.
class NameRegistry {
public:
    MessageId IdOf(std::string_view name) {
        if (name.empty()) throw std::invalid_argument("a message name must not be empty");
        std::lock_guard guard(m_mutex);
        const auto it = m_ids.find(std::string(name));
        if (it != m_ids.end()) return it->second;
        // Ids run from 0xC000 to 0xFFFF, 0x4000 in all; after that, new names throw while known
        // names still resolve.
        if (m_next > MessageBus::kLastRegisteredId) throw std::length_error("no message ids left");
        const MessageId id = m_next++;
        m_ids.emplace(std::string(name), id);
        return id;
    }

private:
    std::mutex m_mutex;
    std::unordered_map<std::string, MessageId> m_ids;
    MessageId m_next = MessageBus::kFirstRegisteredId;
};

NameRegistry& Registry() {
    // A function-local static is built once, on first use, even when threads race.
    static NameRegistry registry;
    return registry;
}

}  // namespace

MessageId MessageBus::RegisterName(std::string_view name) {
    return Registry().IdOf(name);
}

MessageBus::Subscription& MessageBus::Subscription::operator=(Subscription&& other) noexcept {
    if (this != &other) {
        // Ends this subscription before taking over the other's.
        Reset();
        // Leaves other empty, so its destructor unsubscribes nothing.
        m_entry = std::move(other.m_entry);
    }
    return *this;
}

MessageBus::Subscription::~Subscription() {
    Reset();
}

void MessageBus::Subscription::Reset() {
    if (!m_entry) return;
    // Marked first, so a dispatch that already copied the list skips it.
    m_entry->active.store(false);
    if (const auto table = m_entry->table.lock()) table->Remove(m_entry.get());
    m_entry.reset();
}

bool MessageBus::Subscription::Active() const {
    return m_entry && m_entry->active.load();
}

MessageBus::MessageBus() : m_table(std::make_shared<Table>()) {}

MessageBus::~MessageBus() = default;

MessageBus::Subscription MessageBus::Subscribe(MessageId id, Handler handler) {
    Subscription subscription;
    // m_table is stored as a weak link in the entry.
    subscription.m_entry = std::make_shared<Subscription::Entry>(id, std::move(handler), m_table);
    m_table->Add(subscription.m_entry);
    return subscription;
}

std::intptr_t MessageBus::Send(const Message& message) const {
    return m_table->Dispatch(message);
}

std::intptr_t MessageBus::Send(MessageId id, std::intptr_t wParam, std::intptr_t lParam) const {
    Message message;
    message.id = id;
    message.wParam = wParam;
    message.lParam = lParam;
    return Send(message);
}

void MessageBus::Post(PostTarget& target, Message message) const {
    // std::function needs a copyable task; the message itself is move-only.
    auto shared = std::make_shared<Message>(std::move(message));
    // The message is freed when the last copy of the task goes, whether it ran or was dropped.
    target.Post([table = m_table, shared] { table->Dispatch(*shared); });
}

void MessageBus::Post(PostTarget& target, MessageId id, std::intptr_t wParam, std::intptr_t lParam) const {
    Message message;
    message.id = id;
    message.wParam = wParam;
    message.lParam = lParam;
    Post(target, std::move(message));
}

std::size_t MessageBus::HandlerCount(MessageId id) const {
    // Counts a copy of the current list for id.
    return m_table->HandlersOf(id).size();
}

}  // namespace vantra
