#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace vantra {

// Colours of the document tabs. Every document window takes the next colour
// of one sequence shared by all windows of the process (Blue, Yellow, Green,
// Red, Purple, Cyan, Orange, Magenta, then Blue again); the tab's context
// menu changes it or removes it ("&None").
class TabColor {
public:
    static constexpr uint32_t kFirst = 0x1000000;
    static constexpr uint32_t kLast = 0x1000007;
    static constexpr uint32_t kNone = 0xFFFFFF;
    static constexpr int kFirstCommand = 950;  // "&Blue" ... 957 "&Magenta"
    static constexpr int kNoneCommand = 958;

    static constexpr std::array<std::string_view, 8> kMenuTexts = {
        "&Blue", "&Yellow", "&Green", "&Red", "&Purple", "&Cyan", "&Orange", "&Magenta"};

    // The next colour word of the shared sequence.
    static uint32_t Next();
    // Starts the shared sequence again at Blue (tests).
    static void ResetSequence();

    static uint32_t ForCommand(int command) {
        return command == kNoneCommand ? kNone : kFirst + static_cast<uint32_t>(command - kFirstCommand);
    }
    // The colour as 0xRRGGBB for drawing; nullopt-free: kNone gives 0xFFFFFF.
    static uint32_t Rgb(uint32_t colorWord);

private:
    static uint32_t s_next;
};

}  // namespace vantra
