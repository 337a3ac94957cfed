# Checks the shape of the source tree that the build alone does not enforce:
# every folder stays small enough to scan, and includes point one way only
# (the pages never reach into the window, the painted controls and the IR tools
# never into the editor). Run as: cmake -DSRC=<src folder> -P source_layout_check.cmake
set(_max_files_per_folder 30)
set(_faults "")

file(GLOB_RECURSE _all LIST_DIRECTORIES true "${SRC}/*")
foreach(_dir IN LISTS _all)
  if(IS_DIRECTORY "${_dir}")
    file(GLOB _files "${_dir}/*.cpp" "${_dir}/*.h")
    list(LENGTH _files _count)
    if(_count GREATER _max_files_per_folder)
      list(APPEND _faults "${_dir} holds ${_count} source files (at most ${_max_files_per_folder})")
    endif()
  endif()
endforeach()

# folder (under src) | include prefixes its files must not use, comma-separated
set(_rules
  "signal|link/,editor/,irtools/,controls/"
  "link|editor/,irtools/,controls/"
  "controls|editor/,irtools/,link/"
  "threads|editor/,irtools/,controls/,link/,signal/"
  "irtools|editor/"
  "editor/effects|editor/shell/,editor/connection/,editor/version/,editor/wiring/,editor/presets/,editor/settings/"
  "editor/presets|editor/shell/,editor/connection/,editor/version/,editor/wiring/"
  "editor/settings|editor/shell/,editor/connection/,editor/version/,editor/wiring/,editor/effects/,editor/presets/")
foreach(_rule IN LISTS _rules)
  string(REPLACE "|" ";" _parts "${_rule}")
  list(GET _parts 0 _folder)
  list(GET _parts 1 _forbidden)
  string(REPLACE "," ";" _forbidden "${_forbidden}")
  file(GLOB_RECURSE _sources "${SRC}/${_folder}/*.cpp" "${SRC}/${_folder}/*.h")
  foreach(_source IN LISTS _sources)
    file(STRINGS "${_source}" _includes REGEX "^#include \"")
    foreach(_line IN LISTS _includes)
      foreach(_prefix IN LISTS _forbidden)
        string(FIND "${_line}" "#include \"${_prefix}" _at)
        if(_at EQUAL 0)
          list(APPEND _faults "${_source}: ${_line} (src/${_folder} must not include ${_prefix})")
        endif()
      endforeach()
    endforeach()
  endforeach()
endforeach()

if(_faults)
  list(JOIN _faults "\n" _text)
  message(FATAL_ERROR "Source layout:\n${_text}")
endif()
message(STATUS "Source layout: folders small, includes one way")
