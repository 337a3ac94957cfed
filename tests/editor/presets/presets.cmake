# Preset list and operations, global settings, footswitches and MIDI.
set(_editor_src "${PROJECT_SOURCE_DIR}/src/editor")

# The byte logic straight from its sources.
irr_add_test(presets_logic_test LABELS presets
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/presets_logic_test.cpp
          "${_editor_src}/presets/PresetLogic.cpp"
          "${_editor_src}/settings/SettingsLogic.cpp"
  LIBS irlink)

irr_add_test(presets_ui_test LABELS presets
  SOURCES ${_widget_test_main} ${CMAKE_CURRENT_LIST_DIR}/presets_ui_test.cpp
  LIBS ireditor)

irr_add_test(presets_e2e_test LABELS presets e2e
  SOURCES ${_widget_test_main} ${CMAKE_CURRENT_LIST_DIR}/presets_e2e_test.cpp
  LIBS ireditor irtestsupport)

irr_add_test(presets_during_job_test LABELS presets e2e
  SOURCES ${_widget_test_main} ${CMAKE_CURRENT_LIST_DIR}/presets_during_job_test.cpp
  LIBS ireditor irlink irtestsupport)

# The seeded random player: the preset operations, IR jobs, backups, the cable
# and the unit's faults in random order against the USB task.
irr_add_test(presets_random_player_test LABELS presets e2e
  SOURCES ${_widget_test_main} ${CMAKE_CURRENT_LIST_DIR}/presets_random_player_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/RandomPlayer.cpp
  LIBS ireditor irtestsupport)
