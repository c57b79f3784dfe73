# The romtest program alone: the runner of the ROM tests, and of the profile
# training's own cartridge in the instrumented build (which has no tests).
add_executable(romtest ${CMAKE_CURRENT_LIST_DIR}/romtest.cpp
               ${CMAKE_CURRENT_LIST_DIR}/romtest_acccoin.cpp)
target_link_libraries(romtest PRIVATE quarle_host_core)
