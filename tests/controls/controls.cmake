# Knob maths without widgets, and the knob widgets driven on the offscreen platform.
irr_add_test(controls_knob_core_tests
  LABELS controls
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/KnobRoundingTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RotaryKnobCoreTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PanKnobCoreTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/KnobGridRoundTripTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TableInterpolationTest.cpp
  LIBS ircontrols)

irr_add_test(controls_knob_widget_tests
  LABELS controls
  SOURCES ${_widget_test_main} ${CMAKE_CURRENT_LIST_DIR}/KnobWidgetTest.cpp
  LIBS ircontrols Qt6::Test)

irr_add_test(controls_required_child_tests
  LABELS controls
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/RequiredChildTest.cpp
  LIBS ircontrols)
