#pragma once

namespace vantra {

// Loads the desktop's font configuration (fonts.conf and what it includes,
// as FONTCONFIG_FILE and FONTCONFIG_PATH name them) and its fonts, and
// makes it the configuration the toolkit's fonts come from. It is the
// configuration fontconfig loads on its first use, without the sample
// files (conf.avail) that fontconfig also reads on that path for their
// descriptions alone, which no font matching uses and which cost more than
// the configuration itself.
//
// Call before anything asks for a font (before the QGuiApplication is
// made). Returns false, leaving fontconfig to load its configuration its
// own way on first use, when the configuration cannot be read or names no
// folder for its caches.
bool LoadFontConfiguration();

}  // namespace vantra
