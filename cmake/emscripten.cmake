# The browser build's toolchain (make web-smoke): Debian's emscripten, finding libraries only among
# those tools/web-deps builds from Debian's sources (.cache/web-deps/prefix): never the machine's
# own /usr, and never emscripten's download ports, which need the internet.
execute_process(COMMAND em-config EMSCRIPTEN_ROOT OUTPUT_VARIABLE SPIKE_EMSCRIPTEN_ROOT
                OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE em_config_failed)
if(em_config_failed OR NOT EXISTS "${SPIKE_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake")
  message(FATAL_ERROR "emscripten is missing: run tools/install-deps web")
endif()
include("${SPIKE_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake")

get_filename_component(SPIKE_WEB_PREFIX "${CMAKE_CURRENT_LIST_DIR}/../.cache/web-deps/prefix" ABSOLUTE)
if(NOT EXISTS "${SPIKE_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "the browser build's libraries are not built yet: run tools/web-deps")
endif()
# Ours first: emscripten's own root has an SDL2 package file that turns on its download port.
list(PREPEND CMAKE_FIND_ROOT_PATH "${SPIKE_WEB_PREFIX}")
# The prefix stands where /usr/include does for the desktop build: header-only libraries
# (nlohmann-json, stb) are found without each library naming them.
set(CMAKE_C_STANDARD_INCLUDE_DIRECTORIES "${SPIKE_WEB_PREFIX}/include")
set(CMAKE_CXX_STANDARD_INCLUDE_DIRECTORIES "${SPIKE_WEB_PREFIX}/include")
# Find modules of our own where CMake's expect more than the browser build has (cmake/web/).
list(PREPEND CMAKE_MODULE_PATH "${CMAKE_CURRENT_LIST_DIR}/web")

# The game catches exceptions (bad JSON, unknown console methods); emscripten's default build
# aborts on the first throw instead.
set(CMAKE_CXX_FLAGS_INIT "-fexceptions")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fexceptions")
# A release link optimises the whole wasm and minifies the JS around it.
set(CMAKE_EXE_LINKER_FLAGS_RELEASE_INIT "-O2")

# Linking optimised output runs emscripten's JS optimizer under node, which loads acorn from
# Debian's node modules; a node that is not Debian's own does not look there.
set(CMAKE_C_LINKER_LAUNCHER "${CMAKE_COMMAND};-E;env;NODE_PATH=/usr/share/nodejs")
set(CMAKE_CXX_LINKER_LAUNCHER "${CMAKE_COMMAND};-E;env;NODE_PATH=/usr/share/nodejs")
