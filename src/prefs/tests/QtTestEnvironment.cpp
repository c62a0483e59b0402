/*
 * Registers a global gtest environment that runs a QtTestApplication for these tests.
 */
#include "platform/qt/tests/QtTestApplication.h"

namespace {

char kProgram[] = "vantra_prefs_tests";
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new vantra::QtTestApplication(kProgram));

}  // namespace
