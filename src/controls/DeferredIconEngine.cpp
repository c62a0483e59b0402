/*
 * Forwards every paint and size request of a QIconEngine to a QIcon that the derived class builds
 * through Make() the first time any request arrives, then keeps for the rest of the engine's life.
 */
#include "controls/DeferredIconEngine.h"

#include <QPainter>

namespace vantra {

const QIcon& DeferredIconEngine::Made() {
    // Make runs at most once per engine; later calls reuse the kept icon even if whatever Make
    // reads has changed since.
    if (!m_icon) m_icon = Make();
    return *m_icon;
}

void DeferredIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) {
    Made().paint(painter, rect, Qt::AlignCenter, mode, state);
}

QPixmap DeferredIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) {
    return Made().pixmap(size, mode, state);
}

QPixmap DeferredIconEngine::scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) {
    return Made().pixmap(size, scale, mode, state);
}

QSize DeferredIconEngine::actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) {
    return Made().actualSize(size, mode, state);
}

QList<QSize> DeferredIconEngine::availableSizes(QIcon::Mode mode, QIcon::State state) {
    return Made().availableSizes(mode, state);
}

}  // namespace vantra
