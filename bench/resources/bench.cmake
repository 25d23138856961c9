spike_bench(resources LIBS game)
