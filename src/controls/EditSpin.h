#pragma once

#include <memory>

#include "controls/EditSuper.h"
#include "controls/logic/EditCharFilter.h"

class QToolButton;

namespace vantra {

// The numeric field of the pages and panels: a filtered edit with a spin
// button at its right edge. The buttons and the Up and Down keys step the
// number within its limits (SpinStepper); disabling the edit disables its
// spin as well.
class EditSpin : public EditSuper {
    Q_OBJECT
public:
    explicit EditSpin(QWidget* parent = nullptr);

    // Sets the character classes, limits and step; may be called again.
    void SetupSpin(unsigned classes, float minimum, float maximum, float step);
    const SpinStepper& Stepper() const { return m_stepper; }
    // Steps by clicks (positive: up) as a spin click does.
    void StepBy(int clicks);
    QToolButton* UpButton() const { return m_up; }
    QToolButton* DownButton() const { return m_down; }

signals:
    void stepped();

protected:
    bool HandleKey(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    SpinStepper m_stepper{0.0f, 100.0f, 1.0f};
    QToolButton* m_up;
    QToolButton* m_down;
};

}  // namespace vantra
