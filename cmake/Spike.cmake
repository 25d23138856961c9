# Shared build rules: warnings, sanitizers, and the one-liners every folder uses.

set(SPIKE_WARNINGS -Wall -Wextra -Wpedantic -Wshadow=local -Wnon-virtual-dtor -Wno-unused-parameter)
if(CMAKE_CXX_COMPILER_ID MATCHES Clang)
  # clang has no -Wshadow=local; its -Wshadow is the nearest (locals, and also fields and globals).
  list(TRANSFORM SPIKE_WARNINGS REPLACE "^-Wshadow=local$" "-Wshadow")
endif()
if(SPIKE_WERROR)
  list(APPEND SPIKE_WARNINGS -Werror)
endif()

# Which C++ library this build uses: libraries Debian builds with g++ (GoogleTest, Google Benchmark)
# only link where it is g++'s.
include(CheckCXXSymbolExists)
check_cxx_symbol_exists(_LIBCPP_VERSION version SPIKE_LIBCXX)

if(SPIKE_SANITIZE)
  add_compile_options(-fsanitize=${SPIKE_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${SPIKE_SANITIZE})
endif()

# The fuzz build instruments every library for libFuzzer's coverage; only the fuzz targets link
# libFuzzer itself (fuzz/CMakeLists.txt).
if(SPIKE_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES Clang OR SPIKE_LIBCXX)
    message(FATAL_ERROR "SPIKE_FUZZ needs clang with g++'s C++ library (Debian's libFuzzer is built against it)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# Where the resource folder lives in the source tree; the build tree and installs find it
# next to the binary or through SPIKE_RALLY_ASSETS.
set(SPIKE_ASSETS_DIR ${CMAKE_SOURCE_DIR}/assets)
# The browser build packs them into its .data file at /assets (app/CMakeLists.txt).
set(SPIKE_ASSETS_RUNTIME_DIR ${SPIKE_ASSETS_DIR})
if(EMSCRIPTEN)
  set(SPIKE_ASSETS_RUNTIME_DIR /assets)
endif()

# Each library's headers are staged in the build tree, one link per header at its path from the
# repository root: build/include/<target>/platform/core/Engine.h. A target's include path is the
# staged roots of what it links and nothing else, so including a header of a library it does not
# link (one further up the layers) does not build. tools/check-includes closes the one way round
# that staging leaves open, a quoted include with "..".
set(SPIKE_STAGE_DIR ${CMAKE_BINARY_DIR}/include)

# spike_stage_headers(<target> <PUBLIC|PRIVATE|INTERFACE> <headers>...)
function(spike_stage_headers target scope)
  set(root ${SPIKE_STAGE_DIR}/${target})
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root})
  foreach(header ${ARGN})
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${header})
    get_filename_component(dir ${root}/${rel} DIRECTORY)
    file(MAKE_DIRECTORY ${dir})
    file(CREATE_LINK ${header} ${root}/${rel} SYMBOLIC)
  endforeach()
  target_include_directories(${target} ${scope} ${root})
endfunction()

# spike_library(<target> [DIR <dir>] [FILES <files>...] [EXCLUDE <files>...] [DEPS <libs>...]
#               [PRIVATE_DEPS <libs>...])
# A static library of every .cpp in DIR (default: the current folder), or of FILES, less EXCLUDE
# (paths relative to the current folder). Its headers are staged (above) and included as
# "platform/core/Time.h" style paths; DEPS are what its headers need, PRIVATE_DEPS what only its
# sources do.
function(spike_library target)
  cmake_parse_arguments(ARG "" "DIR" "FILES;EXCLUDE;DEPS;PRIVATE_DEPS" ${ARGN})
  if(ARG_FILES)
    list(TRANSFORM ARG_FILES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
    set(sources ${ARG_FILES})
    list(FILTER sources INCLUDE REGEX "\\.(cpp|c)$")
    set(headers ${ARG_FILES})
    list(FILTER headers INCLUDE REGEX "\\.h$")
  else()
    if(NOT ARG_DIR)
      set(ARG_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    elseif(NOT IS_ABSOLUTE ${ARG_DIR})
      set(ARG_DIR ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_DIR})
    endif()
    file(GLOB sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp ${ARG_DIR}/*.c)
    file(GLOB headers CONFIGURE_DEPENDS ${ARG_DIR}/*.h)
  endif()
  foreach(excluded ${ARG_EXCLUDE})
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${excluded})
    list(REMOVE_ITEM headers ${CMAKE_CURRENT_SOURCE_DIR}/${excluded})
  endforeach()
  add_library(${target} STATIC ${sources} ${headers})
  spike_stage_headers(${target} PUBLIC ${headers})
  target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:${SPIKE_WARNINGS}>)
  target_link_libraries(${target} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  add_dependencies(${target} check-includes)
endfunction()

# spike_test(<name> LIBS <libs>... [LABELS <labels>...] [GL])
# One GoogleTest executable from every .cpp in the current folder, each test registered with CTest.
# GL marks suites that open real GL contexts: Mesa's driver keeps allocations for the life of the
# process and is unloaded before the leak check, so its leaks cannot be told apart or suppressed;
# sanitizer builds run those suites without the leak check (every other check stays on).
function(spike_test name)
  cmake_parse_arguments(ARG "GL" "" "LIBS;LABELS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  set(target test_${name})
  add_executable(${target} ${sources})
  target_compile_options(${target} PRIVATE ${SPIKE_WARNINGS})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_link_libraries(${target} PRIVATE spike_test_support)
  target_compile_definitions(${target} PRIVATE SPIKE_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
                                               SPIKE_BINARY_DIR="${CMAKE_BINARY_DIR}")
  if(ARG_GL AND SPIKE_SANITIZE)
    target_sources(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/NoLeakCheck.cpp)
  endif()
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST
                       PROPERTIES LABELS "${name};${ARG_LABELS}"
                                  ENVIRONMENT "SPIKE_RALLY_ASSETS=${SPIKE_ASSETS_DIR}")
endfunction()

# Adds every direct subfolder of the current folder that has a CMakeLists.txt.
function(spike_add_subfolders)
  file(GLOB children LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(child ${children})
    if(IS_DIRECTORY ${child} AND EXISTS ${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()
