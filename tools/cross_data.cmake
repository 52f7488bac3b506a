# A cross build cannot run its generators: it takes the images and sounds a
# host build of the same sources generated (PRISMDASH_HOST_DATA, that build's
# data/ folder), so both builds play the same bytes.
set(PRISMDASH_HOST_DATA "" CACHE PATH "The data/ folder of a host build of these sources")
if(NOT EXISTS "${PRISMDASH_HOST_DATA}/image/player.png" OR NOT EXISTS "${PRISMDASH_HOST_DATA}/bgm/TitleSong.mp3")
  message(FATAL_ERROR "A cross build needs PRISMDASH_HOST_DATA: the data/ folder of a finished host build "
                      "(scripts/setup.sh windows makes one)")
endif()
add_custom_target(prismdash_art ALL
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${PRISMDASH_HOST_DATA}/image ${PROJECT_BINARY_DIR}/data/image
  COMMENT "Taking the images from the host build")
add_custom_target(prismdash_sound ALL
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${PRISMDASH_HOST_DATA}/se ${PROJECT_BINARY_DIR}/data/se
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${PRISMDASH_HOST_DATA}/bgm ${PROJECT_BINARY_DIR}/data/bgm
  COMMENT "Taking the sounds from the host build")
