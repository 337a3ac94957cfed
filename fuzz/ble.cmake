# Bluetooth LE messages from the unit: the parser and the read-out steps on
# the images, fed a chain of messages cut from the input.
add_executable(ble_message_fuzz "${CMAKE_CURRENT_LIST_DIR}/ble_message_fuzz.cpp"
  "${PROJECT_SOURCE_DIR}/src/link/ble/BleReadout.cpp")
target_compile_options(ble_message_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
target_link_options(ble_message_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
target_link_libraries(ble_message_fuzz PRIVATE irlink)
irr_warnings(ble_message_fuzz)
