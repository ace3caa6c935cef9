# bren_library(<target> [KEEP_DIRS dir...] [FIXED_NAMES path=name...])
#
# Builds the static library <target> from every .cpp below the current source
# directory except include/.  Public headers live in include/.  The options
# say how the sources are named in log lines and last-error records (see
# bren_source_names).
function(bren_library target)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "^include/")
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include
                                       PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  bren_source_names(${target} ${ARGN})
endfunction()
