#include "controls/SuperTooltip.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace vantra {

namespace {

QColor FromRef(uint32_t ref) {
    return QColor(ref & 0xFF, (ref >> 8) & 0xFF, (ref >> 16) & 0xFF);
}

QLabel* IconLabel(QStyle::StandardPixmap which, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setPixmap(parent->style()->standardIcon(which).pixmap(16, 16));
    label->setFixedSize(18, 16);
    return label;
}

QFrame* Rule(uint32_t colour, QWidget* parent) {
    auto* rule = new QFrame(parent);
    rule->setFixedHeight(1);
    rule->setAutoFillBackground(true);
    QPalette palette = rule->palette();
    palette.setColor(QPalette::Window, FromRef(colour));
    rule->setPalette(palette);
    return rule;
}

// The tip's link text: the footer's "<a msg=...>" becomes a link Qt shows.
QString FooterHtml(const std::string& footer) {
    QString html = QString::fromStdString(footer);
    html.replace("<a msg=", "<a href=");
    return "<b>" + html + "</b>";
}

}  // namespace

// ---------------------------------------------------------------- the tip window

SuperTipFrame::SuperTipFrame(const SuperTipInfo& info, SuperTipStyle style, QWidget* parent)
    : QFrame(parent), m_info(info), m_style(style) {
    setObjectName("superTip");
    if (style == SuperTipStyle::Plain) {
        BuildPlain();
    } else {
        BuildRich();
    }
}

void SuperTipFrame::BuildRich() {
    const int width = m_info.width > 0 ? m_info.width : SuperTipMarkup::kDefaultWidth;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 4, 10, 4);
    column->setSpacing(3);
    if (!m_info.title.empty()) {
        auto* row = new QHBoxLayout;
        row->addWidget(IconLabel(QStyle::SP_MessageBoxInformation, this));
        m_title = new QLabel("<b>" + QString::fromStdString(m_info.title).toHtmlEscaped() + "</b>", this);
        m_title->setObjectName("tipTitle");
        row->addWidget(m_title, 1, Qt::AlignHCenter);
        column->addLayout(row);
        if (m_info.titleRule) column->addWidget(Rule(SuperTipMarkup::RuleColour(m_info.colour1), this));
    }
    m_body = new QLabel(QString::fromStdString(SuperTipMarkup::BodyText(m_info.body)), this);
    m_body->setObjectName("tipBody");
    m_body->setTextFormat(Qt::RichText);
    m_body->setWordWrap(true);
    m_body->setMaximumWidth(width);
    m_body->setMinimumWidth(std::min(width, m_body->fontMetrics().horizontalAdvance(m_body->text()) + 2));
    column->addWidget(m_body);
    if (!m_info.footer.empty()) {
        if (m_info.footerRule) column->addWidget(Rule(SuperTipMarkup::RuleColour(m_info.colour3), this));
        auto* row = new QHBoxLayout;
        if (m_info.footerPicture != 0) row->addWidget(IconLabel(QStyle::SP_MessageBoxQuestion, this));
        m_footer = new QLabel(FooterHtml(m_info.footer), this);
        m_footer->setObjectName("tipFooter");
        m_footer->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
        connect(m_footer, &QLabel::linkActivated, this, [this] { emit helpLinkClicked(m_info.controlId); });
        row->addWidget(m_footer, 1);
        column->addLayout(row);
    }
}

void SuperTipFrame::BuildPlain() {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(4, 2, 4, 2);
    m_body = new QLabel(QString::fromStdString(SuperTipMarkup::Build(m_info, SuperTipStyle::Plain)), this);
    m_body->setObjectName("tipBody");
    m_body->setTextFormat(Qt::PlainText);
    m_body->setWordWrap(true);
    m_body->setMaximumWidth(SuperTipMarkup::kDefaultWidth * 2);
    column->addWidget(m_body);
    setPalette(QApplication::palette("QToolTip"));
    setAutoFillBackground(true);
    setFrameShape(QFrame::Box);
}

void SuperTipFrame::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    if (m_style == SuperTipStyle::Plain) return;
    // Rounded corners without a compositor: the window is cut to its outline.
    QPainterPath outline;
    outline.addRoundedRect(QRectF(rect()), 6, 6);
    setMask(QRegion(outline.toFillPolygon().toPolygon()));
}

void SuperTipFrame::mousePressEvent(QMouseEvent* event) {
    // The help link's label keeps its presses (the link opens on release);
    // every other press is meant for what the tip covers.
    const QPoint at = event->position().toPoint();
    if (m_footer != nullptr && m_footer->rect().contains(m_footer->mapFrom(this, at))) {
        QFrame::mousePressEvent(event);
        return;
    }
    emit pressedBesideLink(event->globalPosition().toPoint(), event->button(), event->modifiers());
    event->accept();
}

