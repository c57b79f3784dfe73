# The sound processor's step per CPU cycle, with and without sound output.
quarle_bench(bench_apu SOURCES
    ${CMAKE_CURRENT_SOURCE_DIR}/apu_bench.cpp
    ${CMAKE_SOURCE_DIR}/tests/apu/fake_machine.cpp
    ${QUARLE_SOUND_SOURCES}
    ${CMAKE_SOURCE_DIR}/console/trace.cpp)
target_include_directories(bench_apu PRIVATE ${CMAKE_SOURCE_DIR}/tests/apu)
