# Whole-console frames with the boards' sound chips playing, audio on.
quarle_bench(bench_expansion_audio SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/expansion_audio_bench.cpp
             LIBS quarle_console)
