# The host interface a game module binds to, generated at build time from the
# one export list (console/host_exports.list):
#   - a linker dynamic list, so that a host program's own definitions of these
#     symbols are visible to a module opened with dlopen;
#   - an EXTERN() linker script, so that every exported symbol is pulled into
#     the host program (and a missing one fails the link);
#   - the kit's import library: a stub shared object with the SONAME
#     QuarleNativeHost defining the same names. A module links against it;
#     at load time the SONAME matches the host program itself, so the module's
#     imports bind to the running host.

set(QUARLE_HOST_EXPORT_LIST ${CMAKE_SOURCE_DIR}/console/host_exports.list)
set(QUARLE_HOST_GEN_DIR ${CMAKE_BINARY_DIR}/host_exports)
set(QUARLE_HOST_DYNAMIC_LIST ${QUARLE_HOST_GEN_DIR}/host_exports.dynlist)
set(QUARLE_HOST_EXTERN_SCRIPT ${QUARLE_HOST_GEN_DIR}/host_exports.ld)
set(QUARLE_HOST_STUB_SOURCE ${QUARLE_HOST_GEN_DIR}/host_stub.c)
set(QUARLE_HOST_SONAME QuarleNativeHost)

add_custom_command(
  OUTPUT ${QUARLE_HOST_DYNAMIC_LIST} ${QUARLE_HOST_EXTERN_SCRIPT} ${QUARLE_HOST_STUB_SOURCE}
  COMMAND ${CMAKE_COMMAND} -DLIST=${QUARLE_HOST_EXPORT_LIST} -DOUT_DIR=${QUARLE_HOST_GEN_DIR}
          -P ${CMAKE_SOURCE_DIR}/cmake/generate_host_exports.cmake
  DEPENDS ${QUARLE_HOST_EXPORT_LIST} ${CMAKE_SOURCE_DIR}/cmake/generate_host_exports.cmake
  COMMENT "Generating the host export list, link script and import stub"
  VERBATIM)
add_custom_target(quarle_host_exports DEPENDS ${QUARLE_HOST_DYNAMIC_LIST}
                  ${QUARLE_HOST_EXTERN_SCRIPT} ${QUARLE_HOST_STUB_SOURCE})

# The import library of the kit: build/kit/libQuarleNativeHost.so.
add_library(quarle_host_stub SHARED ${QUARLE_HOST_STUB_SOURCE})
set_target_properties(quarle_host_stub PROPERTIES
  OUTPUT_NAME ${QUARLE_HOST_SONAME}
  LIBRARY_OUTPUT_DIRECTORY ${QUARLE_KIT_DIR}
  NO_SONAME ON)
target_link_options(quarle_host_stub PRIVATE "LINKER:-soname,${QUARLE_HOST_SONAME}")
set(QUARLE_HOST_STUB ${QUARLE_KIT_DIR}/lib${QUARLE_HOST_SONAME}.so)

# quarle_host_program(target): links a program so that it exports the host
# interface to the game modules it loads.
function(quarle_host_program target)
  add_dependencies(${target} quarle_host_exports)
  target_link_options(${target} PRIVATE
    "LINKER:--dynamic-list=${QUARLE_HOST_DYNAMIC_LIST}"
    "LINKER:-soname,${QUARLE_HOST_SONAME}"
    "LINKER:${QUARLE_HOST_EXTERN_SCRIPT}")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS
    ${QUARLE_HOST_DYNAMIC_LIST} ${QUARLE_HOST_EXTERN_SCRIPT})
endfunction()

# quarle_game_module(target): a shared object that imports the host interface
# through the kit's import library, as a prepared game module does.
function(quarle_game_module target)
  target_link_libraries(${target} PRIVATE quarle_host_stub)
  set_target_properties(${target} PROPERTIES PREFIX "" C_VISIBILITY_PRESET hidden)
endfunction()
