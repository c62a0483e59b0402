#include "score/model/ScoreEnvironment.h"

namespace vantra {

namespace {

const DefaultScoreEnvironment kBuiltInEnvironment;
const ScoreEnvironment* g_current = &kBuiltInEnvironment;

}  // namespace

const ScoreEnvironment& ScoreEnvironment::Current() { return *g_current; }

void ScoreEnvironment::SetCurrent(const ScoreEnvironment* environment) {
    g_current = environment ? environment : &kBuiltInEnvironment;
}

}  // namespace vantra
