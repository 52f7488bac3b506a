# Runs the sound generator on one thread into a fresh folder and fails unless
# every file matches, byte for byte, what the build wrote (on as many threads
# as the machine has, or copied from the cache of an earlier run).
#   cmake -DSOUNDGEN=<generator> -DDATA_DIR=<the build's data> -DWORK_DIR=<scratch folder> -P check_deterministic.cmake
file(REMOVE_RECURSE ${WORK_DIR})
execute_process(COMMAND ${SOUNDGEN} --threads 1 ${WORK_DIR} OUTPUT_QUIET RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the generator failed: ${status}")
endif()
file(GLOB_RECURSE sounds RELATIVE ${WORK_DIR} ${WORK_DIR}/*.wav ${WORK_DIR}/*.mp3)
list(LENGTH sounds count)
if(count EQUAL 0)
  message(FATAL_ERROR "the generator wrote no sounds")
endif()
foreach(sound IN LISTS sounds)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK_DIR}/${sound} ${DATA_DIR}/${sound}
                  RESULT_VARIABLE differs)
  if(NOT differs EQUAL 0)
    message(FATAL_ERROR "${sound} differs from the build's")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK_DIR})
message(STATUS "${count} sounds identical on one thread and in the build")
