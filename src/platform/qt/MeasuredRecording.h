#pragma once

#include <string_view>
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

private:
    QtSurface& m_real;
};

}  // namespace vantra
