# Compressor, modulation and reverb pages of the editor view.

irr_add_test(pages_dynamics_test LABELS pages
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/pages_dynamics_test.cpp ${_widget_test_main}
  LIBS ireditor)

irr_add_test(pages_modulation_test LABELS pages
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/pages_modulation_test.cpp ${_widget_test_main}
  LIBS ireditor)

irr_add_test(pages_reverb_test LABELS pages
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/pages_reverb_test.cpp ${_widget_test_main}
  LIBS ireditor)

irr_add_test(pages_effects_e2e_test LABELS pages e2e
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/pages_effects_e2e_test.cpp ${_widget_test_main}
  LIBS ireditor irtestsupport)
