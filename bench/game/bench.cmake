spike_bench(game LIBS game)
