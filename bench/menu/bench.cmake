spike_bench(menu LIBS game)
