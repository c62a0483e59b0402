/*
 * Gives the docked panels and the property pages their shared behaviour, and turns a sheet's
 * rectangle into stored text and back. A panel asks its colour source at every paint, fills itself
 * with the answer when it is valid, and swallows Enter, Return and Escape. A page tags its
 * controls with ids through AddControl and turns F1, or a tip's help link, into a topic from
 * HelpTopics that is both emitted and passed to ContextHelp. The plain-tip filter reaches only the
 * children that exist when SetupTooltips runs, so it must be called after the controls are added.
 */
#include "controls/ResizableBases.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>

#include "controls/ContextHelp.h"
#include "controls/SuperTooltip.h"
#include "controls/logic/DialogPlacement.h"
#include "controls/logic/HelpTopics.h"

namespace vantra {

// ---------------------------------------------------------------- panels

ResizableDialog::ResizableDialog(QWidget* parent)
    : QWidget(parent), m_tooltip(new SuperTooltip(this)), m_plainTooltip(new SuperTooltip(this)) {
    // The help link and F1 both reach the panel's listeners and ContextHelp with the tip's help
    // id. The control id is dropped.
    connect(m_tooltip, &SuperTooltip::helpRequested, this, [this](int, quint32 helpId) {
        emit helpRequested(helpId);
        ContextHelp::Request(ContextHelp::kShortcutPanelsHelp, helpId);
    });
}

void ResizableDialog::SetColourSource(std::function<QColor()> source) {
    m_source = std::move(source);
    update();
}

void ResizableDialog::SetupTooltips(int delayMs, int style) {
    m_tooltip->Setup(delayMs, SuperTipStyleFromSetting(style));
    // The arrow buttons' tips are always plain, whatever the style.
    m_plainTooltip->Setup(delayMs, SuperTipStyle::Plain);
}

void ResizableDialog::paintEvent(QPaintEvent* event) {
    // Without a source, the last colour asked for is kept. An invalid colour, the default, leaves
    // the background unfilled.
    if (m_source) m_colour = m_source();
    if (m_colour.isValid()) {
        QPainter painter(this);
        painter.fillRect(rect(), m_colour);
    }
    QWidget::paintEvent(event);
}

void ResizableDialog::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        event->accept();  // a docked panel never ends
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

// ---------------------------------------------------------------- pages

ResizablePage::ResizablePage(int helpId, QWidget* parent)
    : QWidget(parent), m_helpId(helpId), m_tooltip(new SuperTooltip(this)) {
    // The tip's own help id is ignored here. The topic comes from the control id and the page's
    // help id.
    connect(m_tooltip, &SuperTooltip::helpRequested, this, [this](int controlId, quint32) { RequestHelp(controlId); });
}

namespace {
// Swallows the tooltip requests of the widgets it watches.
class TipEater : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject*, QEvent* event) override { return event->type() == QEvent::ToolTip; }
};
}  // namespace

// With tooltips off (a delay of 0, or a style without tips) the plain tips
// that some controls of a page carry (the lists of the Samples and Keyboard
// pages) stay hidden as well as the rich ones.
void ResizablePage::SetupTooltips(int delayMs, int style) {
    m_tooltip->Setup(delayMs, SuperTipStyleFromSetting(style));
    // Deleting the previous filter also lifts it from every widget it watched, so repeated calls
    // do not stack filters.
    delete m_plainTipsOff;
    m_plainTipsOff = nullptr;
    // Setup turns a delay of 0 into None, so both ways of switching tips off reach the filter
    // below.
    if (m_tooltip->Style() != SuperTipStyle::None) return;
    m_plainTipsOff = new TipEater(this);
    installEventFilter(m_plainTipsOff);
    for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(m_plainTipsOff);
}

void ResizablePage::AddControl(QWidget* control, int controlId, const QString& tip) {
    control->setProperty(kControlIdProperty, controlId);
    if (!tip.isEmpty()) m_tooltip->AddControlTooltip(control, controlId, tip);
}

void ResizablePage::RequestHelp(int controlId) {
    // A control that is gone still opens the topic of its id.
    const uint32_t context = HelpTopics::ContextId(controlId);
    const uint32_t topic = HelpTopics::TopicFor(m_helpId, context, controlId);
    emit helpRequested(topic);
    ContextHelp::Request(m_helpId, topic);
}

QString ResizablePage::TextFor(int) const {
    return {};
}

bool ResizablePage::event(QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Walks up from the focused widget towards the page and takes the first nonzero id. With
        // focus outside the page, or no tagged ancestor, the request is for id 0. F1 is consumed
        // either way.
        if (key->key() == Qt::Key_F1) {
            int id = 0;
            for (QWidget* w = QApplication::focusWidget(); w != nullptr && w != this; w = w->parentWidget()) {
                id = w->property(kControlIdProperty).toInt();
                if (id != 0) break;
            }
            RequestHelp(id);
            return true;
        }
    }
    return QWidget::event(event);
}

// ---------------------------------------------------------------- placement

bool ResizableState::RestorePlacement(QWidget& window, const std::string& stored) {
    const auto placement = DialogPlacement::Parse(stored);
    if (!placement) return false;
    const Rect& r = placement->normal;
    window.setGeometry(r.left, r.top, r.Width(), r.Height());
    return true;
}

std::string ResizableState::StorePlacement(const QWidget& window) {
    const QRect g = window.geometry();
    // QRect::right() and bottom() are inclusive, hence the +1. For example, left 10 and width 300
    // give right() 309 and a stored edge of 310.
    return DialogPlacement::FromRect(Rect(g.left(), g.top(), g.right() + 1, g.bottom() + 1)).Format();
}

}  // namespace vantra
