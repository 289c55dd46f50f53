# Every target links zelt_options: warnings, and the chosen sanitizer.
add_library(zelt_options INTERFACE)
target_compile_options(zelt_options INTERFACE -Wall -Wextra -Wpedantic)
# No program carries the path it was built from (__FILE__ in assertion macros, debug info), so
# builds are the same wherever the tree lies.
target_compile_options(zelt_options INTERFACE
  -ffile-prefix-map=${CMAKE_SOURCE_DIR}/=
  -ffile-prefix-map=${CMAKE_BINARY_DIR}/=)

set(ZELT_SANITIZER "" CACHE STRING "Sanitizer build: empty, 'address' (address+undefined) or 'thread'")
set_property(CACHE ZELT_SANITIZER PROPERTY STRINGS "" address thread)
if(ZELT_SANITIZER STREQUAL "address")
  target_compile_options(zelt_options INTERFACE -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(zelt_options INTERFACE -fsanitize=address,undefined)
elseif(ZELT_SANITIZER STREQUAL "thread")
  target_compile_options(zelt_options INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(zelt_options INTERFACE -fsanitize=thread)
elseif(NOT ZELT_SANITIZER STREQUAL "")
  message(FATAL_ERROR "ZELT_SANITIZER must be empty, 'address' or 'thread' (thread and address do not mix)")
endif()

# Fuzzing builds every library with coverage for libFuzzer and the address and undefined-behaviour
# checks; only the fuzz targets link libFuzzer's main. clang only.
option(ZELT_FUZZ "Build the libFuzzer targets in tests/fuzz (clang)" OFF)
if(ZELT_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "ZELT_FUZZ needs clang++ (CMAKE_CXX_COMPILER=clang++)")
  endif()
  if(NOT ZELT_SANITIZER STREQUAL "")
    message(FATAL_ERROR "ZELT_FUZZ brings its own sanitizers; leave ZELT_SANITIZER empty")
  endif()
  target_compile_options(zelt_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined
                         -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(zelt_options INTERFACE -fsanitize=address,undefined)
endif()
