# The editor window: a knob move's repaint through the scaled view.
if(IRR_BUILD_GUI)
  add_executable(bench_editor_knob_paint "${CMAKE_CURRENT_LIST_DIR}/editor_knob_paint.cpp")
  target_link_libraries(bench_editor_knob_paint PRIVATE ireditor benchmark::benchmark)
  irr_warnings(bench_editor_knob_paint)
endif()
