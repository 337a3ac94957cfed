# Images, frames, change detection and the HID transport: no Qt event loop, so
# every one of them also runs under ThreadSanitizer.
irr_add_test(link_images_test LABELS link SOURCES "${CMAKE_CURRENT_LIST_DIR}/images_test.cpp" LIBS irlink)
irr_add_test(link_hid_transport_test LABELS link usb SOURCES "${CMAKE_CURRENT_LIST_DIR}/hid_transport_test.cpp" LIBS irlink)
irr_add_test(link_frames_test LABELS link usb SOURCES "${CMAKE_CURRENT_LIST_DIR}/frames_test.cpp" LIBS irlink)
irr_add_test(link_usb_readout_test LABELS link usb SOURCES "${CMAKE_CURRENT_LIST_DIR}/usb_readout_test.cpp" LIBS irlink irtestsupport)
irr_add_test(link_usb_task_test LABELS link usb e2e SOURCES "${CMAKE_CURRENT_LIST_DIR}/usb_task_test.cpp" LIBS irlink irtestsupport)
irr_add_test(link_hid_exchange_test LABELS link usb SOURCES "${CMAKE_CURRENT_LIST_DIR}/hid_exchange_test.cpp" LIBS irlink irtestsupport)
