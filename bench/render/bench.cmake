# Drawing the render sandboxes offscreen, and the time from process start to the first frame.
if(TARGET platform_render AND TARGET platform_window)
  spike_bench(render LIBS platform_render platform_window)
  target_sources(bench_render PRIVATE ${CMAKE_SOURCE_DIR}/tests/sandbox/RenderSandbox.cpp)
  if(TARGET platform_physics)
    target_sources(bench_render PRIVATE ${CMAKE_SOURCE_DIR}/tests/sandbox/PhysicsSandbox.cpp
                                        ${CMAKE_SOURCE_DIR}/tests/sandbox/RenderPhysicsSandbox.cpp)
    target_link_libraries(bench_render PRIVATE platform_physics)
    target_compile_definitions(bench_render PRIVATE SPIKE_HAS_PHYSICS)
  endif()
endif()
