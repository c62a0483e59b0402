/*
 * Takes one bar drawing's measures from the surface's selected font, and measures the staff's
 * music font on a measuring surface, putting that surface's old font back afterwards.
 */
#include "score/draw/BarGeometry.h"

#include <cstdlib>

#include "platform/Surface.h"
#include "score/document/CVantraDoc.h"
#include "score/model/CBar.h"
#include "score/model/CStaff.h"

namespace vantra {

BarGeometry BarGeometry::Measure(const CBar& bar, Surface& surface, int x, int y) {
    BarGeometry geo;
    geo.device = surface.GetMapMode() == MapMode::Device;
    const int height = surface.GetTextMetrics().height;
    // Device mode counts y downward, so the height and the line gap derived from it turn negative
    // there: a height of 40 gives g = -2.
    geo.height = geo.device ? -height : height;
    geo.g = static_cast<float>(geo.height) / 20.0f;
    geo.space = surface.GetTextExtent(" ").cx;
    geo.headWidth = surface.GetTextExtent("B").cx;
    geo.graceHeadWidth = surface.GetTextExtent("I").cx;
    geo.rect = bar.m_rect;
    geo.rect.OffsetRect(x, y);
    const CStaff* staff = bar.GetStaff();
    // Without a staff, bottomY stays 0.
    geo.bottomY = staff != nullptr ? staff->GetClampedCentreY(geo.rect, static_cast<int>(geo.g), true) : 0;
    return geo;
}

BarGeometry::MusicFontSize BarGeometry::MeasureMusicFont(const CVantraDoc& doc, const CStaff& staff,
                                                         Surface& measuring) {
    LogFont font = staff.m_fonts[CStaff::kFontStaff].logFont;
    const float scale = measuring.IsPrinting() ? 1.0f : doc.m_scaleY;
    // Points become tenths of a millimetre in integer arithmetic before the zoom applies: a height
    // of 12 gives 12*254/72 = 42.
    font.height = static_cast<int>(static_cast<float>(font.height * 254 / 72) * scale);
    const LogFont old = measuring.SelectFont(font);
    const MusicFontSize size{measuring.GetTextExtent(" ").cx, std::abs(measuring.GetTextMetrics().height)};
    measuring.SelectFont(old);
    return size;
}

}  // namespace vantra
