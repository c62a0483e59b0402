#include "app/ui/AppScoreEnvironment.h"

#include <QGuiApplication>

#include "settings/AppFields.h"

namespace vantra {

AppScoreEnvironment::AppScoreEnvironment(const AppFields& fields) : m_fields(fields) {
    ScoreEnvironment::SetCurrent(this);
}

AppScoreEnvironment::~AppScoreEnvironment() {
    if (&ScoreEnvironment::Current() == this) ScoreEnvironment::SetCurrent(nullptr);
}

int AppScoreEnvironment::AutoAdvanceValue() const { return m_fields.m_bAutoAdvance; }

bool AppScoreEnvironment::TreatEmbellishmentsAsGroup() const { return m_fields.m_bEmbellishmentGroup != 0; }

bool AppScoreEnvironment::IsAltKeyDown() const {
    return (QGuiApplication::keyboardModifiers() & Qt::AltModifier) != 0;
}

bool AppScoreEnvironment::IsCtrlKeyDown() const {
    return (QGuiApplication::keyboardModifiers() & Qt::ControlModifier) != 0;
}

}  // namespace vantra
