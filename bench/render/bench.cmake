# Drawing the render sandbox offscreen, and the time from process start to the first frame.
if(TARGET platform_render AND TARGET platform_window)
  spike_bench(render LIBS platform_render platform_window)
  target_sources(bench_render PRIVATE ${CMAKE_SOURCE_DIR}/tests/sandbox/RenderSandbox.cpp)
  target_include_directories(bench_render PRIVATE ${CMAKE_SOURCE_DIR})
endif()
