# The window as a player drives it: mouse and keys through the scaled view.
set(_window_tests "${CMAKE_CURRENT_LIST_DIR}")
irr_add_test(window_driver_test LABELS pages
  SOURCES ${_shell_test_main} ${_window_tests}/window_driver_test.cpp
  LIBS irwindowdriver)
irr_add_test(window_editing_paths_test LABELS pages
  SOURCES ${_shell_test_main} ${_window_tests}/window_editing_paths_test.cpp
  LIBS irwindowdriver)
irr_add_test(window_dialogs_test LABELS pages irtools
  SOURCES ${_shell_test_main} ${_window_tests}/window_dialogs_test.cpp
  LIBS irwindowdriver)
irr_add_test(window_overlays_test LABELS pages presets
  SOURCES ${_shell_test_main} ${_window_tests}/window_overlays_test.cpp
  LIBS irwindowdriver)
irr_add_test(window_clicks_test LABELS pages
  SOURCES ${_shell_test_main} ${_window_tests}/window_clicks_test.cpp
  LIBS irwindowdriver Qt6::Test)
irr_add_test(window_placement_test LABELS pages
  SOURCES ${_shell_test_main} ${_window_tests}/window_placement_test.cpp
  LIBS irwindowdriver)
irr_add_test(window_lists_test LABELS pages presets
  SOURCES ${_shell_test_main} ${_window_tests}/window_lists_test.cpp
  LIBS irwindowdriver)
irr_add_test(window_effect_pages_test LABELS pages
  SOURCES ${_shell_test_main} ${_window_tests}/ControlRows.cpp ${_window_tests}/window_effect_pages_test.cpp
  LIBS irwindowdriver)
irr_add_test(window_eq_ir_pages_test LABELS pages
  SOURCES ${_shell_test_main} ${_window_tests}/ControlRows.cpp ${_window_tests}/window_eq_ir_pages_test.cpp
  LIBS irwindowdriver)
irr_add_test(window_preset_settings_test LABELS pages presets
  SOURCES ${_shell_test_main} ${_window_tests}/ControlRows.cpp ${_window_tests}/window_preset_settings_test.cpp
  LIBS irwindowdriver)
irr_add_test(window_irtools_test LABELS pages irtools
  SOURCES ${_shell_test_main} ${_window_tests}/ControlRows.cpp ${_window_tests}/window_irtools_test.cpp
    ${PROJECT_SOURCE_DIR}/tests/signal/SignalTestSupport.cpp
  LIBS irwindowdriver PkgConfig::SNDFILE)
irr_add_test(window_typed_numbers_test LABELS pages controls
  SOURCES ${_shell_test_main} ${_window_tests}/window_typed_numbers_test.cpp
  LIBS irwindowdriver)
irr_add_test(window_chart_zoom_test LABELS pages irtools
  SOURCES ${_shell_test_main} ${_window_tests}/window_chart_zoom_test.cpp
  LIBS irwindowdriver)
irr_add_test(window_ble_test LABELS pages ble
  SOURCES ${_shell_test_main} ${_window_tests}/ControlRows.cpp ${_window_tests}/window_ble_test.cpp
  LIBS irwindowdriver)
irr_add_test(window_recovery_test LABELS pages firmware
  SOURCES ${_shell_test_main} ${_window_tests}/ControlRows.cpp ${_window_tests}/window_recovery_test.cpp
  LIBS irwindowdriver)

# The row tables once more on a window of another scale: what lands at 1280 x 720
# must land where the view draws it at 1920 x 1080 too.
foreach(_rows window_effect_pages_test window_eq_ir_pages_test window_preset_settings_test window_irtools_test
        window_lists_test window_clicks_test window_overlays_test)
  gtest_discover_tests(${_rows}
    DISCOVERY_MODE PRE_TEST
    NO_PRETTY_VALUES
    TEST_SUFFIX ".at1920x1080"
    TEST_LIST ${_rows}_SCALED_TESTS)
  set(_labels_script "${CMAKE_CURRENT_BINARY_DIR}/${_rows}_scaled_labels.cmake")
  file(WRITE "${_labels_script}"
    "foreach(t IN LISTS ${_rows}_SCALED_TESTS)\n"
    "  set_tests_properties(\"\${t}\" PROPERTIES LABELS \"pages\"\n"
    "    ENVIRONMENT \"QT_QPA_PLATFORM=offscreen;IRR_WINDOW_SIZE=1920x1080\")\n"
    "endforeach()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${_labels_script}")
endforeach()

# Not a test: renders every page and overlay of the window for docs/screens
# (scripts/render-screens.sh).
add_executable(window_screens ${_window_tests}/window_screens.cpp "${PROJECT_SOURCE_DIR}/tests/signal/SignalTestSupport.cpp")
target_link_libraries(window_screens PRIVATE irwindowdriver PkgConfig::SNDFILE)
irr_warnings(window_screens)
