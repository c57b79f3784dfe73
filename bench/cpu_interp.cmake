# The interpreter alone over a flat 64 KB bus: instructions per second.
quarle_bench(bench_cpu_interp SOURCES
  ${CMAKE_SOURCE_DIR}/bench/cpu_interp_bench.cpp
  ${CMAKE_SOURCE_DIR}/console/cpu_state.cpp
  ${CMAKE_SOURCE_DIR}/console/cpu_interp.cpp
  ${CMAKE_SOURCE_DIR}/console/trace.cpp)
