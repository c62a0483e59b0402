# Installs the build into PREFIX and checks that the program, its resources
# and the user guide (pages and pictures) are where the program looks.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
foreach(file share/vantra3/default-settings.cfg share/vantra3/docs/index.md
        share/vantra3/docs/property-sheets.md share/vantra3/docs/screenshots/property-sheets/staff-sheet.png)
  if(NOT EXISTS ${PREFIX}/${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
if(EXISTS ${BUILD}/src/vantra3 AND NOT EXISTS ${PREFIX}/bin/vantra3)
  message(FATAL_ERROR "not installed: bin/vantra3")
endif()
# The network module, where the installed program looks for it.
if(EXISTS ${BUILD}/src/libvantra3-net.so AND NOT EXISTS ${PREFIX}/lib/vantra3/libvantra3-net.so)
  message(FATAL_ERROR "not installed: lib/vantra3/libvantra3-net.so")
endif()
file(REMOVE_RECURSE ${PREFIX})
