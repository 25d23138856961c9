spike_bench(net LIBS platform_net)
target_sources(bench_net PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/RawHttpServer.cpp
                                 ${CMAKE_SOURCE_DIR}/tests/support/ServerProcess.cpp
                                 ${CMAKE_SOURCE_DIR}/tests/support/BlockingHttp.cpp)
target_include_directories(bench_net PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
find_package(CURL REQUIRED)
find_package(SQLite3 REQUIRED)
target_link_libraries(bench_net PRIVATE CURL::libcurl SQLite::SQLite3)
add_dependencies(bench_net spike-rally-server)
target_compile_definitions(bench_net PRIVATE SPIKE_SERVER_EXE="$<TARGET_FILE:spike-rally-server>")
