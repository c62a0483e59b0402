/*
 * Works out where the main window opens and writes its place back. Settings text is read as
 * space-separated numbers. When the stored rectangle is missing or unusable, a default inset from
 * the screen edges is used. The texts are written zero-padded, and OnSomeScreen tells whether a
 * rectangle still overlaps a screen enough to be reached. FromSettings combines ParseRect, or
 * DefaultRect when parsing fails, with the state setting; FormatRect and FormatPoint write the
 * texts that ParseRect and ParsePoint read.
 */
#include "app/WindowPlacement.h"

#include <cstdio>
#include <vector>

#include "platform/Text.h"

namespace vantra {

Rect WindowPlacement::DefaultRect(Size screen) {
    // On a 1920x1080 screen, dx is 240 and dy is 135, giving left 240, top 135, right 1680, bottom
    // 945.
    const int dx = static_cast<int>(static_cast<float>(screen.cx) * 0.125f);
    const int dy = static_cast<int>(static_cast<float>(screen.cy) * 0.125f);
    return {dx, dy, screen.cx - dx, screen.cy - dy};
}

namespace {

// The fields are read as separated numbers rather than at fixed columns,
// which gives the same result for every place the program writes and stays
// right for coordinates wider than four characters.
std::vector<int> Numbers(std::string_view textValue) {
    std::vector<int> numbers;
    // Runs of spaces leave empty fields, which are skipped, so "0010  0020" still gives two
    // numbers.
    for (const std::string& field : text::Split(text::Trim(textValue), ' ')) {
        if (field.empty()) continue;
        numbers.push_back(text::Atoi(field));
    }
    return numbers;
}

}  // namespace

bool WindowPlacement::ParseRect(std::string_view textValue, Rect& out) {
    const std::vector<int> numbers = Numbers(textValue);
    // Any count other than four fails, and out is left as it was.
    if (numbers.size() != 4) return false;
    const Rect r{numbers[0], numbers[1], numbers[2], numbers[3]};
    // A zero or inverted width or height is refused; for example, "0100 0100 0100 0200" has width
    // 0.
    if (r.Width() <= 0 || r.Height() <= 0) return false;
    out = r;
    return true;
}

std::string WindowPlacement::FormatRect(const Rect& r) {
    char buffer[64];
    // %04d pads to four characters but never truncates: 12345 prints whole and -5 prints "-005".
    // Four signed ints plus spaces fit well within 64 bytes.
    std::snprintf(buffer, sizeof buffer, "%04d %04d %04d %04d", r.left, r.top, r.right, r.bottom);
    return buffer;
}

bool WindowPlacement::ParsePoint(std::string_view textValue, Point& out) {
    const std::vector<int> numbers = Numbers(textValue);
    if (numbers.size() != 2) return false;
    out = {numbers[0], numbers[1]};
    return true;
}

std::string WindowPlacement::FormatPoint(Point p) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d %04d", p.x, p.y);
    return buffer;
}

bool WindowPlacement::OnSomeScreen(const Rect& window, const std::vector<Rect>& screens) {
    for (const Rect& screen : screens) {
        Rect common;
        // An overlap thinner than kReachable in either direction does not count. An empty screen
        // list gives false.
        if (common.IntersectRect(window, screen) && common.Width() >= kReachable &&
            common.Height() >= kReachable) {
            return true;
        }
    }
    return false;
}

WindowPlacement WindowPlacement::FromSettings(std::string_view rectText, int state, Size screen) {
    WindowPlacement placement;
    // Text that cannot be read falls back to DefaultRect. A state of 1 maximises, -1 centres, and
    // any other value does neither.
    if (!ParseRect(rectText, placement.normal)) placement.normal = DefaultRect(screen);
    placement.maximised = state == 1;
    placement.centre = state == -1;
    return placement;
}

}  // namespace vantra
