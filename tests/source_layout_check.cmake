# Checks the shape of the source tree that the build alone does not enforce:
# every folder stays small enough to scan, includes point one way only (the
# pages never reach into the window, the painted controls and the IR tools
# never into the editor), and no folder reaches itself again through the
# folders it includes, so each can be read knowing only what lies below it.
# Run as: cmake -DSRC=<src folder> -P source_layout_check.cmake
cmake_minimum_required(VERSION 3.25)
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
  "signal|link/,editor/,irtools/,controls/,threads/"
  "signal/dsp|signal/wav/,signal/ir/,signal/spectra/"
  "signal/wav|signal/ir/,signal/spectra/"
  "signal/ir|signal/spectra/"
  "threads|signal/,link/,editor/,irtools/,controls/"
  "link|editor/,irtools/,controls/,threads/"
  "controls|editor/,irtools/,link/"
  "irtools|editor/"
  "editor/effects|editor/shell/,editor/connection/,editor/version/,editor/wiring/,editor/presets/,editor/settings/,editor/widgets/,editor/tasks/"
  "editor/presets|editor/shell/,editor/connection/,editor/version/,editor/wiring/,editor/widgets/,editor/tasks/"
  "editor/settings|editor/shell/,editor/connection/,editor/version/,editor/wiring/,editor/effects/,editor/presets/,editor/widgets/,editor/tasks/"
  "editor/widgets|editor/shell/,editor/connection/,editor/version/,editor/wiring/,editor/tasks/"
  "editor/tasks|editor/shell/,editor/connection/,editor/version/,editor/wiring/,editor/widgets/"
  "editor/connection|editor/shell/,editor/version/,editor/wiring/"
  "editor/version|editor/shell/,editor/wiring/"
  "editor/shell|editor/wiring/")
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

# Folder circles: an edge runs from a file's folder to the folder of each
# project header it includes; a folder that reaches itself again is a fault,
# named with the circle's folders.
file(GLOB_RECURSE _every_source RELATIVE "${SRC}" "${SRC}/*.cpp" "${SRC}/*.h")
set(_folders "")
foreach(_source IN LISTS _every_source)
  get_filename_component(_from "${_source}" DIRECTORY)
  string(MAKE_C_IDENTIFIER "${_from}" _from_id)
  list(APPEND _folders "${_from}")
  file(STRINGS "${SRC}/${_source}" _includes REGEX "^#include \"[^\"]+\"")
  foreach(_line IN LISTS _includes)
    string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" _header "${_line}")
    if(EXISTS "${SRC}/${_header}")
      get_filename_component(_to "${_header}" DIRECTORY)
      if(NOT _to STREQUAL _from)
        list(APPEND _edges_${_from_id} "${_to}")
      endif()
    endif()
  endforeach()
endforeach()
list(REMOVE_DUPLICATES _folders)
list(SORT _folders)
foreach(_start IN LISTS _folders)
  # Breadth-first from the start's own edges, keeping the way to each folder
  # so that a circle can be named.
  string(MAKE_C_IDENTIFIER "${_start}" _start_id)
  set(_seen "")
  set(_queue ${_edges_${_start_id}})
  list(REMOVE_DUPLICATES _queue)
  foreach(_next IN LISTS _queue)
    string(MAKE_C_IDENTIFIER "${_next}" _next_id)
    set(_path_${_next_id} "${_start} -> ${_next}")
  endforeach()
  while(_queue)
    list(POP_FRONT _queue _at)
    if(_at IN_LIST _seen)
      continue()
    endif()
    list(APPEND _seen "${_at}")
    string(MAKE_C_IDENTIFIER "${_at}" _at_id)
    if(_at STREQUAL _start)
      list(APPEND _faults "folder circle: ${_path_${_at_id}}")
      break()
    endif()
    foreach(_next IN LISTS _edges_${_at_id})
      if(NOT _next IN_LIST _seen)
        string(MAKE_C_IDENTIFIER "${_next}" _next_id)
        if(NOT DEFINED _path_${_next_id})
          set(_path_${_next_id} "${_path_${_at_id}} -> ${_next}")
        endif()
        list(APPEND _queue "${_next}")
      endif()
    endforeach()
  endwhile()
  foreach(_folder IN LISTS _folders)
    string(MAKE_C_IDENTIFIER "${_folder}" _folder_id)
    unset(_path_${_folder_id})
  endforeach()
endforeach()

if(_faults)
  list(JOIN _faults "\n" _text)
  message(FATAL_ERROR "Source layout:\n${_text}")
endif()
message(STATUS "Source layout: folders small, includes one way, no folder circles")
