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

# Where the resource folder lives in the source tree; the build tree and installs find it
# next to the binary or through SPIKE_RALLY_ASSETS.
set(SPIKE_ASSETS_DIR ${CMAKE_SOURCE_DIR}/assets)

# spike_library(<target> [DIR <dir>] [DEPS <libs>...] [PRIVATE_DEPS <libs>...])
# A static library of every .cpp in DIR (default: the current folder), headers included as
# "platform/core/Time.h" style paths from the repository root.
function(spike_library target)
  cmake_parse_arguments(ARG "" "DIR" "DEPS;PRIVATE_DEPS" ${ARGN})
  if(NOT ARG_DIR)
    set(ARG_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp ${ARG_DIR}/*.c)
  file(GLOB headers CONFIGURE_DEPENDS ${ARG_DIR}/*.h)
  add_library(${target} STATIC ${sources} ${headers})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
  target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:${SPIKE_WARNINGS}>)
  target_link_libraries(${target} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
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
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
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
