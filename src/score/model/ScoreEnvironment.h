#pragma once

namespace vantra {

// What the score model reads from outside itself: two numbered settings and
// the state of the modifier keys. The application installs its own
// implementation; without one the model sees DefaultScoreEnvironment.
class ScoreEnvironment {
public:
    virtual ~ScoreEnvironment() = default;

    // Numbered setting 11, " Auto-advance to next bar when composing": the
    // value a bar's auto-advance word takes when the bar is not full.
    virtual int AutoAdvanceValue() const = 0;
    // Numbered setting 12, " Treat embellishments as a group".
    virtual bool TreatEmbellishmentsAsGroup() const = 0;
    virtual bool IsAltKeyDown() const = 0;
    virtual bool IsCtrlKeyDown() const = 0;

    // The environment in force. SetCurrent(nullptr) puts the built-in
    // default back; the caller keeps ownership of what it installs.
    static const ScoreEnvironment& Current();
    static void SetCurrent(const ScoreEnvironment* environment);
};

// Plain values, all off by default; tests set the members they need.
class DefaultScoreEnvironment : public ScoreEnvironment {
public:
    int AutoAdvanceValue() const override { return m_autoAdvance; }
    bool TreatEmbellishmentsAsGroup() const override { return m_groupEmbellishments; }
    bool IsAltKeyDown() const override { return m_altDown; }
    bool IsCtrlKeyDown() const override { return m_ctrlDown; }

    int m_autoAdvance = 0;
    bool m_groupEmbellishments = false;
    bool m_altDown = false;
    bool m_ctrlDown = false;
};

}  // namespace vantra
