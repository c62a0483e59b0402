#pragma once

#include <algorithm>
#include <cmath>

#include <QComboBox>
#include <QEvent>
#include <QFontMetricsF>
#include <QStyle>
#include <QStyleOptionComboBox>

namespace vantra {

// A list box as narrow as a few letters and an icon, whatever its items,
// whose list opens as wide as they need: the toolkit's size policy
// AdjustToMinimumContentsLengthWithIcon. Setting that policy makes the box's
// popup list at once, opened or not; this box sets it as its list first
// opens and works out the same size until then (once, again only for
// another font, style or icon size), so that a pane of such boxes makes no
// list before the user opens one.
template <class Combo>
class NarrowList : public Combo {
public:
    static constexpr int kLetters = 5;

    using Combo::Combo;

    QSize sizeHint() const override { return m_opened ? Combo::sizeHint() : NarrowSize(); }
    QSize minimumSizeHint() const override { return m_opened ? Combo::minimumSizeHint() : NarrowSize(); }

    void showPopup() override {
        if (!m_opened) {
            m_opened = true;
            this->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
            this->setMinimumContentsLength(kLetters);
        }
        Combo::showPopup();
    }

protected:
    void changeEvent(QEvent* event) override {
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) m_size = QSize();
        Combo::changeEvent(event);
    }

private:
    // The policy's size: the letters' width (of an X each) and the icon's
    // beside them, a line of the font or the icon high, with the style's
    // frame and arrow around.
    QSize NarrowSize() const {
        const QSize icon = this->iconSize();
        if (m_size.isValid() && icon == m_sizeIcon) return m_size;
        const QFontMetrics& metrics = this->fontMetrics();
        const int lineHeight = std::max(static_cast<int>(std::ceil(QFontMetricsF(metrics).height())), 14) + 2;
        const QSize content(kLetters * metrics.horizontalAdvance(QLatin1Char('X')) + icon.width() + 4,
                            std::max(lineHeight, icon.height() + 2));
        QStyleOptionComboBox option;
        this->initStyleOption(&option);
        m_size = this->style()->sizeFromContents(QStyle::CT_ComboBox, &option, content, this);
        m_sizeIcon = icon;
        return m_size;
    }

    bool m_opened = false;
    mutable QSize m_size;
    mutable QSize m_sizeIcon;
};

}  // namespace vantra
