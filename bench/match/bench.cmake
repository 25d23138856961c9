spike_bench(match LIBS autoplay)
# The process benchmark starts the game itself.
target_compile_definitions(bench_match PRIVATE SPIKE_GAME_EXE="$<TARGET_FILE:spike-rally>")
add_dependencies(bench_match spike-rally)
