# IR slot lists and IR memory buttons: widget tests on the offscreen platform.
irr_add_test(ir_memory_tests LABELS irtools
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/irtools_test_main.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ir_memory_test.cpp
  LIBS irtools)

irr_add_test(ir_memory_window_tests LABELS irtools
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/irtools_test_main.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ir_memory_window_test.cpp
  LIBS irwindowdriver irtools)
