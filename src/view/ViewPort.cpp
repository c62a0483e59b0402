#include "view/ViewPort.h"

#include <algorithm>

namespace vantra {

// The score's units are 0.1 mm of paper times the zoom factor, and a zoom
// factor of ScaleWord::kTrueSize shows the paper at its true size on a
// screen of the reported resolution.
SurfaceMapping ViewPort::Mapping() const {
    return SurfaceMapping::Metric(m_dpiX, m_dpiY, kScreenMagnification, Point(-m_scroll.x, -m_scroll.y));
}

Point ViewPort::ScrollLimit() const {
    const SurfaceMapping unscrolled = SurfaceMapping::Metric(m_dpiX, m_dpiY, kScreenMagnification);
    const Point extent = unscrolled.LogicalToDevice(Point(m_total.cx, -m_total.cy));
    return Point(std::max(0, extent.x - m_client.cx), std::max(0, extent.y - m_client.cy));
}

}  // namespace vantra
