# The firmware page and the preset backup drawer in the window: their dialogs,
# commands and the jobs' screens, then both jobs end to end from the window's
# buttons through the USB task to the simulated unit.
irr_add_test(editor_fwui_screens_tests LABELS pages firmware backup
  SOURCES ${_shell_test_main} ${CMAKE_CURRENT_LIST_DIR}/fwui_screens_test.cpp
  LIBS ireditor Qt6::Test)
irr_add_test(editor_fwui_e2e_tests LABELS pages firmware backup e2e
  SOURCES ${_shell_test_main} ${CMAKE_CURRENT_LIST_DIR}/fwui_e2e_test.cpp
  LIBS irwindowdriver)
