// One QApplication for the whole suite, on the offscreen platform unless
// the environment names another, with the program's symbol font.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <string>

#include "platform/qt/SymbolFont.h"

namespace {

class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static int argc = 1;
        static char name[] = "vantra_controls_tests";
        static char* argv[] = {name, nullptr};
        m_app = new QApplication(argc, argv);
        std::string error;
        ASSERT_TRUE(vantra::RegisterSymbolFont(std::string(VANTRA_SOURCE_DIR) + "/resources", &error)) << error;
    }
    void TearDown() override {
        delete m_app;
        m_app = nullptr;
    }

private:
    QApplication* m_app = nullptr;
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

}  // namespace
