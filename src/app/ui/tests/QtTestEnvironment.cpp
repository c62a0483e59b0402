/*
 * Registers at static initialisation a global gtest environment that names the application
 * Vantra3.
 */
#include "platform/qt/tests/QtTestApplication.h"

namespace {

char kProgram[] = "vantra_app_ui_tests";
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(
    new vantra::QtTestApplication(kProgram, [] { QApplication::setApplicationName("Vantra3"); }));

}  // namespace
