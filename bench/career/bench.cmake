spike_bench(career LIBS game)
