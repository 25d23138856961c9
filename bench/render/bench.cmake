# Drawing the render sandboxes offscreen, and the time from process start to the first frame.
spike_bench(render LIBS platform_render platform_window platform_physics)
target_sources(bench_render PRIVATE ${CMAKE_SOURCE_DIR}/tests/sandbox/RenderSandbox.cpp
                                    ${CMAKE_SOURCE_DIR}/tests/sandbox/PhysicsSandbox.cpp
                                    ${CMAKE_SOURCE_DIR}/tests/sandbox/RenderPhysicsSandbox.cpp)
