# The training runs of profile-guided optimisation: the instrumented host on
# the demo cartridge with the stand-in module (everything on the
# interpreter), once with sound output and once without, in the work folder
# (where the game's records file goes); then the instrumented romtest on the
# training cartridge, whose picture is off for most frames.
#   cmake -DBUILD=instrumented-build -DINPUT=pad-script -DWORK=folder
#         -DTRAINING_ROM=cartridge -P pgo_train.cmake
set(host ${BUILD}/kit/QuarleNativeHost)
set(module ${BUILD}/bin/QuarleInterpModule.so)
set(rom ${BUILD}/demo/demo.nes)
foreach(run "--wav-out;${WORK}/training.wav" "")
  execute_process(COMMAND ${host} ${module} ${rom} --headless --frames 1200 --input ${INPUT} ${run}
                  WORKING_DIRECTORY ${WORK} OUTPUT_QUIET ERROR_VARIABLE err RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "Profile-guided optimisation: the training run failed (${rc}): ${err}")
  endif()
endforeach()
file(REMOVE ${WORK}/training.wav)
execute_process(COMMAND ${BUILD}/bin/romtest ${TRAINING_ROM} --run 900
                OUTPUT_QUIET ERROR_VARIABLE err RESULT_VARIABLE rc)
# romtest ends a run without a verdict with 2: this cartridge never gives one.
if(NOT rc EQUAL 2)
  message(FATAL_ERROR "Profile-guided optimisation: the training cartridge's run failed (${rc}): ${err}")
endif()
