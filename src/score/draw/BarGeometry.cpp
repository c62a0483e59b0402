#include "score/draw/BarGeometry.h"

#include "platform/Surface.h"
#include "score/model/CBar.h"
#include "score/model/CStaff.h"

namespace vantra {

BarGeometry BarGeometry::Measure(const CBar& bar, Surface& surface, int x, int y) {
    BarGeometry geo;
    geo.device = surface.GetMapMode() == MapMode::Device;
    const int height = surface.GetTextMetrics().height;
    geo.height = geo.device ? -height : height;
    geo.g = static_cast<float>(geo.height) / 20.0f;
    geo.space = surface.GetTextExtent(" ").cx;
    geo.rect = bar.m_rect;
    geo.rect.OffsetRect(x, y);
    const CStaff* staff = bar.GetStaff();
    geo.bottomY = staff != nullptr ? staff->GetClampedCentreY(geo.rect, static_cast<int>(geo.g), true) : 0;
    return geo;
}

}  // namespace vantra
