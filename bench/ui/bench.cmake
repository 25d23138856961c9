spike_bench(ui LIBS platform_ui)
