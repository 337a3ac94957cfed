# IR block pages of the editor view, alone and against the simulated unit.
irr_add_test(pages_irblock_test LABELS pages
  SOURCES pages_irblock_test.cpp effect_pages_main.cpp
  LIBS ireditor)

irr_add_test(pages_irblock_e2e_test LABELS pages e2e
  SOURCES pages_irblock_e2e_test.cpp
  LIBS ireditor irtestsupport)

# Not a test: renders the four IR block pages for docs/screens.
add_executable(irblock_screens irblock_screens.cpp)
target_link_libraries(irblock_screens PRIVATE ireditor)
target_include_directories(irblock_screens PRIVATE "${PROJECT_SOURCE_DIR}/src")
