#pragma once

// One QApplication for a whole test program, on the offscreen platform
// unless the environment names another. A test program registers it once
// (see the QtTestEnvironment.cpp files); `prepare` runs when the
// application exists, for what the program's tests need of it (a font, a
// name).
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <functional>
#include <utility>

#include "platform/qt/NumericLocale.h"

namespace vantra {

class QtTestApplication : public ::testing::Environment {
public:
    QtTestApplication(char* programName, std::function<void()> prepare = {})
        : m_programName(programName), m_prepare(std::move(prepare)) {}

    void SetUp() override {
        if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
        m_argv[0] = m_programName;
        m_app = new QApplication(m_argc, m_argv);
        KeepCNumbers();
        if (m_prepare) m_prepare();
    }
    void TearDown() override {
        delete m_app;
        m_app = nullptr;
    }

private:
    char* m_programName;
    std::function<void()> m_prepare;
    // QApplication keeps references to these for its whole life.
    int m_argc = 1;
    char* m_argv[2] = {nullptr, nullptr};
    QApplication* m_app = nullptr;
};

}  // namespace vantra
