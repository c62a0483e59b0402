#pragma once

namespace vantra {

class ClassFactory;

// Registers the archivable classes of the score ("CStaff", "CBar",
// "CNote", schema 0) with a factory, by default the process-wide one. Call
// once at start-up before any score archive is read; calling it again is
// harmless.
void RegisterScoreClasses();
void RegisterScoreClasses(ClassFactory& factory);

}  // namespace vantra
