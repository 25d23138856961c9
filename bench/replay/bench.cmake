spike_bench(replay LIBS autoplay)
