#pragma once

#include <optional>

#include <QIcon>
#include <QIconEngine>

namespace vantra {

// An icon made only when it is first drawn or measured: the derived engine
// says how (a theme lookup, a drawing, an image file, a music picture) and
// every request goes to the icon so made.
class DeferredIconEngine : public QIconEngine {
public:
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override;
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;

protected:
    virtual QIcon Make() const = 0;
    const QIcon& Made();

private:
    std::optional<QIcon> m_icon;
};

}  // namespace vantra
