#include "score/draw/ShownColumns.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/Surface.h"
#include "score/draw/BarGeometry.h"

namespace vantra {

namespace {

// Steps of the staff (a line gap each) and note heads that a note's or a
// mark's ink may reach beyond its head, stem and beam ends: accidentals,
// dots, flags, fermatas, flourishes and the figures and glyphs of
// brackets, hairpins and chip lines are all narrower.
constexpr float kInkReachSteps = 40.0f;
constexpr int kInkReachHeads = 4;

}  // namespace

ShownColumns::ShownColumns(const Surface& surface, int margin) {
    if (surface.IsPrinting()) return;
    m_all = false;
    const Rect box = surface.GetClipBox().Normalized();
    const int reach = std::max(margin, 0);
    m_left = box.left > INT_MIN + reach ? box.left - reach : INT_MIN;
    m_right = box.right < INT_MAX - reach ? box.right + reach : INT_MAX;
}

ShownColumns ShownColumns::OfBar(const Surface& surface, const BarGeometry& geo) {
    const float steps = std::min(std::fabs(geo.g) * kInkReachSteps, static_cast<float>(INT_MAX / 4));
    return ShownColumns(surface, static_cast<int>(steps) + kInkReachHeads * std::max(geo.headWidth, 0));
}

bool ShownColumns::Reaches(int left, int right) const {
    if (m_all) return true;
    return std::max(left, right) >= m_left && std::min(left, right) <= m_right;
}

}  // namespace vantra
