// The controls draw music symbols with the program's symbol font.
#include <string>

#include "platform/qt/SymbolFont.h"
#include "platform/qt/tests/QtTestApplication.h"

namespace {

char kProgram[] = "vantra_controls_tests";
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new vantra::QtTestApplication(kProgram, [] {
    std::string error;
    ASSERT_TRUE(vantra::RegisterSymbolFont(std::string(VANTRA_SOURCE_DIR) + "/resources", &error)) << error;
}));

}  // namespace
