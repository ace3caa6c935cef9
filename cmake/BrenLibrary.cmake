# bren_library(<target> [FLAT_FAMILIES [KEEP_DIRS dir...]] [FLAT_DIRS dir...])
#
# Builds the static library <target> from every .cpp below the current source
# directory except include/.  Public headers live in include/.
#
# Log lines and the last-error record carry __FILE__, which must be the short
# name of the source ("file_get_key_value.cpp", "disk/disk_get_cache_file.cpp"),
# never the build machine's absolute path.  By default __FILE__ is relative to
# the library's root.  FLAT_FAMILIES drops the family folder from every name
# except below the KEEP_DIRS; FLAT_DIRS drops it only for the folders listed.
function(bren_library target)
  cmake_parse_arguments(ARG "FLAT_FAMILIES" "" "KEEP_DIRS;FLAT_DIRS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "^include/")
  if(NOT sources)
    # A library whose families have not landed yet still names its headers.
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${CMAKE_CURRENT_SOURCE_DIR}/include)
    return()
  endif()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include
                                       PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  foreach(src IN LISTS sources)
    get_filename_component(dir ${src} DIRECTORY)
    set(prefix "${CMAKE_CURRENT_SOURCE_DIR}/")
    if(dir IN_LIST ARG_FLAT_DIRS)
      set(prefix "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/")
    elseif(ARG_FLAT_FAMILIES AND dir)
      set(keep FALSE)
      foreach(k IN LISTS ARG_KEEP_DIRS)
        if(dir STREQUAL k OR dir MATCHES "^${k}/")
          set(keep TRUE)
        endif()
      endforeach()
      if(NOT keep)
        set(prefix "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/")
      endif()
    endif()
    set_property(SOURCE ${src} APPEND PROPERTY COMPILE_OPTIONS
                 "-fmacro-prefix-map=${prefix}=")
  endforeach()
endfunction()
