# Advancing many running tweens and sequences by one frame.
spike_bench(tween LIBS platform_tween)
