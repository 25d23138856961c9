spike_bench(economy LIBS game)
