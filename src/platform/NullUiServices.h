#pragma once

#include "platform/UiServices.h"

namespace vantra {

// Shows nothing: every message box answers its default button. For headless
// work where no one can answer (the render tool reports its own errors).
class NullUiServices : public UiServices {
public:
    int MessageBox(std::string_view, int type) override { return DefaultAnswer(type); }
    void Beep() override {}
    void BeginWaitCursor() override {}
    void EndWaitCursor() override {}
};

}  // namespace vantra
