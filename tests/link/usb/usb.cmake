# The USB link: the HID exchange, the read-out and the task end to end against
# the simulated unit. No Qt event loop, so they also run under ThreadSanitizer.
irr_add_test(link_usb_readout_test LABELS link usb SOURCES "${CMAKE_CURRENT_LIST_DIR}/usb_readout_test.cpp" LIBS irlink irtestsupport)
irr_add_test(link_usb_task_test LABELS link usb e2e SOURCES "${CMAKE_CURRENT_LIST_DIR}/usb_task_test.cpp" LIBS irlink irtestsupport)
irr_add_test(link_hid_exchange_test LABELS link usb SOURCES "${CMAKE_CURRENT_LIST_DIR}/hid_exchange_test.cpp" LIBS irlink irtestsupport)
