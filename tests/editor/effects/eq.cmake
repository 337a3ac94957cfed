# The EQ page and its band editor.
irr_add_test(pages_eq_test LABELS pages
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/pages_eq_test.cpp ${_widget_test_main}
  LIBS ireditor Qt6::Test)
irr_add_test(pages_eq_window_test LABELS pages
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/pages_eq_window_test.cpp ${_shell_test_main}
  LIBS irwindowdriver)
irr_add_test(pages_eq_e2e_test LABELS pages e2e
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/pages_eq_e2e_test.cpp ${_widget_test_main}
  LIBS ireditor irtestsupport)
