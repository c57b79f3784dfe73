# Whole interpreter frames: the real CPU, bus, master clock, board and sound
# processor, with the picture processor stood in for by one that only counts
# dots (it lives with the bus tests).
if(TARGET quarle_bus_real_chips)
  quarle_bench(bench_frames SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/frames_bench.cpp
               LIBS quarle_bus_real_chips)
endif()
