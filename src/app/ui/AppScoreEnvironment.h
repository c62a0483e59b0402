#pragma once

#include "score/model/ScoreEnvironment.h"

namespace vantra {

struct AppFields;

// What the score model reads from the running program: the auto-advance and
// embellishment-group settings as they stand now (a change in Preferences
// applies to the next bar made) and the modifier keys the user is holding.
// Installed as the model's environment while the application object lives.
class AppScoreEnvironment : public ScoreEnvironment {
public:
    explicit AppScoreEnvironment(const AppFields& fields);
    ~AppScoreEnvironment() override;
    AppScoreEnvironment(const AppScoreEnvironment&) = delete;
    AppScoreEnvironment& operator=(const AppScoreEnvironment&) = delete;

    int AutoAdvanceValue() const override;
    bool TreatEmbellishmentsAsGroup() const override;
    bool IsAltKeyDown() const override;
    bool IsCtrlKeyDown() const override;

private:
    const AppFields& m_fields;
};

}  // namespace vantra
