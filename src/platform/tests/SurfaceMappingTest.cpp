#include <gtest/gtest.h>

#include <limits>

#include "platform/SurfaceMapping.h"

namespace vantra {
namespace {

TEST(SurfaceMapping, MetricModeFlipsYAndScalesByResolutionAndZoom) {
    struct Case {
        double dpi, zoom;
        Point origin, logical, device;
    } cases[] = {
        {254.0, 1.0, {0, 0}, {100, -200}, {100, 200}},   // one pixel a unit
        {254.0, 2.0, {0, 0}, {100, -200}, {200, 400}},   // zoom magnifies
        {127.0, 1.0, {10, 20}, {100, 100}, {60, -30}},   // y up: above the origin is a smaller device y
        {96.0, 1.0, {0, 0}, {2540, -2540}, {960, 960}},  // one inch
    };
    for (const Case& c : cases) {
        SurfaceMapping m = SurfaceMapping::Metric(c.dpi, c.dpi, c.zoom, c.origin);
        EXPECT_EQ(m.LogicalToDevice(c.logical), c.device) << c.dpi << " " << c.zoom;
        EXPECT_EQ(m.DeviceToLogical(c.device), c.logical) << c.dpi << " " << c.zoom;
    }
}

TEST(SurfaceMapping, DeviceModeIsPixelsWithOrigin) {
    SurfaceMapping m = SurfaceMapping::Device(96.0, 96.0, {5, 7});
    EXPECT_EQ(m.Mode(), MapMode::Device);
    EXPECT_EQ(m.DownSign(), 1);
    EXPECT_EQ(m.LogicalToDevice(Point(10, 10)), Point(15, 17));
    EXPECT_EQ(m.DeviceToLogical(Point(15, 17)), Point(10, 10));
    EXPECT_DOUBLE_EQ(m.LogicalUnitsPerInch(), 96.0);
}

TEST(SurfaceMapping, UnitsPerInchInMetricModeIgnoreZoom) {
    EXPECT_DOUBLE_EQ(SurfaceMapping::Metric(300.0, 300.0, 3.0).LogicalUnitsPerInch(), 254.0);
    EXPECT_EQ(SurfaceMapping::Metric(96.0, 96.0).DownSign(), -1);
}

TEST(SurfaceMapping, YUpRectangleBecomesYDownRectangle) {
    SurfaceMapping m = SurfaceMapping::Metric(254.0, 254.0);
    Rect device = m.LogicalToDevice(Rect(10, -20, 30, -50));
    EXPECT_EQ(device, Rect(10, 20, 30, 50));
    EXPECT_FALSE(device.IsRectEmpty());
    EXPECT_EQ(m.DeviceToLogical(device), Rect(10, -20, 30, -50));
}

TEST(SurfaceMapping, ConversionRoundsToNearest) {
    SurfaceMapping m = SurfaceMapping::Metric(96.0, 96.0);  // 0.378 px a unit
    EXPECT_EQ(m.LogicalToDevice(Point(4, 0)).x, 2);         // 1.51
    EXPECT_EQ(m.LogicalToDevice(Point(3, 0)).x, 1);         // 1.13
    EXPECT_EQ(m.LogicalToDevice(Point(-4, 0)).x, -2);
}

TEST(SurfaceMapping, NonsenseResolutionAndZoomFallBack) {
    SurfaceMapping bad = SurfaceMapping::Metric(0.0, -5.0, std::numeric_limits<double>::quiet_NaN());
    SurfaceMapping good = SurfaceMapping::Metric(96.0, 96.0, 1.0);
    EXPECT_EQ(bad, good);
}

}  // namespace
}  // namespace vantra
