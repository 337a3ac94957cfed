# What the program's wiring adds to the link jobs: the check of an imported
# preset record against what the pages and the rename box can write.
irr_add_test(editor_imported_record_tests LABELS backup
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/imported_record_test.cpp
  LIBS ireditor)
