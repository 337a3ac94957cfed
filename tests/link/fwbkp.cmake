# Firmware update and preset backup: the .frm and .bkp rules alone, then the
# jobs end to end through the USB task against the simulated unit.
irr_add_test(link_firmware_test LABELS link usb firmware e2e SOURCES "${CMAKE_CURRENT_LIST_DIR}/firmware_test.cpp" LIBS irlink irtestsupport)
irr_add_test(link_backup_test LABELS link usb backup e2e SOURCES "${CMAKE_CURRENT_LIST_DIR}/backup_test.cpp" LIBS irlink irtestsupport)
