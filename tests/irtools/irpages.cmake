# IR slot lists and IR memory buttons: widget tests on the offscreen platform.
irr_add_test(ir_memory_tests LABELS irtools
  SOURCES
    ${_widget_test_main}
    ${CMAKE_CURRENT_LIST_DIR}/ir_memory_test.cpp
  LIBS irtools)

irr_add_test(ir_memory_window_tests LABELS irtools
  SOURCES
    ${_widget_test_main}
    ${CMAKE_CURRENT_LIST_DIR}/ir_memory_window_test.cpp
  LIBS irwindowdriver irtools)
