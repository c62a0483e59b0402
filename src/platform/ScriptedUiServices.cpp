/*
 * Test double for UiServices: message boxes take their answers from a queue and each box, beep and
 * wait-cursor call is recorded for later checks. Every public method takes m_mutex, and NextAnswer
 * relies on its caller holding it.
 */
#include "platform/ScriptedUiServices.h"

#include <stdexcept>

namespace vantra {

void ScriptedUiServices::QueueAnswer(int answer) {
    std::lock_guard guard(m_mutex);
    m_answers.push_back(answer);
}

void ScriptedUiServices::QueueAnswers(std::initializer_list<int> answers) {
    std::lock_guard guard(m_mutex);
    m_answers.insert(m_answers.end(), answers.begin(), answers.end());
}

int ScriptedUiServices::MessageBox(std::string_view text, int type) {
    std::lock_guard guard(m_mutex);
    // The box is recorded before its answer is taken, so it shows in Messages even when NextAnswer
    // throws.
    m_messages.push_back({std::string(text), type});
    return NextAnswer(type);
}

// Called with m_mutex held.
int ScriptedUiServices::NextAnswer(int type) {
    // An empty queue is not an error: the box gets DefaultAnswer(type) and is counted, so a test
    // can require UnscriptedCount to be 0.
    if (m_answers.empty()) {
        ++m_unscripted;
        return DefaultAnswer(type);
    }
    const int answer = m_answers.front();
    // The answer is popped before it is checked, so a mismatching answer is used up even though it
    // throws.
    m_answers.pop_front();
    if (!IsAnswerOf(type, answer)) {
        throw std::logic_error("scripted answer " + std::to_string(answer) +
                               " is not a button of a message box of type " + std::to_string(type));
    }
    return answer;
}

void ScriptedUiServices::Beep() {
    std::lock_guard guard(m_mutex);
    ++m_beeps;
}

void ScriptedUiServices::BeginWaitCursor() {
    std::lock_guard guard(m_mutex);
    ++m_waitDepth;
}

void ScriptedUiServices::EndWaitCursor() {
    std::lock_guard guard(m_mutex);
    // An End with no Begin open leaves the depth at 0 and is counted instead, so the depth never
    // goes negative.
    if (m_waitDepth > 0) {
        --m_waitDepth;
    } else {
        ++m_unbalancedEnds;
    }
}

std::vector<ScriptedUiServices::ShownMessage> ScriptedUiServices::Messages() const {
    std::lock_guard guard(m_mutex);
    return m_messages;
}

std::string ScriptedUiServices::LastText() const {
    std::lock_guard guard(m_mutex);
    return m_messages.empty() ? std::string() : m_messages.back().text;
}

std::size_t ScriptedUiServices::PendingAnswers() const {
    std::lock_guard guard(m_mutex);
    return m_answers.size();
}

std::size_t ScriptedUiServices::UnscriptedCount() const {
    std::lock_guard guard(m_mutex);
    return m_unscripted;
}

int ScriptedUiServices::BeepCount() const {
    std::lock_guard guard(m_mutex);
    return m_beeps;
}

int ScriptedUiServices::WaitCursorDepth() const {
    std::lock_guard guard(m_mutex);
    return m_waitDepth;
}

int ScriptedUiServices::UnbalancedEndCount() const {
    std::lock_guard guard(m_mutex);
    return m_unbalancedEnds;
}

}  // namespace vantra
