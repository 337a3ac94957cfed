# The window's LinkUi that carries the link tasks' calls onto the main thread.
irr_add_test(editor_window_linkui_tests LABELS link
  SOURCES ${_shell_test_main} ${CMAKE_CURRENT_LIST_DIR}/window_linkui_test.cpp
  LIBS ireditor irtestsupport Qt6::Test)
