# The window shell: start-up, close, screens, screenshot, and the LinkUi that
# carries the link tasks' calls onto the main thread.
irr_add_test(editor_shell_tests LABELS pages
  SOURCES shell_test_main.cpp shell_startup_test.cpp shell_close_test.cpp shell_screens_test.cpp shell_screenshot_test.cpp
  LIBS ireditor Qt6::Test)
irr_add_test(editor_window_linkui_tests LABELS link
  SOURCES shell_test_main.cpp window_linkui_test.cpp
  LIBS ireditor Qt6::Test)
