# Whole-console interpreter frames on a test ROM that draws its screen and
# on one that runs with the picture mostly off.
quarle_bench(bench_rom_frames SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/rom_frames.cpp LIBS quarle_console)
