# The toolkit hands the C library the user's locale when a program starts.
# Under a locale with a decimal comma, strtod reads "85.143" as 85 and printf
# writes "1,5"; the programs put the number format back to the C locale's
# (platform/qt/NumericLocale.h). These tests run again as on such a machine:
# fields that step and show numbers, files read and written with numbers in
# them (MusicXML through the renderer, the printed collection's HTML).
function(vantra_comma_locale_test target filter)
  if(TARGET ${target})
    add_test(NAME CommaLocale.${target}
      COMMAND bash ${PROJECT_SOURCE_DIR}/tools/tests/with-comma-locale.sh
              $<TARGET_FILE:${target}> --gtest_filter=${filter}
      WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
    set_tests_properties(CommaLocale.${target} PROPERTIES
      SKIP_RETURN_CODE 77 ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  endif()
endfunction()

function(vantra_comma_locale_tests)
  vantra_comma_locale_test(vantra_controls_tests "EditControlsTest.*")
  vantra_comma_locale_test(vantra_prefs_tests "PreferencesSpinTest.*")
  vantra_comma_locale_test(vantra_app_ui_tests "CollectionWindowTest.APrintedList*:RendererMusicXmlRoundTrip.*:RendererConversion.EveryCorpusTuneConvertedToMusicXmlIsTheFileTheProgramSaves")
  vantra_comma_locale_test(vantra_render_draw_tests "RenderCommand.ABandScoreThroughMusicXml*:RenderCommand.CorpusMusicXmlExports*")
endfunction()
