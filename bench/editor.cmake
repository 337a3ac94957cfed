# The editor window: a knob move's repaint through the scaled view.
if(IRR_BUILD_GUI)
  add_executable(bench_editor_knob_paint "${CMAKE_CURRENT_LIST_DIR}/editor_knob_paint.cpp")
  target_link_libraries(bench_editor_knob_paint PRIVATE ireditor benchmark::benchmark Qt6::Test)
  irr_warnings(bench_editor_knob_paint)
endif()

# The whole program's wake-ups while a unit is plugged in and nothing is edited.
# The simulated unit's sources are compiled in: the bench build has no test targets.
if(IRR_BUILD_GUI)
  add_executable(bench_editor_idle_wakeups
    "${CMAKE_CURRENT_LIST_DIR}/editor_idle_wakeups.cpp"
    "${PROJECT_SOURCE_DIR}/tests/support/SimulatedUnit.cpp")
  target_include_directories(bench_editor_idle_wakeups PRIVATE "${PROJECT_SOURCE_DIR}/tests" "${PROJECT_SOURCE_DIR}/src")
  target_link_libraries(bench_editor_idle_wakeups PRIVATE ireditor benchmark::benchmark)
  irr_warnings(bench_editor_idle_wakeups)
endif()
