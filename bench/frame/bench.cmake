spike_bench(frame LIBS platform_core)
