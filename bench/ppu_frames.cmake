# The picture processor alone on the unit tests' fake master clock.
quarle_bench(bench_ppu_frames SOURCES
    ${CMAKE_CURRENT_SOURCE_DIR}/ppu_frames.cpp
    ${CMAKE_SOURCE_DIR}/tests/ppu/fake_machine.cpp
    ${CMAKE_SOURCE_DIR}/console/ppu.cpp
    ${CMAKE_SOURCE_DIR}/console/ppu_bus.cpp
    ${CMAKE_SOURCE_DIR}/console/ppu_sprites.cpp)
