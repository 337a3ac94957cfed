# Delay pages, tempo and tempo sync of the editor view.

irr_add_test(pages_delay_test LABELS pages
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/pages_delay_test.cpp ${CMAKE_CURRENT_LIST_DIR}/effect_pages_main.cpp
  LIBS ireditor)

irr_add_test(pages_tempo_test LABELS pages e2e
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/pages_tempo_test.cpp ${CMAKE_CURRENT_LIST_DIR}/effect_pages_main.cpp
  LIBS ireditor irtestsupport Qt6::Test)
