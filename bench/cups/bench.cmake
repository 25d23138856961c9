spike_bench(cups LIBS game platform_render)
