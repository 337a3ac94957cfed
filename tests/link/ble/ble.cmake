# The Bluetooth LE link: its messages and read-out steps alone, then the task
# end to end against the simulated unit in range. No Qt event loop, so both
# also run under ThreadSanitizer.
irr_add_test(link_ble_readout_test LABELS link ble SOURCES "${CMAKE_CURRENT_LIST_DIR}/ble_readout_test.cpp" LIBS irlink irtestsupport)
irr_add_test(link_ble_task_test LABELS link ble e2e SOURCES "${CMAKE_CURRENT_LIST_DIR}/ble_task_test.cpp" LIBS irlink irtestsupport)
