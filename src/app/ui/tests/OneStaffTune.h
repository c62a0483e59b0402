#pragma once

#include <gtest/gtest.h>

#include <QWidget>

#include "app/ui/tests/AppTestSupport.h"
#include "score/document/CVantraDoc.h"
#include "score/model/CStaff.h"
#include "view/ui/ScoreViewWidget.h"

namespace vantra::testing {

// A new tune of one staff (2/4, four bars) in the running program, the caret
// in its first bar: keys typed into keys go to the score view.
class OneStaffTune : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(h.Start({}));
        view = NewScoreWithStaff(h);
        ASSERT_NE(view, nullptr);
        keys = view->viewport();
        staff = view->View().GetDocument().m_staffs.GetTail();
        ASSERT_TRUE(staff != nullptr && !staff->IsTitleStaff());
    }

    AppHarness h;
    ScoreViewWidget* view = nullptr;
    QWidget* keys = nullptr;
    CStaff* staff = nullptr;
};

}  // namespace vantra::testing
