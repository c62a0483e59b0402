/*
 * Adds a pair of auto-repeating arrow buttons to the right edge of the filtered line edit. Clicks
 * and the Up and Down keys both go through StepBy, which rewrites the text through the SpinStepper
 * and then emits stepped.
 */
#include "controls/EditSpin.h"

#include <QKeyEvent>
#include <QToolButton>

namespace vantra {

namespace {

constexpr int kSpinWidth = 14;

QToolButton* MakeArrow(QWidget* parent, Qt::ArrowType arrow, const char* name) {
    auto* button = new QToolButton(parent);
    button->setArrowType(arrow);
    button->setAutoRepeat(true);
    // NoFocus keeps the caret and focus in the edit while the arrows are clicked.
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::ArrowCursor);
    button->setObjectName(name);
    return button;
}

}  // namespace

EditSpin::EditSpin(QWidget* parent)
    : EditSuper(parent), m_up(MakeArrow(this, Qt::UpArrow, "spinUp")), m_down(MakeArrow(this, Qt::DownArrow, "spinDown")) {
    // The right text margin equals the arrow width, so typed text never runs under the buttons.
    setTextMargins(0, 0, kSpinWidth, 0);
    connect(m_up, &QToolButton::clicked, this, [this] { StepBy(1); });
    connect(m_down, &QToolButton::clicked, this, [this] { StepBy(-1); });
}

void EditSpin::SetupSpin(unsigned classes, float minimum, float maximum, float step) {
    SetCharClasses(classes);
    m_stepper = SpinStepper(minimum, maximum, step);
}

void EditSpin::StepBy(int clicks) {
    // A disabled or read-only edit ignores steps, whether they come from clicks or keys.
    if (!isEnabled() || isReadOnly()) return;
    setText(QString::fromStdString(m_stepper.Step(text().toStdString(), clicks)));
    emit stepped();
}

bool EditSpin::HandleKey(QKeyEvent* event) {
    if (event->key() != Qt::Key_Up && event->key() != Qt::Key_Down) return false;
    StepBy(event->key() == Qt::Key_Up ? 1 : -1);
    event->accept();
    return true;
}

void EditSpin::resizeEvent(QResizeEvent* event) {
    EditSuper::resizeEvent(event);
    // A height of 21 gives h = 10: the up arrow covers y 1 to 9 and the down arrow y 10 to 19, one
    // pixel in from each edge.
    const int h = height() / 2;
    m_up->setGeometry(width() - kSpinWidth - 1, 1, kSpinWidth, h - 1);
    m_down->setGeometry(width() - kSpinWidth - 1, h, kSpinWidth, height() - h - 1);
}

}  // namespace vantra
