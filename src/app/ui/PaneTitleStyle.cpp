/*
 * Proxies the platform's style to paint a dock pane's horizontal title bar itself: pixelMetric
 * makes the padding the title margin, drawControl fills the bar and writes the title inside that
 * same padding, and standardIcon passes icon requests on to the application's style. Vertical
 * title bars, other elements and other metrics fall through to the base style.
 */
#include "app/ui/PaneTitleStyle.h"

#include <QApplication>
#include <QPainter>
#include <QStyleOptionDockWidget>

namespace vantra {

PaneTitleStyle::PaneTitleStyle(const QColor& fill, const QColor& text) : m_fill(fill), m_text(text) {}

int PaneTitleStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
    // The bar's height becomes the title plus kPadding above and below, matching where drawControl
    // places the text.
    if (metric == PM_DockWidgetTitleMargin) return kPadding;
    return QProxyStyle::pixelMetric(metric, option, widget);
}

void PaneTitleStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                 const QWidget* widget) const {
    const auto* title = qstyleoption_cast<const QStyleOptionDockWidget*>(option);
    // Only a horizontal dock title that carries a dock-widget option is painted here.
    if (element != CE_DockWidgetTitle || title == nullptr || title->verticalTitleBar) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    painter->fillRect(title->rect, m_fill);
    // An empty title still gets the filled bar.
    if (title->title.isEmpty()) return;
    // The platform's place for the title (clear of the title buttons),
    // inside the padding.
    const QRect text =
        subElementRect(SE_DockWidgetTitleBarText, option, widget).adjusted(kPadding, kPadding, -kPadding, -kPadding);
    // Saving and restoring keeps the pen change from reaching later painting with this painter.
    painter->save();
    painter->setPen(m_text);
    // Eliding to the text rectangle's width ends a long title with an ellipsis rather than running
    // it under the title buttons.
    painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextHideMnemonic,
                      painter->fontMetrics().elidedText(title->title, Qt::ElideRight, text.width()));
    painter->restore();
}

// The title buttons' icons are the program's style's, which reads them from
// their files only when first drawn.
QIcon PaneTitleStyle::standardIcon(StandardPixmap which, const QStyleOption* option, const QWidget* widget) const {
    QStyle* program = QApplication::style();
    // When this proxy is itself the application's style, asking it would call this method again,
    // so the base proxy answers.
    return program != this ? program->standardIcon(which, option, widget)
                           : QProxyStyle::standardIcon(which, option, widget);
}

}  // namespace vantra
