# bren_source_names(<target> [KEEP_DIRS dir...] [FIXED_NAMES path=name...])
#
# Log lines ("name:line text") and the last-error record carry __FILE__,
# which must be the short name the system logs, never the build machine's
# path.  Each C/C++ source of <target> is named:
#   - by default, as the file alone ("file_get_key_value.cpp");
#   - below a folder of KEEP_DIRS, with its path from the target's folder
#     ("disk/disk_get_cache_file.cpp");
#   - below a folder, or as a file, of FIXED_NAMES, with the name given
#     there ("ccc=ccc.cpp": every file of ccc/ logs as "ccc.cpp").  The
#     longest matching entry wins, so a file's own entry beats its folder's.
# Paths are relative to the target's folder.  An entry that names no source
# is an error: a file or folder that moved must take its name along.
function(bren_source_names target)
  cmake_parse_arguments(ARG "" "" "KEEP_DIRS;FIXED_NAMES" ${ARGN})
  get_target_property(root ${target} SOURCE_DIR)
  get_target_property(sources ${target} SOURCES)
  set(used "")
  foreach(src IN LISTS sources)
    if(NOT src MATCHES "\\.(cpp|c)$")
      continue()
    endif()
    cmake_path(ABSOLUTE_PATH src BASE_DIRECTORY ${root} OUTPUT_VARIABLE abs)
    cmake_path(RELATIVE_PATH abs BASE_DIRECTORY ${root} OUTPUT_VARIABLE rel)
    cmake_path(GET rel PARENT_PATH dir)
    if(dir)
      set(map "${root}/${dir}/=")
    else()
      set(map "${root}/=")
    endif()
    foreach(keep IN LISTS ARG_KEEP_DIRS)
      string(FIND "${rel}" "${keep}/" at)
      if(at EQUAL 0)
        set(map "${root}/=")
        list(APPEND used "${keep}")
      endif()
    endforeach()
    set(best 0)
    foreach(entry IN LISTS ARG_FIXED_NAMES)
      if(NOT entry MATCHES "^([^=]+)=([^=]+)$")
        message(FATAL_ERROR "bren_source_names(${target}): '${entry}' is not path=name")
      endif()
      set(path "${CMAKE_MATCH_1}")
      set(name "${CMAKE_MATCH_2}")
      string(FIND "${rel}/" "${path}/" at)
      string(LENGTH "${path}" length)
      if(at EQUAL 0 AND length GREATER best)
        set(map "${abs}=${name}")
        set(best ${length})
        set(winner "${entry}")
      endif()
    endforeach()
    if(best GREATER 0)
      list(APPEND used "${winner}")
    endif()
    set_property(SOURCE ${abs} TARGET_DIRECTORY ${target} APPEND PROPERTY COMPILE_OPTIONS
                 "-fmacro-prefix-map=${map}")
  endforeach()
  foreach(entry IN LISTS ARG_KEEP_DIRS ARG_FIXED_NAMES)
    if(NOT entry IN_LIST used)
      message(FATAL_ERROR "bren_source_names(${target}): '${entry}' names no source of the target")
    endif()
  endforeach()
endfunction()
