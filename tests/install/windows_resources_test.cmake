# The Windows program's resources as the cross-build compiles them: both templates filled in by
# configure_file with exactly the variables prismdash.rc.in lists, then MinGW's windres, then the
# compiled resources read back. Says "skipped" when windres is not installed.
#   cmake -DSOURCE_DIR=<repo> -DICON=<built icon.ico> -DWORK_DIR=<scratch folder> -P windows_resources_test.cmake
cmake_minimum_required(VERSION 3.16)

find_program(WINDRES NAMES x86_64-w64-mingw32-windres)
if(NOT WINDRES)
  message(STATUS "skipped: no x86_64-w64-mingw32-windres")
  return()
endif()
if(NOT EXISTS ${ICON})
  message(FATAL_ERROR "no icon at ${ICON}: the art generator has not run")
endif()

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
# Numbers no default would produce, so a placeholder left unfilled or filled from the wrong part shows.
set(PROJECT_VERSION 7.8.9)
set(PROJECT_VERSION_MAJOR 7)
set(PROJECT_VERSION_MINOR 8)
set(PROJECT_VERSION_PATCH 9)
set(PRISMDASH_ICON ${ICON})
set(PRISMDASH_MANIFEST ${WORK_DIR}/prismdash.manifest)
set(PRISMDASH_FILE_DESCRIPTION "prismdash (windowed)")
set(PRISMDASH_INTERNAL_NAME prismdash-windowed)
set(PRISMDASH_EXE_NAME prismdash-windowed.exe)
configure_file(${SOURCE_DIR}/packaging/windows/prismdash.manifest.in ${PRISMDASH_MANIFEST} @ONLY)
configure_file(${SOURCE_DIR}/packaging/windows/prismdash.rc.in ${WORK_DIR}/prismdash.rc @ONLY)

foreach(configured IN ITEMS prismdash.manifest prismdash.rc)
  file(READ ${WORK_DIR}/${configured} text)
  # Filled from a variable nobody sets, a placeholder silently becomes an empty string.
  foreach(emptied IN ITEMS "\"\"" "version=\".0\"" ",,")
    string(FIND "${text}" "${emptied}" at)
    if(NOT at EQUAL -1)
      message(FATAL_ERROR "${configured} has an empty value (${emptied}): a placeholder names an unset variable")
    endif()
  endforeach()
endforeach()

# Windows refuses to start a program whose manifest is not well-formed XML or whose assembly
# version is not four numbers.
file(READ ${PRISMDASH_MANIFEST} manifest)
if(NOT manifest MATCHES "<assemblyIdentity[^>]* version=\"7\\.8\\.9\\.0\"")
  message(FATAL_ERROR "the manifest's assembly version is not 7.8.9.0")
endif()
find_program(XMLLINT NAMES xmllint)
if(XMLLINT)
  execute_process(COMMAND ${XMLLINT} --noout ${PRISMDASH_MANIFEST} RESULT_VARIABLE status ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "the manifest is not well-formed XML: ${errors}")
  endif()
endif()

execute_process(COMMAND ${WINDRES} ${WORK_DIR}/prismdash.rc -O coff -o ${WORK_DIR}/prismdash.res.o
                RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "windres failed: ${errors}")
endif()
execute_process(COMMAND ${WINDRES} -i ${WORK_DIR}/prismdash.res.o -O rc
                RESULT_VARIABLE status OUTPUT_VARIABLE compiled ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "windres cannot read back what it compiled: ${errors}")
endif()

string(REGEX MATCHALL "RT_ICON" icons "${compiled}")
list(LENGTH icons icon_count)
if(NOT icon_count EQUAL 7)
  message(FATAL_ERROR "the resources hold ${icon_count} icon pictures, not 7")
endif()
foreach(expected IN ITEMS
    "1 14 /* RT_GROUP_ICON */" "1 24 /* RT_MANIFEST */" "FILEVERSION 7, 8, 9, 0" "PRODUCTVERSION 7, 8, 9, 0"
    "BLOCK \"040904b0\"" "VALUE \"FileDescription\", \"prismdash (windowed)\"" "VALUE \"FileVersion\", \"7.8.9.0\""
    "VALUE \"ProductVersion\", \"7.8.9\"" "VALUE \"InternalName\", \"prismdash-windowed\""
    "VALUE \"OriginalFilename\", \"prismdash-windowed.exe\"" "VALUE \"Translation\", 0x409, 1200")
  string(FIND "${compiled}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the compiled resources lack ${expected}")
  endif()
endforeach()
# The manifest goes in whole, not just its name.
string(FIND "${compiled}" "PerMonitorV2" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the compiled manifest lacks its DPI setting")
endif()
file(REMOVE_RECURSE ${WORK_DIR})
message(STATUS "the Windows resources compile: 7 icon pictures, the manifest and version 7.8.9.0")
