# build/kit/kit-id.txt, written last: the identity of this kit's files (see
# kit_id_write.cmake). The host keeps one preparation per kit identity, so a
# rebuilt kit never reuses a cache its older self made. Kit programs join
# through quarle_kit_program, static kit files through the global property
# QUARLE_KIT_FILES; the compiler links are the machine's, not the kit's.
function(quarle_kit_id_command)
  get_property(targets GLOBAL PROPERTY QUARLE_KIT_TARGETS)
  get_property(files GLOBAL PROPERTY QUARLE_KIT_FILES)
  if(TARGET quarle_host_stub)
    list(APPEND targets quarle_host_stub)
  endif()
  foreach(target ${targets})
    list(APPEND files $<TARGET_FILE:${target}>)
  endforeach()
  list(JOIN files "|" joined)
  set(output ${QUARLE_KIT_DIR}/kit-id.txt)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DKIT_DIR=${QUARLE_KIT_DIR} "-DFILES=${joined}"
            -P ${CMAKE_SOURCE_DIR}/cmake/kit_id_write.cmake
    DEPENDS ${targets} ${files} ${CMAKE_SOURCE_DIR}/cmake/kit_id_write.cmake quarle_kit_files
    COMMENT "Kit: kit-id.txt"
    VERBATIM)
  add_custom_target(quarle_kit_id ALL DEPENDS ${output})
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL quarle_kit_id_command)
