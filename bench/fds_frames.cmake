# Whole-console frames of a disk program: fdsirqtests on the test BIOS.
if(QUARLE_FDS_TEST_BIOS)
  quarle_bench(bench_fds_frames SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/fds_frames.cpp LIBS quarle_console)
  target_compile_definitions(bench_fds_frames PRIVATE QUARLE_FDS_TEST_BIOS="${QUARLE_FDS_TEST_BIOS}")
  add_dependencies(bench_fds_frames fds_test_fixtures)
endif()