void SuperTipFrame::paintEvent(QPaintEvent* event) {
    if (m_style == SuperTipStyle::Plain) {
        QFrame::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient shade(0, 0, 0, height());
    shade.setColorAt(0.0, FromRef(m_info.colour1));
    shade.setColorAt(0.5, FromRef(m_info.colour2));
    shade.setColorAt(1.0, FromRef(m_info.colour3));
    QPainterPath outline;
    outline.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    painter.fillPath(outline, shade);
    painter.setPen(QColor(0x76, 0x76, 0x76));
    painter.drawPath(outline);
}

// ---------------------------------------------------------------- the tooltip

SuperTooltip::SuperTooltip(QWidget* owner) : QObject(owner), m_owner(owner) {
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (m_pending) ShowTip(m_pending);
    });
    m_displayTime.setSingleShot(true);
    m_displayTime.setInterval(SuperTipMarkup::kDisplayTimeMs);
    connect(&m_displayTime, &QTimer::timeout, this, &SuperTooltip::HideTip);
}

SuperTooltip::~SuperTooltip() {
    HideTip();
}

void SuperTooltip::Setup(int delayMs, SuperTipStyle style) {
    m_delay = std::max(0, delayMs);
    m_style = delayMs == 0 ? SuperTipStyle::None : style;
}

bool SuperTooltip::AddControlTooltip(QWidget* control, int controlId, const QString& text, const QString& title,
                                     int bodyPicture) {
    if (control == nullptr || m_style == SuperTipStyle::None) return false;
    SuperTipInfo info =
        SuperTipMarkup::ForControl(controlId, text.toStdString(), title.toStdString(), bodyPicture);
    if (SuperTipMarkup::Build(info, m_style).empty()) return false;
    m_tools[control] = std::move(info);
    Watch(control, control);
    if (auto* combo = qobject_cast<QComboBox*>(control)) {
        if (combo->lineEdit() != nullptr) Watch(combo->lineEdit(), control);
        // Its list too, now if the combo has made it, else when it does:
        // asking the combo for it would make every combo's list at once.
        WatchListOf(combo);
    }
    return true;
}

bool SuperTooltip::ShareTip(QWidget* other, QWidget* control) {
    if (other == nullptr || other == control || !HasTool(control)) return false;
    Watch(other, control);
    return true;
}

void SuperTooltip::WatchListOf(QComboBox* combo) {
    QAbstractItemView* list = combo->findChild<QAbstractItemView*>();
    if (list != nullptr && m_watched.count(list) == 0) Watch(list, combo);
}

void SuperTooltip::Watch(QWidget* widget, QWidget* control) {
    m_watched[widget] = control;
    widget->installEventFilter(this);
    widget->setAttribute(Qt::WA_Hover);
    connect(widget, &QObject::destroyed, this, [this, widget] {
        m_watched.erase(widget);
        m_tools.erase(widget);
    });
}

void SuperTooltip::ShowTip(QWidget* control) {
    HideTip();
    const auto tool = m_tools.find(control);
    if (tool == m_tools.end() || m_style == SuperTipStyle::None) return;
    // A tip over an open list (a combo box's, say) would hide its entries.
    if (QApplication::activePopupWidget() != nullptr) return;
    SuperTipInfo info = tool->second;
    if (m_beforeShow) m_beforeShow(info.controlId, info.body);
    if (info.body.empty()) return;
    // The tip belongs to the control's window: a tip of a modal sheet
    // without it would be blocked by the sheet and take no click.
    auto* frame = new SuperTipFrame(info, m_style, control->window());
    frame->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint);
    frame->setAttribute(Qt::WA_DeleteOnClose);
    connect(frame, &SuperTipFrame::helpLinkClicked, this, [this](int id) {
        const auto it = std::find_if(m_tools.begin(), m_tools.end(), [id](const auto& t) { return t.second.controlId == id; });
        const quint32 helpId = it != m_tools.end() ? it->second.helpId : 0;
        HideTip();
        emit helpRequested(id, helpId);
    });
    connect(frame, &SuperTipFrame::pressedBesideLink, this,
            [this](QPoint global, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
                HideTip();
                ClickBeneath(global, button, modifiers);
            });
    frame->adjustSize();
    QPoint at = control->isVisible() ? control->mapToGlobal(QPoint(0, control->height() + 2)) : QCursor::pos();
    if (const QScreen* screen = control->screen()) {
        const QRect area = screen->availableGeometry();
        at.setX(std::min(at.x(), area.right() - frame->width()));
        at.setY(std::min(at.y(), area.bottom() - frame->height()));
    }
    frame->move(at);
    frame->show();
    m_shown = frame;
    m_shownFor = control;
    m_displayTime.start();
    qApp->installEventFilter(this);
}

