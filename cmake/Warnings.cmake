# Project-wide warning set; applied per target so third-party headers stay quiet.
function(irr_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
    -Wno-sign-conversion -Wnon-virtual-dtor -Woverloaded-virtual -Wimplicit-fallthrough)
  # GCC 12 (Debian 12's compiler) warns at -O2/-O3 that `"text" + std::string`
  # may memcpy overlapping bytes inside libstdc++'s operator+ (GCC bug 105329,
  # a false positive fixed in GCC 13). Only that compiler drops -Wrestrict.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
endfunction()

# A module is every .cpp/.h in its folder (and the extra folders given), built as
# one static library. Folders are globbed so a new file only needs to be added.
function(irr_module name)
  cmake_parse_arguments(M "" "" "DIRS;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  set(_dirs "${CMAKE_CURRENT_SOURCE_DIR}" ${M_DIRS})
  set(_srcs "")
  foreach(d IN LISTS _dirs)
    file(GLOB _found CONFIGURE_DEPENDS "${d}/*.cpp" "${d}/*.h")
    list(APPEND _srcs ${_found})
  endforeach()
  list(FILTER _srcs INCLUDE REGEX "\\.cpp$|\\.h$")
  set(_cpp ${_srcs})
  list(FILTER _cpp INCLUDE REGEX "\\.cpp$")
  if(NOT _cpp)
    # A module that has no code yet still links as a name.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(${name} INTERFACE ${M_PUBLIC_LIBS})
    return()
  endif()
  add_library(${name} STATIC ${_srcs})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
  target_link_libraries(${name} PUBLIC ${M_PUBLIC_LIBS} PRIVATE ${M_PRIVATE_LIBS})
  irr_warnings(${name})
endfunction()
