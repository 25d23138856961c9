# Drawing the render sandboxes offscreen, and the time from process start to the first frame.
spike_bench(render LIBS platform_render platform_window platform_physics)
target_sources(bench_render PRIVATE ${CMAKE_SOURCE_DIR}/tests/sandbox/RenderSandbox.cpp
                                    ${CMAKE_SOURCE_DIR}/tests/sandbox/PhysicsSandbox.cpp
                                    ${CMAKE_SOURCE_DIR}/tests/sandbox/RenderPhysicsSandbox.cpp)
# The game's own window benchmarks start the game itself.
target_compile_definitions(bench_render PRIVATE SPIKE_GAME_EXE="$<TARGET_FILE:spike-rally>")
add_dependencies(bench_render spike-rally)
