# The title's picture compositor on the compositor tests' fixture cartridge
# (built with the tests): whole frames with its snapshot, with the composed
# picture, and with three sub-frames at 180 FPS; and the compositions alone.
if(TARGET compositor_fixture_rom)
  quarle_bench(bench_compositor SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/compositor_bench.cpp
    ${CMAKE_SOURCE_DIR}/tests/common/title_layer_registered.cpp
    LIBS quarle_host_core quarle_title quarle_build_identity)
  target_compile_definitions(bench_compositor PRIVATE
    QUARLE_COMPOSITOR_FIXTURE="${QUARLE_COMPOSITOR_FIXTURE}")
  add_dependencies(bench_compositor compositor_fixture_rom)
endif()
