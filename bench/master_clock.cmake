# The bus and master clock alone, around chips that do nothing: what one CPU
# cycle costs the machine before any chip does its work.
if(TARGET quarle_bus_under_test)
  quarle_bench(bench_master_clock SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/master_clock_bench.cpp
               LIBS quarle_bus_under_test)
endif()
