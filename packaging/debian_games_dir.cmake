# Run by cpack on the staged files before it makes the Debian package: Debian
# keeps the programs of games in /usr/games. The game finds its data at
# ../share/prismdash/data from there as from bin/.
set(staged "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
if(CPACK_GENERATOR STREQUAL "DEB" AND IS_DIRECTORY "${staged}/bin")
  file(RENAME "${staged}/bin" "${staged}/games")
endif()
