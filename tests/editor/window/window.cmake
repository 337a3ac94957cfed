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

# Not a test: renders every page and overlay of the window for docs/screens
# (scripts/render-screens.sh).
add_executable(window_screens ${_window_tests}/window_screens.cpp "${PROJECT_SOURCE_DIR}/tests/signal/SignalTestSupport.cpp")
target_link_libraries(window_screens PRIVATE irwindowdriver PkgConfig::SNDFILE)
irr_warnings(window_screens)
