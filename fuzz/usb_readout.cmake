# Replies of a unit to the USB read-out, and every page's byte logic over the
# images the read-out leaves.
set(_editor_src "${PROJECT_SOURCE_DIR}/src/editor")
add_executable(usb_readout_fuzz "${CMAKE_CURRENT_LIST_DIR}/usb_readout_fuzz.cpp"
  "${_editor_src}/effects/view/EffectChain.cpp"
  "${_editor_src}/effects/general/GeneralGateLogic.cpp"
  "${_editor_src}/effects/irblock/IrBlockLogic.cpp"
  "${_editor_src}/effects/eq/EqLogic.cpp"
  "${_editor_src}/effects/dynamics/DynamicsLogic.cpp"
  "${_editor_src}/effects/modulation/ModulationLogic.cpp"
  "${_editor_src}/effects/delay/DelayLogic.cpp"
  "${_editor_src}/effects/reverb/ReverbLogic.cpp"
  "${_editor_src}/effects/tempo/TempoLogic.cpp"
  "${_editor_src}/presets/PresetLogic.cpp"
  "${_editor_src}/settings/SettingsLogic.cpp"
  "${PROJECT_SOURCE_DIR}/src/controls/PointNumberText.cpp")
target_include_directories(usb_readout_fuzz PRIVATE "${PROJECT_SOURCE_DIR}/src" "${PROJECT_SOURCE_DIR}/tests")
target_compile_options(usb_readout_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
target_link_options(usb_readout_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
target_link_libraries(usb_readout_fuzz PRIVATE irlink)
irr_warnings(usb_readout_fuzz)
