#pragma once

#include <gtest/gtest.h>

#include <QWidget>
#include <filesystem>

#include "app/ui/MainFrame.h"
#include "app/ui/SplashWnd.h"
#include "app/ui/tests/AppTestSupport.h"
#include "score/document/CVantraDoc.h"
#include "score/model/CStaff.h"
#include "view/CVantraView.h"
#include "view/ui/ScoreViewWidget.h"

namespace vantra::testing {

// A score window of the running program: its view, the widget keys and
// clicks go to, its first music staff and that staff's first bar.
struct TuneWindow {
    ScoreViewWidget* view = nullptr;
    QWidget* keys = nullptr;
    CStaff* staff = nullptr;
    CBar* bar = nullptr;

    bool IsOpen() const { return bar != nullptr; }
};

inline TuneWindow WindowOf(ScoreViewWidget* view) {
    TuneWindow window;
    if (view == nullptr) return window;
    window.view = view;
    window.keys = view->viewport();
    for (const auto& staff : view->View().GetDocument().m_staffs) {
        if (!staff->IsTitleStaff()) {
            window.staff = staff.get();
            window.bar = staff->GetFirstBar();
            break;
        }
    }
    return window;
}

// A new tune of one staff (2/4, four bars) in a window of its own, the
// caret in its first bar.
inline TuneWindow NewTuneWindow(AppHarness& h) { return WindowOf(NewScoreWithStaff(h)); }

// The program started on a score file, its main window shown (1100 x 800)
// without the splash screen.
inline TuneWindow StartOnFile(AppHarness& h, const std::filesystem::path& file) {
    if (!h.Start({file.string()})) return {};
    h.App().Frame()->resize(1100, 800);
    h.App().Frame()->show();
    SplashWnd::HideSplashScreen();
    Settle();
    return WindowOf(h.App().Frame()->findChild<ScoreViewWidget*>());
}

// The running program with a new tune of one staff in its window;
// NewTune opens another in a window of its own.
class NewTuneTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(h.Start({}));
        ASSERT_NO_FATAL_FAILURE(NewTune());
    }

    void NewTune() {
        const TuneWindow window = NewTuneWindow(h);
        ASSERT_TRUE(window.IsOpen());
        view = window.view;
        keys = window.keys;
        staff = window.staff;
        bar = window.bar;
    }

    AppHarness h;
    ScoreViewWidget* view = nullptr;
    QWidget* keys = nullptr;
    const CStaff* staff = nullptr;
    CBar* bar = nullptr;
};

}  // namespace vantra::testing
