/*
 * Keeps a per-thread pointer to the current context. Scope saves the previous pointer and restores
 * it when destroyed, so scopes nest; outside any scope, Current returns a default-constructed
 * context.
 */
#include "score/archive/ScoreArchiveContext.h"

namespace vantra {

namespace {

thread_local const ScoreArchiveContext* t_current = nullptr;

}  // namespace

const ScoreArchiveContext& ScoreArchiveContext::Current() {
    static const ScoreArchiveContext kPlain;
    return t_current ? *t_current : kPlain;
}

ScoreArchiveContext::Scope::Scope(const ScoreArchiveContext& context) : m_previous(t_current) {
    t_current = &context;
}

ScoreArchiveContext::Scope::~Scope() { t_current = m_previous; }

}  // namespace vantra
