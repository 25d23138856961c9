spike_bench(screens LIBS game)
