# The fonts every test program measures and draws text with: a fontconfig
# configuration of the build (test-fonts/fonts.conf) that names only the
# fonts the project installs (tools/install-deps.sh: fonts-liberation2 and
# fonts-dejavu-core), not the fonts a machine happens to have, so that a
# sheet comes out the same size, to the pixel, on every machine. The test
# programs name it to fontconfig before anything else runs
# (tools/test-fonts/FixedTestFonts.cpp); the program itself keeps the
# desktop's configuration.

set(VANTRA_TEST_FONTS_DIR ${CMAKE_BINARY_DIR}/test-fonts)
set(VANTRA_TEST_FONTCONFIG_FILE ${VANTRA_TEST_FONTS_DIR}/fonts.conf)

# Every face of the two packages, by file: fonts-dejavu-extra puts more
# faces into the same folder as fonts-dejavu-core, so a folder would not do.
set(vantra_test_font_files "")
foreach(family Sans Serif Mono)
  foreach(face Regular Bold Italic BoldItalic)
    list(APPEND vantra_test_font_files /usr/share/fonts/truetype/liberation2/Liberation${family}-${face}.ttf)
  endforeach()
endforeach()
foreach(face DejaVuSans DejaVuSans-Bold DejaVuSerif DejaVuSerif-Bold DejaVuSansMono DejaVuSansMono-Bold)
  list(APPEND vantra_test_font_files /usr/share/fonts/truetype/dejavu/${face}.ttf)
endforeach()

# The folder holds links to those files and nothing else.
file(REMOVE_RECURSE ${VANTRA_TEST_FONTS_DIR}/fonts)
file(MAKE_DIRECTORY ${VANTRA_TEST_FONTS_DIR}/fonts)
set(vantra_missing_test_fonts "")
foreach(font ${vantra_test_font_files})
  if(EXISTS ${font})
    get_filename_component(name ${font} NAME)
    file(CREATE_LINK ${font} ${VANTRA_TEST_FONTS_DIR}/fonts/${name} SYMBOLIC)
  else()
    list(APPEND vantra_missing_test_fonts ${font})
  endif()
endforeach()
if(vantra_missing_test_fonts)
  message(WARNING "The tests' fonts are missing (run tools/install-deps.sh): ${vantra_missing_test_fonts}")
endif()
configure_file(${CMAKE_SOURCE_DIR}/tools/test-fonts/fonts.conf.in ${VANTRA_TEST_FONTCONFIG_FILE} @ONLY)

# Every test program below the project (an executable linking GoogleTest)
# names the configuration to fontconfig at its start.
function(vantra_fixed_test_fonts)
  add_library(vantra_fixed_test_fonts OBJECT ${PROJECT_SOURCE_DIR}/tools/test-fonts/FixedTestFonts.cpp)
  target_compile_definitions(vantra_fixed_test_fonts PRIVATE
    VANTRA_TEST_FONTCONFIG_FILE="${VANTRA_TEST_FONTCONFIG_FILE}")
  _vantra_targets_below(${PROJECT_SOURCE_DIR} targets)
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    if(type STREQUAL "EXECUTABLE")
      get_target_property(links ${t} LINK_LIBRARIES)
      if(links MATCHES "GTest::")
        target_link_libraries(${t} PRIVATE vantra_fixed_test_fonts)
      endif()
    endif()
  endforeach()
endfunction()
