# The web build under emscripten: the libraries come from
# scripts/web_libraries.sh (PRISMDASH_WEB_PREFIX), found through the
# pkg-config files it wrote, never through emscripten's own ports (which would
# download) or the sysroot's SDL2 CMake files (which point at those ports).
set(PRISMDASH_WEB_PREFIX "" CACHE PATH "The folder scripts/web_libraries.sh built the web libraries into")
if(NOT EXISTS "${PRISMDASH_WEB_PREFIX}/lib/pkgconfig/sdl2.pc")
  message(FATAL_ERROR "The web build needs PRISMDASH_WEB_PREFIX: the folder scripts/web_libraries.sh prints")
endif()
set(ENV{PKG_CONFIG_LIBDIR} "${PRISMDASH_WEB_PREFIX}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
# Vector instructions where the compiler finds them: every browser that runs
# the game has them, and they round every lane as the plain code would.
add_compile_options(-msimd128)
