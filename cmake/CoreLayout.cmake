# The layout of core/: one library per folder, and a folder's sources include headers only of
# their own folder and of the folders it declares, always naming the folder:
#   zelt_core_library(<folder> [DEPENDS <folder>...] [LINK <library>...])
# A folder may depend only on folders declared before it, so the folders stand in layers and no
# circle between them can form. Dependencies count only when declared directly: a folder that
# includes a header of another names that folder in its DEPENDS, even when a folder it depends on
# brings it along, and it declares nothing it does not include.
#
# At configure time the call defines the library zelt_<folder> (its sources: the folder's .cpp
# files; it links its DEPENDS and LINK publicly) and checks the folder; a fault stops the
# configuration. Run as a script (cmake -P cmake/CheckCoreLayout.cmake) it only checks, for the
# build's own look and for the test.

set(ZELT_CORE_LAYOUT_DIR ${CMAKE_CURRENT_LIST_DIR}/../core)
get_filename_component(ZELT_CORE_LAYOUT_DIR ${ZELT_CORE_LAYOUT_DIR} ABSOLUTE)

# Every folder of core/, declared or not: an include of one is an include of a core unit.
function(_zelt_core_folders out)
  file(GLOB entries RELATIVE ${ZELT_CORE_LAYOUT_DIR} ${ZELT_CORE_LAYOUT_DIR}/*)
  set(folders)
  foreach(entry ${entries})
    if(IS_DIRECTORY ${ZELT_CORE_LAYOUT_DIR}/${entry})
      list(APPEND folders ${entry})
    endif()
  endforeach()
  set(${out} ${folders} PARENT_SCOPE)
endfunction()

# The names of the headers in core's folders: a bare include of one of them misses its folder.
function(_zelt_core_header_names out)
  file(GLOB_RECURSE headers RELATIVE ${ZELT_CORE_LAYOUT_DIR} ${ZELT_CORE_LAYOUT_DIR}/*/*.h)
  set(names)
  foreach(header ${headers})
    get_filename_component(name ${header} NAME)
    list(APPEND names ${name})
  endforeach()
  set(${out} ${names} PARENT_SCOPE)
endfunction()

# Checks one folder against its declared dependencies; `faults` receives one line per fault.
function(_zelt_core_check_folder folder depends faults)
  _zelt_core_folders(folders)
  _zelt_core_header_names(headerNames)
  get_property(declared GLOBAL PROPERTY ZELT_CORE_DECLARED)
  set(found)
  if(NOT IS_DIRECTORY ${ZELT_CORE_LAYOUT_DIR}/${folder})
    list(APPEND found "core/${folder} is declared but is no folder of core/")
  endif()
  foreach(dependency ${depends})
    if(NOT dependency IN_LIST declared)
      list(APPEND found "core/${folder} depends on ${dependency}, which is not declared before it")
    endif()
  endforeach()

  set(used)
  file(GLOB_RECURSE sources RELATIVE ${ZELT_CORE_LAYOUT_DIR}
       ${ZELT_CORE_LAYOUT_DIR}/${folder}/*.h ${ZELT_CORE_LAYOUT_DIR}/${folder}/*.cpp)
  foreach(source ${sources})
    file(STRINGS ${ZELT_CORE_LAYOUT_DIR}/${source} includes
         REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")
    foreach(line ${includes})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" included "${line}")
      if(included MATCHES "^([^/]+)/")
        set(target ${CMAKE_MATCH_1})
        if(target IN_LIST folders AND NOT target STREQUAL folder)
          if(target IN_LIST depends)
            list(APPEND used ${target})
          else()
            list(APPEND found
                 "core/${source} includes \"${included}\", but core/${folder} does not depend on ${target}")
          endif()
        endif()
      elseif(included IN_LIST headerNames)
        list(APPEND found "core/${source} includes \"${included}\" without naming its folder")
      endif()
    endforeach()
  endforeach()

  foreach(dependency ${depends})
    if(NOT dependency IN_LIST used)
      list(APPEND found "core/${folder} depends on ${dependency} but includes nothing of it")
    endif()
  endforeach()
  set(${faults} ${found} PARENT_SCOPE)
endfunction()

# Reports the faults and goes on, so that one look names them all; the configuration (or the
# script) fails at its end.
function(_zelt_core_fail faults)
  set_property(GLOBAL PROPERTY ZELT_CORE_LAYOUT_BROKEN TRUE)
  list(JOIN faults "\n  " text)
  message(SEND_ERROR "The layout of core/ is broken (see cmake/CoreLayout.cmake):\n  ${text}")
endfunction()

function(zelt_core_library folder)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "DEPENDS;LINK")
  _zelt_core_check_folder(${folder} "${arg_DEPENDS}" faults)
  if(faults)
    _zelt_core_fail("${faults}")
  endif()
  set_property(GLOBAL APPEND PROPERTY ZELT_CORE_DECLARED ${folder})

  if(NOT CMAKE_SCRIPT_MODE_FILE)
    file(GLOB sources CONFIGURE_DEPENDS ${ZELT_CORE_LAYOUT_DIR}/${folder}/*.cpp)
    set(library zelt_${folder})
    add_library(${library} STATIC ${sources})
    target_include_directories(${library} PUBLIC ${ZELT_CORE_LAYOUT_DIR}
                               ${PROJECT_BINARY_DIR}/generated)
    list(TRANSFORM arg_DEPENDS PREPEND zelt_ OUTPUT_VARIABLE dependencyLibraries)
    target_link_libraries(${library} PUBLIC ${dependencyLibraries} ${arg_LINK}
                          PRIVATE zelt_options)
  endif()
endfunction()

# After the last declaration: every folder of core/ has its library.
function(zelt_core_layout_complete)
  _zelt_core_folders(folders)
  get_property(declared GLOBAL PROPERTY ZELT_CORE_DECLARED)
  set(faults)
  foreach(folder ${folders})
    if(NOT folder IN_LIST declared)
      list(APPEND faults "core/${folder} has no zelt_core_library in core/Layout.cmake")
    endif()
  endforeach()
  if(faults)
    _zelt_core_fail("${faults}")
  endif()
endfunction()
