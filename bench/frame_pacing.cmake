# The frame timer's wake-up and the pacing wait's precision on the real
# clock: how late a wait ends (jitter), with the timer and with a coarse
# sleep and spin.
quarle_bench(bench_frame_pacing SOURCES ${CMAKE_CURRENT_LIST_DIR}/frame_pacing_bench.cpp
  LIBS quarle_host_core)
