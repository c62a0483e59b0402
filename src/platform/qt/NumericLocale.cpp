/*
 * Resets only LC_NUMERIC to the C locale, leaving every other category as it was.
 */
#include "platform/qt/NumericLocale.h"

#include <clocale>

namespace vantra {

void KeepCNumbers() { std::setlocale(LC_NUMERIC, "C"); }

}  // namespace vantra
