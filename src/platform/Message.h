#pragma once

#include <cstdint>
#include <memory>

namespace vantra {

using MessageId = std::uint32_t;

// Base of the records a message can carry. The message owns its record, so
// it is freed once the message has been handled, or dropped unhandled.
class MessagePayload {
public:
    virtual ~MessagePayload() = default;
};

// A message of the MessageBus: an id (registered or a fixed protocol
// number), two integer parameters and an optional owned record.
struct Message {
    MessageId id = 0;
    std::intptr_t wParam = 0;
    std::intptr_t lParam = 0;
    std::unique_ptr<MessagePayload> payload;

    // The record as T, or null when there is none or it is of another type.
    template <typename T>
    const T* PayloadAs() const {
        return dynamic_cast<const T*>(payload.get());
    }
};

}  // namespace vantra
