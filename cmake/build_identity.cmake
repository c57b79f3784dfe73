# The build's identity record (console/build_identity.h): the supported
# ROM's SHA-256, PRG identity, metadata hash, game name and product title,
# computed from the ROM file at build time by the console's own cartridge
# code. The default ROM is the demo cartridge the build assembles, so a fresh
# clone works end to end; build for the original cartridge with
# -DQUARLE_SUPPORTED_ROM=path/to/game.nes.
set(QUARLE_SUPPORTED_ROM "${CMAKE_BINARY_DIR}/demo/demo.nes" CACHE FILEPATH
    "The ROM file this build supports (default: the demo cartridge)")
set(QUARLE_GAME_NAME "Quarle Duon 1979 Nubrix" CACHE STRING "The supported game's name")
set(QUARLE_PRODUCT_TITLE "Quarle Duon 1979 Nubrix" CACHE STRING "The product's title")

add_executable(build_identity_gen ${CMAKE_SOURCE_DIR}/console/tools/build_identity_gen.cpp)
target_link_libraries(build_identity_gen PRIVATE quarle_console quarle_platform)

set(QUARLE_IDENTITY_DIR ${CMAKE_BINARY_DIR}/build_identity)
# build_identity itself; the identity words a game module carries; the PRG
# ROM as a C array (for the stand-in game modules of development runs).
set(QUARLE_IDENTITY_SOURCE ${QUARLE_IDENTITY_DIR}/build_identity.cpp)
set(QUARLE_MODULE_IDENTITY_SOURCE ${QUARLE_IDENTITY_DIR}/module_identity.c)
set(QUARLE_SUPPORTED_PRG_SOURCE ${QUARLE_IDENTITY_DIR}/supported_prg.c)

add_library(quarle_build_identity STATIC ${QUARLE_IDENTITY_SOURCE})
target_include_directories(quarle_build_identity PRIVATE ${CMAKE_SOURCE_DIR})

# Whether a rule of some folder of the build makes the file.
function(quarle_file_is_generated path out_var)
  set(folders ${CMAKE_SOURCE_DIR})
  while(folders)
    list(POP_FRONT folders folder)
    get_source_file_property(generated "${path}" DIRECTORY "${folder}" GENERATED)
    if(generated)
      set(${out_var} TRUE PARENT_SCOPE)
      return()
    endif()
    get_property(inner DIRECTORY "${folder}" PROPERTY SUBDIRECTORIES)
    list(APPEND folders ${inner})
  endwhile()
  set(${out_var} FALSE PARENT_SCOPE)
endfunction()

# The generating command is set up once every folder is configured: the ROM
# may be the output of a rule of any folder (the demo's), and only then can
# it be told apart from a ROM that is missing.
function(quarle_build_identity_command)
  set(rom "${QUARLE_SUPPORTED_ROM}")
  set(rom_args)
  set(depends build_identity_gen)
  if(NOT rom STREQUAL "")
    quarle_file_is_generated("${rom}" generated)
    if(EXISTS "${rom}" OR generated)
      set(rom_args --rom ${rom})
      list(APPEND depends ${rom})
    else()
      message(WARNING "QUARLE_SUPPORTED_ROM=${rom} does not exist and no rule of the build "
                      "makes it: this build accepts no ROM")
    endif()
  endif()
  add_custom_command(
    OUTPUT ${QUARLE_IDENTITY_SOURCE} ${QUARLE_MODULE_IDENTITY_SOURCE} ${QUARLE_SUPPORTED_PRG_SOURCE}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${QUARLE_IDENTITY_DIR}
    COMMAND build_identity_gen ${rom_args}
            --game-name ${QUARLE_GAME_NAME} --product-title ${QUARLE_PRODUCT_TITLE}
            --identity-out ${QUARLE_IDENTITY_SOURCE}
            --module-identity-out ${QUARLE_MODULE_IDENTITY_SOURCE}
            --prg-out ${QUARLE_SUPPORTED_PRG_SOURCE}
    DEPENDS ${depends}
    COMMENT "Build identity from ${rom}"
    VERBATIM)
  add_custom_target(quarle_build_identity_sources DEPENDS ${QUARLE_IDENTITY_SOURCE}
                    ${QUARLE_MODULE_IDENTITY_SOURCE} ${QUARLE_SUPPORTED_PRG_SOURCE})
  add_dependencies(quarle_build_identity quarle_build_identity_sources)
  if(TARGET demo_rom)
    add_dependencies(quarle_build_identity_sources demo_rom)
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL quarle_build_identity_command)

# quarle_stand_in_module(target CODE code.c ...): a game module built from
# the kit's module entry, the build's identity words and the given code in
# place of generated game sources. Development runs and tests use them where
# the preparation tool has not built a module.
function(quarle_stand_in_module target)
  cmake_parse_arguments(ARG "" "" "CODE" ${ARGN})
  add_library(${target} MODULE ${CMAKE_SOURCE_DIR}/kit/module_entry.c
              ${QUARLE_MODULE_IDENTITY_SOURCE} ${ARG_CODE})
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/kit/sdk/runner/cyc
                             ${CMAKE_SOURCE_DIR}/kit/sdk/runner/include ${CMAKE_SOURCE_DIR}/console)
  target_compile_options(${target} PRIVATE -ffreestanding)
  add_dependencies(${target} quarle_build_identity_sources)
  quarle_game_module(${target})
endfunction()
