# The interpreter alone over a flat 64 KB bus: instructions per second.
quarle_bench(bench_cpu_interp SOURCES
  ${CMAKE_SOURCE_DIR}/bench/cpu_interp_bench.cpp
  ${QUARLE_CPU_SOURCES})
