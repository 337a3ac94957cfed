# The preset and settings images and the shared link state.
irr_add_test(link_images_test LABELS link SOURCES "${CMAKE_CURRENT_LIST_DIR}/images_test.cpp" LIBS irlink)
