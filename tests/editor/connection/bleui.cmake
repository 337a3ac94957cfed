# The Bluetooth LE read-out's screens and password overlay, and the link
# tasks' newer calls through the window: carried onto the main thread, the IR
# export's dialog and job failures with the USB task, and a Bluetooth LE link
# with a password end to end with the Bluetooth LE task.
irr_add_test(editor_ble_screens_tests LABELS pages ble
  SOURCES ${_shell_test_main} ${CMAKE_CURRENT_LIST_DIR}/ble_screens_test.cpp
  LIBS ireditor Qt6::Test)
irr_add_test(editor_ble_window_tests LABELS pages ble e2e
  SOURCES ${_shell_test_main} ${CMAKE_CURRENT_LIST_DIR}/ble_window_test.cpp
  LIBS irwindowdriver)
