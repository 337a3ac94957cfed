# The window shell: start-up, close, screens, screenshot.
irr_add_test(editor_shell_tests LABELS pages
  SOURCES ${_shell_test_main} ${CMAKE_CURRENT_LIST_DIR}/shell_startup_test.cpp ${CMAKE_CURRENT_LIST_DIR}/shell_close_test.cpp ${CMAKE_CURRENT_LIST_DIR}/shell_screens_test.cpp ${CMAKE_CURRENT_LIST_DIR}/shell_screenshot_test.cpp ${CMAKE_CURRENT_LIST_DIR}/shell_required_controls_test.cpp
  LIBS ireditor Qt6::Test)
