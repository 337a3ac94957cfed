# Signal library: spectra of long recordings (with the FFTs alone beside them),
# the IR upload chain (and the first upload after start against later ones),
# and matching with its exports. The recordings are
# generated at start; bench/reference/welch_reference.py runs the spectrum
# program and times scipy on the same files.
add_library(bench_signal_support STATIC "${CMAKE_CURRENT_LIST_DIR}/signal_support.cpp")
target_include_directories(bench_signal_support PUBLIC "${CMAKE_CURRENT_LIST_DIR}" "${PROJECT_SOURCE_DIR}/src")
target_link_libraries(bench_signal_support PUBLIC irsignal PRIVATE PkgConfig::SNDFILE)
irr_warnings(bench_signal_support)

foreach(_part IN ITEMS spectrum upload first_upload matching)
  add_executable(bench_signal_${_part} "${CMAKE_CURRENT_LIST_DIR}/signal_${_part}.cpp")
  target_link_libraries(bench_signal_${_part} PRIVATE bench_signal_support irsignal benchmark::benchmark)
  irr_warnings(bench_signal_${_part})
endforeach()
