# Editor view, effect chain, general and gate pages.
set(_editor_src "${PROJECT_SOURCE_DIR}/src/editor")

# The byte logic is built straight from its sources, so it is tested even while
# other parts of the editor library are in flux.
irr_add_test(pages_logic_test LABELS pages
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/pages_logic_test.cpp
          "${_editor_src}/effects/general/GeneralGateLogic.cpp"
          "${_editor_src}/effects/view/EffectChain.cpp"
  LIBS irlink)

irr_add_test(pages_view_test LABELS pages
  SOURCES ${_widget_test_main} ${CMAKE_CURRENT_LIST_DIR}/pages_view_test.cpp
  LIBS ireditor)


irr_add_test(pages_e2e_test LABELS pages e2e
  SOURCES ${_widget_test_main} ${CMAKE_CURRENT_LIST_DIR}/pages_e2e_test.cpp
  LIBS ireditor irtestsupport)
