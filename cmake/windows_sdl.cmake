# SDL's pkg-config file for Windows renames main to SDL_main and links SDL2main
# and the GUI subsystem into everything that uses SDL. The game has its own
# main (it tells SDL so), and only the two game programs are GUI programs: the
# tests and the headless player keep their consoles.
foreach(property INTERFACE_COMPILE_OPTIONS INTERFACE_LINK_OPTIONS INTERFACE_LINK_LIBRARIES)
  get_target_property(values PkgConfig::SDL2 ${property})
  if(NOT values)
    continue()
  endif()
  list(FILTER values EXCLUDE REGEX "^(-Dmain=SDL_main|-mwindows|-lmingw32|-lSDL2main|mingw32|SDL2main|.*libSDL2main\\.a|.*libmingw32\\.a)$")
  set_target_properties(PkgConfig::SDL2 PROPERTIES ${property} "${values}")
endforeach()
