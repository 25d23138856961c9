# Physics steps of a match-sized scene: 3 moving bodies, 12 static ones and 4 triggers.
spike_bench(physics LIBS platform_physics)
target_sources(bench_physics PRIVATE ${CMAKE_SOURCE_DIR}/tests/sandbox/PhysicsSandbox.cpp)
target_include_directories(bench_physics PRIVATE ${CMAKE_SOURCE_DIR})
