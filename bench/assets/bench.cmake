find_library(SPIKE_STB_LIBRARY stb REQUIRED)
spike_bench(assets LIBS platform_assets)
