# Delay pages, tempo and tempo sync of the editor view.

irr_add_test(pages_delay_test LABELS pages
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/pages_delay_test.cpp ${_widget_test_main}
  LIBS ireditor)

irr_add_test(pages_tempo_test LABELS pages e2e
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/pages_tempo_test.cpp ${_widget_test_main}
  LIBS ireditor irtestsupport Qt6::Test)
