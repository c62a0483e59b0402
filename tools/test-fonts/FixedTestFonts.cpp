// Linked into every test program (cmake/TestFonts.cmake): before anything
// asks fontconfig for a font, the program is given the build's test font
// configuration, which names only the fonts the project installs. Text is
// then measured and drawn alike on every machine, and so are the pictures
// the tests compare, whichever other fonts the machine has. Programs the
// tests start inherit it.
#include <cstdlib>

namespace {

const bool kTestFontsNamed = [] { return setenv("FONTCONFIG_FILE", VANTRA_TEST_FONTCONFIG_FILE, 1) == 0; }();

}  // namespace
