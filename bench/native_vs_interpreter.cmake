# The demo cartridge's frames per second, compiled module against the
# interpreter, in one run (the module is built at start-up like the tests'
# modules, so the support library of the recompiler's ROM tests is reused).
if(TARGET recompiler_rom_support)
  quarle_bench(bench_native_vs_interpreter
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/native_vs_interpreter_bench.cpp
    LIBS recompiler_rom_support)
  quarle_host_program(bench_native_vs_interpreter)
  target_compile_definitions(bench_native_vs_interpreter PRIVATE
    QUARLE_KIT_DIR="${QUARLE_KIT_DIR}" QUARLE_DEMO_ROM="${QUARLE_DEMO_ROM}")
  add_dependencies(bench_native_vs_interpreter quarle_kit_files quarle_kit_compiler quarle_host_stub demo_rom)
endif()
