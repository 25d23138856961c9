spike_bench(match LIBS autoplay)
