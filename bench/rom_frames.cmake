# Whole-console interpreter frames on a test ROM that draws its screen.
quarle_bench(bench_rom_frames SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/rom_frames.cpp LIBS quarle_console)
