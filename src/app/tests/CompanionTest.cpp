/*
 * Checks what the callers of the companion's small services depend on: flags left unchanged,
 * multiple parts allowed, messages not claimed, and key texts.
 */
#include "app/companion/Companion.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace vantra {
namespace {

// What the callers of the small companion services rely on.
TEST(CompanionTest, ServicesKeepTheirCallersContracts) {
    std::uint16_t staffFlags = 0x1234;
    std::uint32_t barFlags = 0xDEADBEEF;
    // Both flag words are compared with their values from before the call.
    SetPrintFlag(&staffFlags, &barFlags);
    EXPECT_EQ(staffFlags, 0x1234) << "a staff's re-fit depends on its flags staying as they were";
    EXPECT_EQ(barFlags, 0xDEADBEEFu);

    EXPECT_NE(GetMultiParts(0, 0), 0) << "the Sound page disables tab groups on 0";
    int message = 0;
    EXPECT_EQ(FilterDllMsg(&message), 0) << "a message claimed here would be lost to the application";
    // The key word combines a flag with the letter, and the expected text is the key bindings'
    // display form.
    EXPECT_EQ(GetKeyString(0x800 | 'K'), "Ctrl+K") << "the key texts come from the key bindings";
}

}  // namespace
}  // namespace vantra
