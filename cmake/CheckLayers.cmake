# Checks that the folders of the tree include each other in one direction only.
#
#   cmake -DROOT=<tree> [-DSTAMP=<file>] -P CheckLayers.cmake
#
# LAYERS lists the folders from the bottom up; a source file may include headers of its
# own folder and of the folders below it, never of one above. Every offending include
# is printed as "file:line: <folder> may not include <folder>/..." and the check fails.
# The tools on top (app, tests, bench) may include every layer.

set(LAYERS engine sdk services base board shooter progression screens scenes)

if(NOT ROOT)
  message(FATAL_ERROR "CheckLayers: ROOT is not set")
endif()
get_filename_component(ROOT "${ROOT}" ABSOLUTE)

set(_violations "")
list(LENGTH LAYERS _count)
math(EXPR _last "${_count} - 1")
foreach(_rank RANGE ${_last})
  list(GET LAYERS ${_rank} _layer)
  if(NOT IS_DIRECTORY "${ROOT}/${_layer}")
    continue()
  endif()
  # The folders this layer must not reach.
  set(_above "")
  if(_rank LESS _last)
    math(EXPR _next "${_rank} + 1")
    foreach(_higher RANGE ${_next} ${_last})
      list(GET LAYERS ${_higher} _name)
      list(APPEND _above ${_name})
    endforeach()
  endif()
  if(NOT _above)
    continue()
  endif()
  list(JOIN _above "|" _above_re)
  file(GLOB_RECURSE _files RELATIVE "${ROOT}" "${ROOT}/${_layer}/*.h" "${ROOT}/${_layer}/*.cpp")
  foreach(_file ${_files})
    file(STRINGS "${ROOT}/${_file}" _lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    if(NOT _lines)
      continue()
    endif()
    # Line numbers for the message: read the whole file once only when needed.
    set(_all "")
    foreach(_line ${_lines})
      if(_line MATCHES "#[ \t]*include[ \t]*\"((${_above_re})/[^\"]*)\"")
        set(_target "${CMAKE_MATCH_1}")
        set(_target_layer "${CMAKE_MATCH_2}")
        if(NOT _all)
          file(STRINGS "${ROOT}/${_file}" _all)
        endif()
        set(_number 0)
        foreach(_text IN LISTS _all)
          math(EXPR _number "${_number} + 1")
          if(_text STREQUAL _line)
            break()
          endif()
        endforeach()
        # Indented, so that the message is not wrapped.
        string(APPEND _violations
               "  ${_file}:${_number}: ${_layer} may not include ${_target} "
               "(${_target_layer} is above ${_layer})\n")
      endif()
    endforeach()
  endforeach()
endforeach()

if(_violations)
  list(JOIN LAYERS " <- " _order)
  message(FATAL_ERROR "Includes against the direction of the layers (see the README):\n"
                      "  ${_order}\n${_violations}")
endif()
if(STAMP)
  file(TOUCH "${STAMP}")
endif()
