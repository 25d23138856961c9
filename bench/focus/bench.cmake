spike_bench(focus LIBS game platform_ui)
