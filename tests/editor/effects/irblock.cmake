# IR block pages of the editor view, alone and against the simulated unit.
irr_add_test(pages_irblock_test LABELS pages
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/pages_irblock_test.cpp ${_widget_test_main}
  LIBS ireditor)

irr_add_test(pages_irblock_e2e_test LABELS pages e2e
  SOURCES ${_widget_test_main} ${CMAKE_CURRENT_LIST_DIR}/pages_irblock_e2e_test.cpp
  LIBS ireditor irtestsupport)

