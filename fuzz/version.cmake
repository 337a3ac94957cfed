# Replies of the maker's web host to the version check: body decoding by the
# reply's charset, the version number, and the web host setting.
add_executable(version_reply_fuzz "${CMAKE_CURRENT_LIST_DIR}/version_reply_fuzz.cpp"
  "${PROJECT_SOURCE_DIR}/src/editor/version/VersionCheck.cpp" "${PROJECT_SOURCE_DIR}/src/editor/version/WebHostSetting.cpp")
target_compile_definitions(version_reply_fuzz PRIVATE "IRR_WEB_HOST=\"${IRR_WEB_HOST}\"")
target_compile_options(version_reply_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
target_link_options(version_reply_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
target_link_libraries(version_reply_fuzz PRIVATE Qt6::Core irlink)
irr_warnings(version_reply_fuzz)
