#pragma once

#include "platform/UiServices.h"

class QWidget;

namespace vantra {

// Message boxes, beep and wait cursor with Qt, over the program's active
// window or else the main window.
class QtUiServices : public UiServices {
public:
    explicit QtUiServices(QWidget* parent = nullptr) : m_parent(parent) {}
    void SetParent(QWidget* parent) { m_parent = parent; }
    int MessageBox(std::string_view text, int type) override;
    void Beep() override;
    void BeginWaitCursor() override;
    void EndWaitCursor() override;

private:
    QWidget* m_parent;
};

}  // namespace vantra
