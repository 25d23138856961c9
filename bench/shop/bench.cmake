spike_bench(shop LIBS game platform_render)
