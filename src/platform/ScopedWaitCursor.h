#pragma once

#include "platform/UiServices.h"

namespace vantra {

// Shows the wait cursor for the life of the object, also when the work it
// covers ends by an exception.
class ScopedWaitCursor {
public:
    explicit ScopedWaitCursor(UiServices& ui) : m_ui(ui) { m_ui.BeginWaitCursor(); }
    ~ScopedWaitCursor() { m_ui.EndWaitCursor(); }
    ScopedWaitCursor(const ScopedWaitCursor&) = delete;
    ScopedWaitCursor& operator=(const ScopedWaitCursor&) = delete;

private:
    UiServices& m_ui;
};

}  // namespace vantra
