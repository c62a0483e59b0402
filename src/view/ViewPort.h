#pragma once

#include "platform/Point.h"
#include "platform/Rect.h"
#include "platform/Size.h"
#include "platform/SurfaceMapping.h"
#include "score/document/ScaleWord.h"

namespace vantra {

// The window through which the score is seen: its client size in pixels,
// the screen resolution and the scroll position. It gives the metric
// mapping at the present scroll position, which every conversion between
// logical units (0.1 mm, y up) and device pixels goes through.
class ViewPort {
public:
    // Device pixels of a logical unit, over the screen's own resolution.
    static constexpr double kScreenMagnification = 1.0 / ScaleWord::kTrueSize;

    explicit ViewPort(double dpiX = 96.0, double dpiY = 96.0) : m_dpiX(dpiX), m_dpiY(dpiY) {}

    // The screen's resolution in pixels per inch.
    void SetResolution(double dpiX, double dpiY) {
        m_dpiX = dpiX;
        m_dpiY = dpiY;
    }
    void SetClientSize(Size pixels) { m_client = pixels; }
    Size ClientSize() const { return m_client; }
    Rect ClientDeviceRect() const { return Rect(0, 0, m_client.cx, m_client.cy); }
    // The client area in logical units (top above bottom).
    Rect ClientLogicalRect() const { return Mapping().DeviceToLogical(ClientDeviceRect()); }

    // The scroll position: the device pixel of the score at the client's
    // top-left corner.
    Point ScrollPosition() const { return m_scroll; }
    void SetScrollPosition(Point p) { m_scroll = p; }
    // The score's extent in logical units; the scroll limits follow from it.
    void SetTotalExtent(Size logical) { m_total = logical; }
    Size TotalExtent() const { return m_total; }
    // The largest scroll position in each direction (0 when all fits).
    Point ScrollLimit() const;

    SurfaceMapping Mapping() const;
    Rect ToDevice(const Rect& logical) const { return Mapping().LogicalToDevice(logical); }
    Rect ToLogical(const Rect& device) const { return Mapping().DeviceToLogical(device); }
    Point ToDevice(Point logical) const { return Mapping().LogicalToDevice(logical); }
    Point ToLogical(Point device) const { return Mapping().DeviceToLogical(device); }

    double DpiX() const { return m_dpiX; }
    double DpiY() const { return m_dpiY; }

private:
    double m_dpiX;
    double m_dpiY;
    Size m_client;
    Point m_scroll;
    Size m_total;
};

}  // namespace vantra
