#pragma once

#include <cstddef>
#include <deque>
#include <initializer_list>
#include <mutex>
#include <string>
#include <vector>

#include "platform/UiServices.h"

namespace vantra {

// UiServices for tests: message boxes take their answers from a queue the
// test fills, and every box, beep and wait cursor is recorded so the test
// can check what the user would have seen.
class ScriptedUiServices : public UiServices {
public:
    struct ShownMessage {
        std::string text;
        int type = MB_OK;
    };

    // Answers for the next message boxes, in order. A box shown with no
    // answer queued is answered with its default button and counted as
    // unscripted. An answer that is not a button of the box it meets throws
    // std::logic_error: the script does not fit the code.
    void QueueAnswer(int answer);
    void QueueAnswers(std::initializer_list<int> answers);

    int MessageBox(std::string_view text, int type) override;
    void Beep() override;
    void BeginWaitCursor() override;
    void EndWaitCursor() override;

    std::vector<ShownMessage> Messages() const;
    // The text of the last box shown, empty when none was.
    std::string LastText() const;
    std::size_t PendingAnswers() const;
    std::size_t UnscriptedCount() const;
    int BeepCount() const;
    // Begins not yet ended; 0 when the cursor is back to normal.
    int WaitCursorDepth() const;
    // Ends with no Begin open (a fault of the code under test).
    int UnbalancedEndCount() const;

private:
    int NextAnswer(int type);

    mutable std::mutex m_mutex;
    std::deque<int> m_answers;
    std::vector<ShownMessage> m_messages;
    std::size_t m_unscripted = 0;
    int m_beeps = 0;
    int m_waitDepth = 0;
    int m_unbalancedEnds = 0;
};

}  // namespace vantra
