# Frame layouts, builders and the change detector: no Qt event loop, so they
# also run under ThreadSanitizer.
irr_add_test(link_frames_test LABELS link usb SOURCES "${CMAKE_CURRENT_LIST_DIR}/frames_test.cpp" LIBS irlink)
