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
  BYPRODUCTS ${PROJECT_BINARY_DIR}/data/image/icon.ico
  COMMENT "Taking the images from the host build")
add_custom_target(prismdash_sound ALL
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${PRISMDASH_HOST_DATA}/se ${PROJECT_BINARY_DIR}/data/se
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${PRISMDASH_HOST_DATA}/bgm ${PROJECT_BINARY_DIR}/data/bgm
  COMMENT "Taking the sounds from the host build")

# Windows has no DejaVu fonts: the game carries the one it draws its text with.
set(PRISMDASH_FONT /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
add_custom_target(prismdash_font ALL
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${PRISMDASH_FONT} ${PROJECT_BINARY_DIR}/data/font/DejaVuSans-Bold.ttf)
add_dependencies(prismdash_art prismdash_font)
