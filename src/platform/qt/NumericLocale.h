#pragma once

namespace vantra {

// Puts the C library's number format back to the C locale's (a decimal
// point, no thousands grouping) after the toolkit's application object has
// taken the user's locale for every category. The files this program reads
// and writes (MusicXML, layouts, settings, the printed collection's HTML)
// and the numbers its fields show are written with a decimal point; under a
// locale with a decimal comma, strtod and printf would read "85.143" as 85
// and write "1,5". Dates, character classes and messages keep the user's
// locale.
//
// Call right after the QCoreApplication, QGuiApplication or QApplication is
// made, in every program that makes one.
void KeepCNumbers();

}  // namespace vantra
