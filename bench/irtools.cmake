# Tone matcher chart: what one refresh costs on the main thread for spectra of
# the block sizes the player can pick, thinned for drawing above 8,192 points.
if(IRR_BUILD_GUI)
  add_executable(bench_irtools_chart "${CMAKE_CURRENT_LIST_DIR}/irtools_chart.cpp")
  target_link_libraries(bench_irtools_chart PRIVATE irtools benchmark::benchmark)
  irr_warnings(bench_irtools_chart)
endif()
