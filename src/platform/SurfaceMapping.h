#pragma once

#include "platform/Point.h"
#include "platform/Rect.h"
#include "platform/SurfaceTypes.h"

namespace vantra {

// The two mapping modes the drawing knows: the metric mode of the score
// (one logical unit is 0.1 mm, y grows upward) and the plain device mode
// (one unit is a device pixel, y grows downward).
enum class MapMode { Metric, Device };

// How logical positions become device pixels:
//   metric: device = origin + (x * sx, -y * sy), sx = dpiX / 254 * zoom
//   device: device = origin + (x, y)
// The origin is the device position of the logical point (0, 0); a view
// scrolls by moving it. Integer conversions round to the nearest unit.
class SurfaceMapping {
public:
    static constexpr double kMetricUnitsPerInch = 254.0;

    // The metric mode on a device of the given resolution, magnified by zoom.
    static SurfaceMapping Metric(double dpiX, double dpiY, double zoom = 1.0, Point deviceOrigin = {});
    // The plain device mode on a device of the given resolution.
    static SurfaceMapping Device(double dpiX, double dpiY, Point deviceOrigin = {});

    SurfaceMapping() = default;

    MapMode Mode() const { return m_mode; }
    bool IsMetric() const { return m_mode == MapMode::Metric; }
    Point DeviceOrigin() const { return m_origin; }
    void SetDeviceOrigin(Point origin) { m_origin = origin; }
    // Device pixels per logical unit (positive in both axes).
    double ScaleX() const { return m_scaleX; }
    double ScaleY() const { return m_scaleY; }
    // Logical units in an inch: 254 in the metric mode (whatever the zoom),
    // the device resolution in the device mode. Font sizes in points become
    // logical heights through it.
    double LogicalUnitsPerInch() const;
    // +1 when y grows down the page (device mode), -1 in the metric mode.
    int DownSign() const { return m_mode == MapMode::Metric ? -1 : 1; }

    PointF ToDevice(double x, double y) const;
    PointF ToLogical(double deviceX, double deviceY) const;
    Point LogicalToDevice(Point p) const;
    Point DeviceToLogical(Point p) const;
    // Corners converted one by one, so a y-up rectangle becomes a y-down one.
    Rect LogicalToDevice(const Rect& r) const;
    Rect DeviceToLogical(const Rect& r) const;

    bool operator==(const SurfaceMapping&) const = default;

private:
    SurfaceMapping(MapMode mode, double sx, double sy, double dpiY, Point origin)
        : m_mode(mode), m_scaleX(sx), m_scaleY(sy), m_dpiY(dpiY), m_origin(origin) {}

    MapMode m_mode = MapMode::Device;
    double m_scaleX = 1.0;
    double m_scaleY = 1.0;
    double m_dpiY = 96.0;
    Point m_origin;
};

}  // namespace vantra
