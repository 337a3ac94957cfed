# The version page, the online version check and the web links.
set(_editor_src "${PROJECT_SOURCE_DIR}/src/editor")

# The check's reading and comparison carry no widgets: built straight from
# their sources over Qt Core alone.
irr_add_test(version_check_test LABELS pages
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/version_check_test.cpp "${_editor_src}/version/VersionCheck.cpp" "${_editor_src}/version/WebHostSetting.cpp"
  LIBS Qt6::Core irlink)
target_compile_definitions(version_check_test PRIVATE "IRR_WEB_HOST=\"${IRR_WEB_HOST}\"")

# The HTTPS fetcher and the window's version page against a local HTTPS server.
irr_add_test(version_page_tests LABELS pages
  SOURCES ${_shell_test_main} ${CMAKE_CURRENT_LIST_DIR}/version_fetch_test.cpp ${CMAKE_CURRENT_LIST_DIR}/version_page_test.cpp
  LIBS irwindowdriver Qt6::Network)
