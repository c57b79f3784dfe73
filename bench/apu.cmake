# The sound processor's step per CPU cycle, with and without sound output.
quarle_bench(bench_apu SOURCES
    ${CMAKE_CURRENT_SOURCE_DIR}/apu_bench.cpp
    ${CMAKE_SOURCE_DIR}/tests/apu/fake_machine.cpp
    ${CMAKE_SOURCE_DIR}/console/apu.cpp
    ${CMAKE_SOURCE_DIR}/console/apu_audio.cpp
    ${CMAKE_SOURCE_DIR}/console/controller_ports.cpp
    ${CMAKE_SOURCE_DIR}/console/dma.cpp
    ${CMAKE_SOURCE_DIR}/console/trace.cpp)
target_include_directories(bench_apu PRIVATE ${CMAKE_SOURCE_DIR}/tests/apu)
