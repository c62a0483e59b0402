#pragma once

#include <algorithm>
#include <string_view>
#include <type_traits>
#include <utility>

#include "platform/RecordingSurface.h"
#include "platform/qt/QtSurface.h"

namespace vantra {

// A recording surface that measures texts with a real surface's fonts, so
// that the layout it drives is the one the real surface would get; tests
// record a drawing with it and look at where the glyphs went.
class MeasuredRecording : public RecordingSurface {
public:
    MeasuredRecording(QtSurface& real, const SurfaceMapping& mapping, bool printing,
                      Size deviceSize = {794, 1123})
        : RecordingSurface(mapping, printing, deviceSize), m_real(real) {}

    Size GetTextExtent(std::string_view text) override {
        m_real.SelectFont(GetFont());
        return m_real.GetTextExtent(text);
    }
    TextMetrics GetTextMetrics() override {
        m_real.SelectFont(GetFont());
        return m_real.GetTextMetrics();
    }
    // Left and right of a recorded text, by its advance in its own font.
    std::pair<int, int> Span(const TextCall& call) {
        m_real.SelectFont(call.font);
        return {call.at.x, call.at.x + m_real.GetTextExtent(call.text).cx};
    }

    // The ink of a recorded text as the real surface draws it (top the
    // larger y), within its clip when it has one.
    Rect Ink(const TextCall& call) {
        Rect ink = AsRecorded(call, [&] { return m_real.TextInk(call.at, call.text); });
        if (call.clip) {
            const Rect& c = *call.clip;
            ink.left = std::max(ink.left, std::min(c.left, c.right));
            ink.right = std::min(ink.right, std::max(c.left, c.right));
            ink.top = std::min(ink.top, std::max(c.top, c.bottom));
            ink.bottom = std::max(ink.bottom, std::min(c.top, c.bottom));
        }
        return ink;
    }

    // The outlines of a recorded text's glyphs as the real surface draws
    // them, cut to its clip when it has one.
    QPainterPath Outline(const TextCall& call) {
        QPainterPath outline = AsRecorded(call, [&] { return m_real.TextOutline(call.at, call.text); });
        if (call.clip) {
            const Rect& c = *call.clip;
            QPainterPath inside;
            inside.addRect(QRectF(QPointF(c.left, c.top), QPointF(c.right, c.bottom)).normalized());
            outline = outline.intersected(inside);
        }
        return outline;
    }

private:
    // What measure finds on the real surface with the recorded text's font
    // and alignment.
    template <typename Measure>
    std::invoke_result_t<Measure&> AsRecorded(const TextCall& call, Measure measure) {
        m_real.SelectFont(call.font);
        const unsigned align = m_real.SetTextAlign(call.align);
        auto found = measure();
        m_real.SetTextAlign(align);
        return found;
    }

    QtSurface& m_real;
};

}  // namespace vantra
