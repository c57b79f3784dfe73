# The picture processor alone on the unit tests' fake master clock, with the
# host's presentation planes for the layered rows.
quarle_bench(bench_ppu_frames SOURCES
    ${CMAKE_CURRENT_SOURCE_DIR}/ppu_frames.cpp
    ${CMAKE_SOURCE_DIR}/tests/ppu/fake_machine.cpp
    ${CMAKE_SOURCE_DIR}/console/ppu.cpp
    ${CMAKE_SOURCE_DIR}/console/ppu_bus.cpp
    ${CMAKE_SOURCE_DIR}/console/ppu_sprites.cpp
    ${CMAKE_SOURCE_DIR}/console/palette.cpp
    ${CMAKE_SOURCE_DIR}/host/presentation_planes.cpp
    ${CMAKE_SOURCE_DIR}/host/state_sections.cpp)
