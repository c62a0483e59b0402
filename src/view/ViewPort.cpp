#include "view/ViewPort.h"

#include <algorithm>

namespace vantra {

SurfaceMapping ViewPort::Mapping() const {
    return SurfaceMapping::Metric(m_dpiX, m_dpiY, 1.0, Point(-m_scroll.x, -m_scroll.y));
}

Point ViewPort::ScrollLimit() const {
    const SurfaceMapping unscrolled = SurfaceMapping::Metric(m_dpiX, m_dpiY);
    const Point extent = unscrolled.LogicalToDevice(Point(m_total.cx, -m_total.cy));
    return Point(std::max(0, extent.x - m_client.cx), std::max(0, extent.y - m_client.cy));
}

}  // namespace vantra
