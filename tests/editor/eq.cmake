# The EQ page and its band editor.
irr_add_test(pages_eq_test LABELS pages
  SOURCES pages_eq_test.cpp effect_pages_main.cpp
  LIBS ireditor Qt6::Test)
irr_add_test(pages_eq_window_test LABELS pages
  SOURCES pages_eq_window_test.cpp shell_test_main.cpp
  LIBS ireditor Qt6::Test)
irr_add_test(pages_eq_e2e_test LABELS pages e2e
  SOURCES pages_eq_e2e_test.cpp effect_pages_main.cpp
  LIBS ireditor irtestsupport)
