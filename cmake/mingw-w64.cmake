# Cross-builds for 64-bit Windows with Debian's MinGW-w64 (the POSIX-threads
# compilers, which std::thread needs). Libraries come from PRISMDASH_WINDOWS_PREFIX,
# built by scripts/windows_libraries.sh.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${triple}-g++-posix)
set(CMAKE_RC_COMPILER ${triple}-windres)
set(CMAKE_AR ${triple}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${triple}-ranlib CACHE FILEPATH "")

if(NOT PRISMDASH_WINDOWS_PREFIX AND DEFINED ENV{PRISMDASH_WINDOWS_PREFIX})
  set(PRISMDASH_WINDOWS_PREFIX $ENV{PRISMDASH_WINDOWS_PREFIX})
endif()
set(CMAKE_FIND_ROOT_PATH /usr/${triple} ${PRISMDASH_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Only the cross-built libraries' pkg-config files, never the host's.
if(PRISMDASH_WINDOWS_PREFIX)
  set(ENV{PKG_CONFIG_LIBDIR} ${PRISMDASH_WINDOWS_PREFIX}/lib/pkgconfig)
  set(ENV{PKG_CONFIG_PATH} "")
  set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
endif()

# The compiler's own runtime (libstdc++, libgcc, winpthread) goes inside each
# program; the libraries stay DLLs beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

# Tests and generated programs run under Wine, which finds the libraries' DLLs
# on WINEPATH (the build machine's files are on drive Z:) and keeps its own
# diagnostics to itself.
set(CMAKE_CROSSCOMPILING_EMULATOR env WINEDEBUG=-all "WINEPATH=Z:${PRISMDASH_WINDOWS_PREFIX}/bin" wine)
