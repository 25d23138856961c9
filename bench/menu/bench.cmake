spike_bench(menu LIBS game platform_render autoplay)
