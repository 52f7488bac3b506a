# The data cache with a stand-in generator that counts its runs: a second build
# reuses the first one's files, a damaged entry is never used, and the cache
# can be switched off.
#   cmake -DSCRIPT=<tools/cached_generate.cmake> -DWORK_DIR=<scratch folder> -P cached_generate_test.cmake
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
set(generator "${WORK_DIR}/generate.cmake")
file(WRITE "${generator}" [=[
file(WRITE "${OUT}/se/a.wav" "effect")
file(WRITE "${OUT}/bgm/b.mp3" "music")
file(APPEND "${RUNS}" "run\n")
]=])
file(WRITE "${WORK_DIR}/source.cpp" "int main() {}\n")
set(runs "${WORK_DIR}/runs.txt")

function(generate out cache)
  set(ENV{PRISMDASH_DATA_CACHE} "${cache}")
  # The stand-in is cmake itself running the generator script: TOOL gets OUT as its one argument.
  file(WRITE "${WORK_DIR}/tool.sh" "#!/bin/sh\nexec \"${CMAKE_COMMAND}\" -DOUT=\"$1\" -DRUNS=\"${runs}\" -P \"${generator}\"\n")
  file(CHMOD "${WORK_DIR}/tool.sh" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  execute_process(COMMAND "${CMAKE_COMMAND}" -DNAME=test -DTOOL=${WORK_DIR}/tool.sh -DOUT=${out}
                          "-DOUTPUTS=se/a.wav|bgm/b.mp3" -DKEY_FILES=${WORK_DIR}/source.cpp -DKEY_TEXT=compiler
                          -P "${SCRIPT}"
                  RESULT_VARIABLE status OUTPUT_QUIET)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "the cached generation failed: ${status}")
  endif()
endfunction()

function(expect_runs count why)
  file(STRINGS "${runs}" lines)
  list(LENGTH lines seen)
  if(NOT seen EQUAL count)
    message(FATAL_ERROR "${why}: the generator ran ${seen} times, expected ${count}")
  endif()
endfunction()

function(expect_file path content)
  file(READ "${path}" actual)
  if(NOT actual STREQUAL content)
    message(FATAL_ERROR "${path} holds '${actual}', expected '${content}'")
  endif()
endfunction()

set(cache "${WORK_DIR}/cache")
generate("${WORK_DIR}/first" "${cache}")
expect_runs(1 "first build")
generate("${WORK_DIR}/second" "${cache}")
expect_runs(1 "second build with the same sources")
expect_file("${WORK_DIR}/second/bgm/b.mp3" "music")

file(GLOB entries "${cache}/test-*/se/a.wav")
file(WRITE "${entries}" "damaged")
generate("${WORK_DIR}/third" "${cache}")
expect_runs(2 "damaged entry")
expect_file("${WORK_DIR}/third/se/a.wav" "effect")
generate("${WORK_DIR}/fourth" "${cache}")
expect_runs(2 "entry stored again after the damage")

file(APPEND "${WORK_DIR}/source.cpp" "// changed\n")
generate("${WORK_DIR}/fifth" "${cache}")
expect_runs(3 "changed sources")

generate("${WORK_DIR}/sixth" "off")
expect_runs(4 "cache switched off")
if(NOT EXISTS "${WORK_DIR}/sixth/se/a.wav")
  message(FATAL_ERROR "with the cache off the generator still writes the build its files")
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
message(STATUS "the data cache reuses, refuses damage, follows its sources and switches off")
