# The IR library: its frames and exchanges alone, then the jobs end to end
# through the USB task against the simulated unit.
irr_add_test(link_ir_frames_test LABELS link usb SOURCES "${CMAKE_CURRENT_LIST_DIR}/ir_frames_test.cpp" LIBS irlink)
irr_add_test(link_ir_transfers_test LABELS link usb SOURCES "${CMAKE_CURRENT_LIST_DIR}/ir_transfers_test.cpp" LIBS irlink irtestsupport)
irr_add_test(link_ir_jobs_test LABELS link usb e2e SOURCES "${CMAKE_CURRENT_LIST_DIR}/ir_jobs_test.cpp" LIBS irlink irtestsupport PkgConfig::SNDFILE)

# Firmware update and preset backup: the .frm and .bkp rules alone, then the
# jobs end to end through the USB task against the simulated unit.
irr_add_test(link_firmware_test LABELS link usb firmware e2e SOURCES "${CMAKE_CURRENT_LIST_DIR}/firmware_test.cpp" LIBS irlink irtestsupport)
irr_add_test(link_backup_test LABELS link usb backup e2e SOURCES "${CMAKE_CURRENT_LIST_DIR}/backup_test.cpp" LIBS irlink irtestsupport)
