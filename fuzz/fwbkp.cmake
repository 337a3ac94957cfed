# Firmware images and preset backup files from the player's disk: the .frm size
# rules with the chunks cut from an image, and the .bkp parser with its writer.
foreach(_target frm_image_fuzz bkp_file_fuzz)
  add_executable(${_target} "${CMAKE_CURRENT_LIST_DIR}/${_target}.cpp")
  target_compile_options(${_target} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(${_target} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(${_target} PRIVATE irlink)
  irr_warnings(${_target})
endforeach()
