# Fails unless every file the data generators wrote into the build's data/
# has the bytes recorded in generated.sha256: a change of build flags, such as
# the floating-point ones, must not change a single sample or pixel.
#   cmake -DDATA_DIR=<the build's data> -DMANIFEST=<generated.sha256> -P generated_data_check.cmake
file(STRINGS ${MANIFEST} entries REGEX "^[0-9a-f]+  ")
list(LENGTH entries count)
if(count EQUAL 0)
  message(FATAL_ERROR "${MANIFEST} lists no files")
endif()
set(differing "")
foreach(entry IN LISTS entries)
  string(REGEX MATCH "^([0-9a-f]+)  (.+)$" matched "${entry}")
  set(expected ${CMAKE_MATCH_1})
  set(path ${CMAKE_MATCH_2})
  if(NOT EXISTS ${DATA_DIR}/${path})
    string(APPEND differing "  ${path}: missing\n")
    continue()
  endif()
  file(SHA256 ${DATA_DIR}/${path} actual)
  if(NOT actual STREQUAL expected)
    string(APPEND differing "  ${path}: ${actual}, recorded ${expected}\n")
  endif()
endforeach()
if(differing)
  message(FATAL_ERROR "generated data differs from ${MANIFEST}:\n${differing}"
                      "If the change is deliberate, write the new hashes (see HACKING.md).")
endif()
message(STATUS "${count} generated files have the recorded bytes")
