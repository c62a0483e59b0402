#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/Rect.h"
#include "platform/Size.h"

namespace vantra {

// Where the main window opens, worked out from settings 305 (the normal
// rectangle as "LLLL TTTT RRRR BBBB") and 306 (1 maximised, 0 or -1
// normal; -1 also centres the window).
struct WindowPlacement {
    static constexpr int kSettingRect = 305;
    static constexpr int kSettingState = 306;
    static constexpr int kSettingChildMaximised = 307;
    // The places of the sound panel and the instrument panel, their left and
    // top as "LLLL TTTT".
    static constexpr int kSettingSoundPanel = 308;
    static constexpr int kSettingInstrumentPanel = 311;

    Rect normal;
    bool maximised = false;
    bool centre = false;

    static WindowPlacement FromSettings(std::string_view rectText, int state, Size screen);
    // The rectangle of an empty setting: the screen less one eighth of its
    // width at the left and at the right and one eighth of its height at the
    // top and at the bottom.
    static Rect DefaultRect(Size screen);
    // Reads "%04d %04d %04d %04d"; nullopt-like: false when the text does not
    // hold four numbers making a rectangle of positive size.
    static bool ParseRect(std::string_view text, Rect& out);
    static std::string FormatRect(const Rect& r);
    // Reads "%04d %04d"; false when the text does not hold two numbers.
    static bool ParsePoint(std::string_view text, Point& out);
    static std::string FormatPoint(Point p);
    // Whether a window at that rectangle can still be reached: a piece of it
    // at least kReachable pixels wide and high lies on one of the screens.
    static constexpr int kReachable = 32;
    static bool OnSomeScreen(const Rect& window, const std::vector<Rect>& screens);
    // Setting 306 as the frame writes it on close.
    static int StateSetting(bool maximisedOrRestoresMaximised) { return maximisedOrRestoresMaximised ? 1 : 0; }
};

}  // namespace vantra
