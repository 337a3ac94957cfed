# The HID transport over hidapi.
irr_add_test(link_hid_transport_test LABELS link usb SOURCES "${CMAKE_CURRENT_LIST_DIR}/hid_transport_test.cpp" LIBS irlink)
# The Qt Bluetooth central itself: bounded calls with no adapter to talk to.
# It hands work between threads through Qt's event queue, whose locks the
# system's Qt build hides from ThreadSanitizer, so it runs only in the other builds.
if(NOT "thread" IN_LIST IRR_SANITIZE)
  irr_add_test(link_ble_qt_central_test LABELS link ble SOURCES "${CMAKE_CURRENT_LIST_DIR}/ble_qt_central_test.cpp" LIBS irlink)
endif()