void SuperTooltip::ClickBeneath(QPoint global, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
    QWidget* under = QApplication::widgetAt(global);
    if (under == nullptr) return;
    // A made-up press gives no focus by itself: the field that takes focus
    // on a click gets it, as the real click would have given it.
    for (QWidget* w = under; w != nullptr && !w->isWindow(); w = w->parentWidget()) {
        if (w->isEnabled() && (w->focusPolicy() & Qt::ClickFocus) == Qt::ClickFocus) {
            w->setFocus(Qt::MouseFocusReason);
            break;
        }
    }
    const QPointF local = under->mapFromGlobal(QPointF(global));
    QMouseEvent press(QEvent::MouseButtonPress, local, QPointF(global), button, button, modifiers);
    QApplication::sendEvent(under, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, QPointF(global), button, Qt::NoButton, modifiers);
    QApplication::sendEvent(under, &release);
}

QWidget* SuperTooltip::HitTestTool(QPoint ownerPos) const {
    QWidget* child = m_owner->childAt(ownerPos);
    for (QWidget* w = child; w != nullptr && w != m_owner; w = w->parentWidget()) {
        if (m_tools.count(w) != 0) return w;
    }
    // Disabled controls take no mouse, so look through the tools' rectangles too.
    for (const auto& [control, info] : m_tools) {
        if (control->isVisible() && QRect(control->mapTo(m_owner, QPoint(0, 0)), control->size()).contains(ownerPos)) {
            return control;
        }
    }
    return nullptr;
}

void SuperTooltip::HideTip() {
    m_timer.stop();
    m_displayTime.stop();
    m_shownFor = nullptr;
    if (m_shown) {
        qApp->removeEventFilter(this);
        m_shown->close();
        m_shown = nullptr;
    }
}

bool SuperTooltip::OnTipOrControl(QPoint global) const {
    if (m_shown && m_shown->frameGeometry().contains(global)) return true;
    return m_shownFor && m_shownFor->isVisible() &&
           QRect(m_shownFor->mapToGlobal(QPoint(0, 0)), m_shownFor->size()).contains(global);
}

// The tip hears of every event of the program while it shows, so nothing
// the user does next leaves it standing over the fields below its control.
bool SuperTooltip::HidesShownTip(QObject* watched, const QEvent& event) const {
    const auto* widget = watched->isWidgetType() ? static_cast<const QWidget*>(watched) : nullptr;
    const bool onTip = widget != nullptr && m_shown && (widget == m_shown || m_shown->isAncestorOf(widget));
    switch (event.type()) {
    case QEvent::KeyPress:
    case QEvent::Wheel:
    case QEvent::WindowDeactivate:
        return true;
    case QEvent::ApplicationStateChange:
        return static_cast<const QApplicationStateChangeEvent&>(event).applicationState() != Qt::ApplicationActive;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        return !onTip;  // the tip's own: its link, or a click passed on beneath
    case QEvent::MouseMove:
        return !OnTipOrControl(static_cast<const QMouseEvent&>(event).globalPosition().toPoint());
    case QEvent::Leave:
        return widget == m_shown && !OnTipOrControl(QCursor::pos());
    case QEvent::Hide:
        return widget != nullptr && widget == m_shownFor;
    case QEvent::Show:
        // A dialog, a menu or a list coming up over the program.
        return widget != nullptr && widget->isWindow() && !onTip && widget->windowType() != Qt::ToolTip;
    default:
        return false;
    }
}

bool SuperTooltip::HandleF1(QEvent* event) {
    if (!m_shown || event->type() != QEvent::KeyPress) return false;
    if (static_cast<QKeyEvent*>(event)->key() != Qt::Key_F1) return false;
    const SuperTipInfo info = m_shown->Info();
    if (info.helpKey != SuperTipMarkup::kHelpKeyF1) return false;
    HideTip();
    emit helpRequested(info.controlId, info.helpId);
    return true;
}

bool SuperTooltip::eventFilter(QObject* watched, QEvent* event) {
    if (HandleF1(event)) return true;
    if (m_shown && HidesShownTip(watched, *event)) HideTip();
    const auto it = m_watched.find(watched);
    if (it == m_watched.end()) return false;
    switch (event->type()) {
    case QEvent::ChildPolished:
        // A combo makes its list when first asked (mostly to open it); the
        // list's frame, made, is readied to show.
        if (auto* combo = qobject_cast<QComboBox*>(watched); combo != nullptr && it->second == combo) WatchListOf(combo);
        break;
    case QEvent::Enter:
        m_pending = it->second;
        if (m_style != SuperTipStyle::None && m_delay > 0) m_timer.start(m_delay);
        break;
    case QEvent::Leave:
    case QEvent::MouseButtonPress:
    case QEvent::Hide:
        m_pending = nullptr;
        // The pointer that leaves the control for the tip lies inside the
        // tip before the tip hears of it: the tip stays, to take the click.
        if (m_shown && !m_shown->underMouse() && !m_shown->frameGeometry().contains(QCursor::pos())) HideTip();
        m_timer.stop();
        break;
    case QEvent::ToolTip:
        return true;  // the rich tip stands in for the plain one
    default:
        break;
    }
    return false;
}

}  // namespace vantra
