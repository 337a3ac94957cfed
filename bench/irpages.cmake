# IR slot lists: one refresh of the ten lists (2,000 items) on the main thread,
# which every store, delete, erase and name read runs while the link task waits.
if(IRR_BUILD_GUI)
  add_executable(bench_irtools_slot_lists "${CMAKE_CURRENT_LIST_DIR}/irtools_slot_lists.cpp")
  target_link_libraries(bench_irtools_slot_lists PRIVATE irtools benchmark::benchmark)
  irr_warnings(bench_irtools_slot_lists)
endif()
