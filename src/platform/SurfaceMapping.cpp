/*
 * Builds the two mapping modes and converts between logical units and device pixels. The floating
 * conversions apply the scale and the origin, and the integer versions round their results through
 * RoundToInt.
 */
#include "platform/SurfaceMapping.h"

#include <cmath>

namespace vantra {
namespace {

// Resolutions and zooms that would make the conversion meaningless are
// replaced by the screen's usual 96 pixels per inch and 1.0.
double Sane(double value, double fallback) {
    return std::isfinite(value) && value > 0.0 ? value : fallback;
}

int RoundToInt(double v) {
    constexpr double kLimit = 2147483647.0;
    // NaN is the only value unequal to itself and becomes 0. Values beyond the int range are
    // clamped before lround.
    if (!(v == v)) return 0;
    if (v >= kLimit) return 2147483647;
    if (v <= -kLimit) return -2147483647;
    return static_cast<int>(std::lround(v));
}

}  // namespace

SurfaceMapping SurfaceMapping::Metric(double dpiX, double dpiY, double zoom, Point deviceOrigin) {
    double z = Sane(zoom, 1.0);
    double dx = Sane(dpiX, 96.0);
    double dy = Sane(dpiY, 96.0);
    // Example: 96 dpi at zoom 1 gives 96/254 ≈ 0.378 pixels per 0.1 mm, and zoom 2 gives ≈ 0.756.
    return SurfaceMapping(MapMode::Metric, dx / kMetricUnitsPerInch * z, dy / kMetricUnitsPerInch * z, dy,
                          deviceOrigin);
}

SurfaceMapping SurfaceMapping::Device(double dpiX, double dpiY, Point deviceOrigin) {
    (void)dpiX;
    // The scale is 1 in both axes, so dpiX has no effect. The stored dpiY is what
    // LogicalUnitsPerInch returns.
    return SurfaceMapping(MapMode::Device, 1.0, 1.0, Sane(dpiY, 96.0), deviceOrigin);
}

double SurfaceMapping::LogicalUnitsPerInch() const {
    return m_mode == MapMode::Metric ? kMetricUnitsPerInch : m_dpiY;
}

PointF SurfaceMapping::ToDevice(double x, double y) const {
    return {m_origin.x + x * m_scaleX, m_origin.y + DownSign() * y * m_scaleY};
}

PointF SurfaceMapping::ToLogical(double deviceX, double deviceY) const {
    // DownSign flips y both ways, so this undoes ToDevice. With origin (0,100) and scale 1, metric
    // y 10 becomes device y 90 and back again.
    return {(deviceX - m_origin.x) / m_scaleX, DownSign() * (deviceY - m_origin.y) / m_scaleY};
}

Point SurfaceMapping::LogicalToDevice(Point p) const {
    PointF d = ToDevice(p.x, p.y);
    return {RoundToInt(d.x), RoundToInt(d.y)};
}

Point SurfaceMapping::DeviceToLogical(Point p) const {
    PointF l = ToLogical(p.x, p.y);
    return {RoundToInt(l.x), RoundToInt(l.y)};
}

Rect SurfaceMapping::LogicalToDevice(const Rect& r) const {
    return {LogicalToDevice(r.TopLeft()), LogicalToDevice(r.BottomRight())};
}

Rect SurfaceMapping::DeviceToLogical(const Rect& r) const {
    return {DeviceToLogical(r.TopLeft()), DeviceToLogical(r.BottomRight())};
}

}  // namespace vantra
