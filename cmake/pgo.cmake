# Profile-guided optimisation of the console and the host: optimised g++
# builds first build an instrumented copy of the host program and of romtest
# in build/pgo/build, run the host over the demo cartridge with a scripted
# pad (with and without sound output) and romtest over the training's own
# cartridge (cmake/pgo_training_rom.s: the CPU busy with the picture mostly
# off), and compile the console, host and platform libraries with the
# profile those runs left. The training uses only what the project builds
# itself, never the shared test ROMs. QUARLE_PGO=OFF turns it
# off; the instrumented build sets QUARLE_PGO_GENERATE to its profile folder.
option(QUARLE_PGO "Profile-guided optimisation of the console and host in optimised g++ builds" ON)
set(QUARLE_PGO_GENERATE "" CACHE PATH "Internal: the profile folder of the instrumented build")
cmake_host_system_information(RESULT quarle_cores QUERY NUMBER_OF_LOGICAL_CORES)
set(QUARLE_PGO_JOBS ${quarle_cores} CACHE STRING "Parallel jobs of the instrumented build")
set(QUARLE_PGO_TARGETS quarle_console quarle_host_core quarle_platform)

# Each build strips its own binary folder from the object paths that name
# the profile files, so the two builds' objects meet in one profile folder.
function(quarle_pgo_instrument profile_dir)
  foreach(target ${QUARLE_PGO_TARGETS})
    target_compile_options(${target} PRIVATE -fprofile-generate=${profile_dir}
                           -fprofile-prefix-path=${CMAKE_BINARY_DIR} -fprofile-update=single)
    target_link_options(${target} INTERFACE -fprofile-generate)
  endforeach()
endfunction()

function(quarle_pgo_setup)
  if(QUARLE_PGO_GENERATE)
    quarle_pgo_instrument(${QUARLE_PGO_GENERATE})
    return()
  endif()
  if(NOT QUARLE_PGO OR SANITIZE OR CMAKE_BUILD_TYPE STREQUAL "Debug" OR
     NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    return()
  endif()
  set(input ${CMAKE_SOURCE_DIR}/cmake/pgo_training_input.txt)
  set(rom_source ${CMAKE_SOURCE_DIR}/cmake/pgo_training_rom.s)
  set(rom_config ${CMAKE_SOURCE_DIR}/cmake/pgo_training_rom.cfg)
  if(NOT EXISTS ${input} OR NOT EXISTS ${rom_source} OR NOT EXISTS ${rom_config} OR
     NOT QUARLE_DEMO_ROM)
    message(STATUS "Profile-guided optimisation: no training inputs (the demo cartridge, "
                   "cmake/pgo_training_input.txt and cmake/pgo_training_rom.s); a plain "
                   "optimised build")
    return()
  endif()

  set(pgo ${CMAKE_BINARY_DIR}/pgo)
  set(stamp ${pgo}/profile.stamp)
  set(training_rom ${pgo}/training_rom.nes)
  add_custom_command(OUTPUT ${training_rom}
    COMMAND ${QUARLE_CA65} --cpu 6502 -o ${pgo}/training_rom.o ${rom_source}
    COMMAND ${QUARLE_LD65} -C ${rom_config} -o ${training_rom} ${pgo}/training_rom.o
    DEPENDS ${rom_source} ${rom_config}
    COMMENT "Assembling the profile training's cartridge"
    VERBATIM)
  set(sources)
  foreach(target ${QUARLE_PGO_TARGETS})
    get_target_property(target_sources ${target} SOURCES)
    get_target_property(target_dir ${target} SOURCE_DIR)
    foreach(source ${target_sources})
      if(NOT IS_ABSOLUTE ${source})
        set(source ${target_dir}/${source})
      endif()
      # Generated sources come from the build's own steps.
      string(FIND ${source} ${CMAKE_BINARY_DIR}/ generated)
      if(NOT generated EQUAL 0)
        list(APPEND sources ${source})
      endif()
    endforeach()
  endforeach()
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/console/*.h
       ${CMAKE_SOURCE_DIR}/host/*.h ${CMAKE_SOURCE_DIR}/platform/*.h)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${pgo}/profile
    COMMAND ${CMAKE_COMMAND} -S ${CMAKE_SOURCE_DIR} -B ${pgo}/build -G ${CMAKE_GENERATOR}
            -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE} -DCMAKE_CXX_COMPILER=${CMAKE_CXX_COMPILER}
            -DCMAKE_C_COMPILER=${CMAKE_C_COMPILER} -DQUARLE_PGO=OFF
            -DQUARLE_PGO_GENERATE=${pgo}/profile -DQUARLE_IPO=OFF -DQUARLE_BUILD_TESTS=OFF
            -DQUARLE_BUILD_BENCH=OFF --log-level=ERROR
    COMMAND ${CMAKE_COMMAND} --build ${pgo}/build --parallel ${QUARLE_PGO_JOBS}
            --target QuarleNativeHost QuarleInterpModule demo_rom romtest
    COMMAND ${CMAKE_COMMAND} -DBUILD=${pgo}/build -DINPUT=${input} -DWORK=${pgo}
            -DTRAINING_ROM=${training_rom} -P ${CMAKE_SOURCE_DIR}/cmake/pgo_train.cmake
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${sources} ${headers} ${input} ${training_rom} ${CMAKE_SOURCE_DIR}/cmake/pgo_train.cmake
            ${CMAKE_SOURCE_DIR}/demo/game.s ${CMAKE_SOURCE_DIR}/demo/fixed.s
            ${CMAKE_SOURCE_DIR}/tests/romtest/romtest.cpp
    COMMENT "Profile-guided optimisation: training the console and host on the demo and training cartridges"
    VERBATIM)
  add_custom_target(quarle_pgo_profile DEPENDS ${stamp})
  foreach(target ${QUARLE_PGO_TARGETS})
    add_dependencies(${target} quarle_pgo_profile)
    # Code the training did not reach keeps its plain optimisation; a
    # function changed since the profile was taken is compiled without it.
    target_compile_options(${target} PRIVATE -fprofile-use=${pgo}/profile
                           -fprofile-prefix-path=${CMAKE_BINARY_DIR} -fprofile-partial-training
                           -Wno-missing-profile -Wno-coverage-mismatch)
    get_target_property(target_sources ${target} SOURCES)
    set_source_files_properties(${target_sources} TARGET_DIRECTORY ${target}
                                PROPERTIES OBJECT_DEPENDS ${stamp})
  endforeach()
endfunction()
