#pragma once

#include <QColor>
#include <QProxyStyle>

namespace vantra {

// The style of a docking pane whose title bar is drawn in the menus' theme:
// the bar filled with the theme's title colour, the title written in its
// text colour after a few pixels of padding, the bar as high as the title
// and that padding above and below it. Everything else is the platform's
// style, and the pane's title buttons keep the program's own icons.
//
// A style set on a widget stays with that widget: the controls inside the
// pane keep the program's style, where a style sheet on the pane would
// restyle every one of them.
class PaneTitleStyle : public QProxyStyle {
public:
    PaneTitleStyle(const QColor& fill, const QColor& text);

    static constexpr int kPadding = 3;

    const QColor& Fill() const { return m_fill; }
    const QColor& Text() const { return m_text; }

    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    QIcon standardIcon(StandardPixmap which, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;

private:
    QColor m_fill;
    QColor m_text;
};

}  // namespace vantra
