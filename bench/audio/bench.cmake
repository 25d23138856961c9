spike_bench(audio LIBS platform_audio)
