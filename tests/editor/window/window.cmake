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
