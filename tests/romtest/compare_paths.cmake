# Runs one ROM twice for the same number of frames, once on the normal
# stepping paths and once forced onto the full path, and fails unless every
# per-frame hash line (state, memories and picture) agrees.
#   cmake -DROMTEST=... -DROM=... -DALIGN=n -DFRAMES=n [-DINPUTS=F:HEX,F:HEX...]
#         [-DEXTRA=a|b] -P compare_paths.cmake
# INPUTS are romtest --input steps, the same in both runs; EXTRA holds
# further romtest options for both runs (a disk image's BIOS), separated by
# "|".
foreach(var ROMTEST ROM ALIGN FRAMES)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "compare_paths: ${var} is not set")
  endif()
endforeach()
set(input_args "")
if(DEFINED INPUTS AND NOT INPUTS STREQUAL "")
  string(REPLACE "," ";" steps "${INPUTS}")
  foreach(step ${steps})
    list(APPEND input_args --input ${step})
  endforeach()
endif()

if(NOT EXISTS ${ROM})
  message(FATAL_ERROR "compare_paths: missing test ROM ${ROM}")
endif()

string(REPLACE "|" ";" EXTRA "${EXTRA}")
foreach(run normal full)
  set(extra ${input_args})
  if(run STREQUAL "full")
    list(APPEND extra --full-path)
  endif()
  execute_process(COMMAND ${ROMTEST} ${ROM} --run ${FRAMES} --hash --align ${ALIGN} ${extra} ${EXTRA}
                  OUTPUT_VARIABLE out RESULT_VARIABLE rc)
  string(REGEX MATCHALL "frame [0-9]+ hw=[0-9a-f]+ mem=[0-9a-f]+ pix=[0-9a-f]+" lines_${run} "${out}")
  list(LENGTH lines_${run} count_${run})
  if(NOT count_${run} EQUAL FRAMES)
    message(FATAL_ERROR "compare_paths: the ${run} run of ${ROM} printed ${count_${run}} hash lines, not ${FRAMES} (exit ${rc})")
  endif()
endforeach()

foreach(i RANGE 1 ${FRAMES})
  math(EXPR index "${i} - 1")
  list(GET lines_normal ${index} a)
  list(GET lines_full ${index} b)
  if(NOT a STREQUAL b)
    message(FATAL_ERROR "compare_paths: ${ROM} differs first at frame ${i}:\n  normal ${a}\n  full   ${b}")
  endif()
endforeach()
message(STATUS "compare_paths: ${FRAMES} frames agree")
