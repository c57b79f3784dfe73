# Whole-console frames with the sound output on, on boards whose chips work
# every cycle: MMC5 (its fetch detector and sound) and VRC6 (its sound).
quarle_bench(bench_board_frames SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/board_frames.cpp
             LIBS quarle_console)
