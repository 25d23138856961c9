spike_bench(store LIBS platform_store)
