# USB read-out against the simulated unit. The unit's sources are compiled in
# directly: the bench build has no test targets.
add_executable(bench_link_readout
  "${CMAKE_CURRENT_LIST_DIR}/link_readout.cpp"
  "${PROJECT_SOURCE_DIR}/tests/support/SimulatedUnit.cpp")
target_include_directories(bench_link_readout PRIVATE "${PROJECT_SOURCE_DIR}/tests" "${PROJECT_SOURCE_DIR}/src")
target_link_libraries(bench_link_readout PRIVATE irlink benchmark::benchmark)
irr_warnings(bench_link_readout)

# The USB task's pace: edit to frame, a turning knob, wake-ups while idle.
add_executable(bench_link_pace
  "${CMAKE_CURRENT_LIST_DIR}/link_pace.cpp"
  "${PROJECT_SOURCE_DIR}/tests/support/SimulatedUnit.cpp")
target_include_directories(bench_link_pace PRIVATE "${PROJECT_SOURCE_DIR}/tests" "${PROJECT_SOURCE_DIR}/src")
target_link_libraries(bench_link_pace PRIVATE irlink benchmark::benchmark)
irr_warnings(bench_link_pace)
