#!/usr/bin/env bash
# Cross-builds the libraries the Windows game links, for x86_64-w64-mingw32,
# from Debian's own source packages, into a folder shared by every checkout:
#   scripts/windows_libraries.sh      prints the folder (its include/, lib/, bin/)
# The folder's name is the only thing on standard output: every build step
# (configure scripts print notices there) writes to standard error.
# From a cold cache, on two cores, the libraries take about 40 minutes:
#   PRISMDASH_CACHE=$(mktemp -d) bash scripts/windows_libraries.sh
# The folder's name carries the source versions, so a new Debian upload builds
# anew and an unchanged one is reused at once. With
# PRISMDASH_WINDOWS_LIBRARIES=cached-only a folder that is not complete yet is
# not built: the script says so and exits with status 3. All are DLLs, shipped beside the
# game: mpg123 is LGPL, and one kind of linking for all keeps the build simple.
set -euo pipefail
# Standard output is kept for the result alone, on descriptor 3.
exec 3>&1 1>&2

host=x86_64-w64-mingw32
sources=(zlib libpng1.6 mpg123 freetype harfbuzz libsdl2 libsdl2-mixer libsdl2-ttf)
# Only the tests link LAME (they encode small MP3 files); it never ships, and a
# new upload of it rebuilds it alone.
test_sources=(lame)
toolchain=$(cd "$(dirname "${BASH_SOURCE[0]}")/../cmake" && pwd)/mingw-w64.cmake
cache_root=${PRISMDASH_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/prismdash}

say() { echo "windows libraries: $*" >&2; }

# shellcheck source=debian_sources.sh
source "$(dirname "${BASH_SOURCE[0]}")/debian_sources.sh"

# Each library is built once; a run that stopped half way goes on from the
# first library it did not finish.
built() { [ -e "$prefix/.built-$1" ]; }
mark_built() { touch "$prefix/.built-$1"; }

build_all() {
  local work=$1 prefix=$2
  local jobs; jobs=$(nproc 2>/dev/null || echo 2)
  export CC=$host-gcc-posix CXX=$host-g++-posix AR=$host-ar RANLIB=$host-ranlib RC=$host-windres
  export PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig PKG_CONFIG_PATH=""
  export CPPFLAGS="-I$prefix/include" LDFLAGS="-L$prefix/lib -static-libgcc"
  local configure=(--host=$host --prefix="$prefix" --enable-shared --disable-static)

  # Debian's zlib source leaves out its Windows build files; the library is
  # its fifteen C files, built straight into a DLL.
  if ! built zlib; then
    say "zlib"
    (cd "$(source_dir "$work" zlib)" && mkdir -p "$prefix/bin" "$prefix/lib/pkgconfig" "$prefix/include" \
       && $CC -O2 -shared -o "$prefix/bin/zlib1.dll" adler32.c compress.c crc32.c deflate.c gzclose.c gzlib.c \
            gzread.c gzwrite.c infback.c inffast.c inflate.c inftrees.c trees.c uncompr.c zutil.c \
            -Wl,--out-implib,"$prefix/lib/libz.dll.a" \
       && cp zlib.h zconf.h "$prefix/include/")
    printf 'prefix=%s\nlibdir=${prefix}/lib\nincludedir=${prefix}/include\n\nName: zlib\nDescription: zlib\nVersion: 1.2.13\nLibs: -L${libdir} -lz\nCflags: -I${includedir}\n' \
      "$prefix" > "$prefix/lib/pkgconfig/zlib.pc"
    mark_built zlib
  fi

  if ! built libpng; then
    say "libpng"
    # The library alone: not pngfix and png-fix-itxt, nor the manual pages, nor
    # the test programs its make builds with the library (each cross-linked
    # program also starts Wine, for libtool's wrapper).
    (cd "$(source_dir "$work" libpng1.6)" && ./configure -q "${configure[@]}" \
       && make -s -j"$jobs" install bin_PROGRAMS= check_PROGRAMS= dist_man_MANS= >/dev/null)
    mark_built libpng
  fi

  if ! built mpg123; then
    say "mpg123"
    # Its configure builds the player, libout123 and libsyn123 whatever it is
    # told; naming the decoder's files alone to make leaves them unbuilt.
    local decoder=(lib_LTLIBRARIES=src/libmpg123/libmpg123.la nodist_include_HEADERS=src/libmpg123/mpg123.h
      include_HEADERS=src/libmpg123/fmt123.h pkgconfig_DATA=libmpg123.pc)
    (cd "$(source_dir "$work" mpg123)" && ./configure -q "${configure[@]}" --with-audio=dummy --disable-modules \
       && make -s -j"$jobs" "${decoder[@]}" install-libLTLIBRARIES install-nodist_includeHEADERS \
         install-includeHEADERS install-pkgconfigDATA >/dev/null)
    mark_built mpg123
  fi

  if ! built freetype; then
    say "freetype"
    (cd "$(source_dir "$work" freetype)" && ./configure -q "${configure[@]}" --with-zlib=yes --without-png \
       --without-harfbuzz --without-bzip2 --without-brotli && make -s -j"$jobs" install >/dev/null)
    mark_built freetype
  fi

  # SDL2_ttf lays out text with HarfBuzz, as Debian's own does: with FreeType's
  # kerning alone, words like "OVER" would sit a pixel apart from the Linux game's.
  if ! built harfbuzz; then
    say "HarfBuzz"
    local cross=$work/meson-cross.txt
    printf "[binaries]\nc = '%s'\ncpp = '%s'\nar = '%s'\nstrip = '%s-strip'\nwindres = '%s'\npkgconfig = 'pkg-config'\n\n[built-in options]\ncpp_link_args = ['-static-libgcc', '-static-libstdc++']\nc_link_args = ['-static-libgcc']\n\n[properties]\npkg_config_libdir = '%s/lib/pkgconfig'\n\n[host_machine]\nsystem = 'windows'\ncpu_family = 'x86_64'\ncpu = 'x86_64'\nendian = 'little'\n" \
      "$CC" "$CXX" "$AR" "$host" "$RC" "$prefix" >"$cross"
    (cd "$(source_dir "$work" harfbuzz)" && env -u CC -u CXX -u AR -u RANLIB -u CPPFLAGS -u LDFLAGS meson setup "$work/harfbuzz-build" --cross-file "$cross" --prefix "$prefix" \
       --libdir lib --buildtype release --default-library shared -Dglib=disabled -Dgobject=disabled -Dcairo=disabled \
       -Dchafa=disabled -Dicu=disabled -Dgraphite2=disabled -Dfreetype=enabled -Dtests=disabled -Ddocs=disabled \
       -Dintrospection=disabled >/dev/null && ninja -C "$work/harfbuzz-build" install >/dev/null)
    mark_built harfbuzz
  fi

  if ! built sdl2; then
    say "SDL2"
    (cd "$(source_dir "$work" libsdl2)" && ./configure -q "${configure[@]}" && make -s -j"$jobs" install >/dev/null)
    mark_built sdl2
  fi

  # Debian's SDL2_mixer and SDL2_ttf sources keep only their CMake builds.
  local cmake_common=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$toolchain"
    -DPRISMDASH_WINDOWS_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_INSTALL_PREFIX="$prefix"
    -DBUILD_SHARED_LIBS=ON)
  if ! built sdl2-mixer; then
    say "SDL2_mixer"
    # The game decodes its own sounds; the mixer only mixes, so no codec library comes with it.
    cmake -S "$(source_dir "$work" libsdl2-mixer)" -B "$work/sdl2-mixer-build" "${cmake_common[@]}" \
      -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF \
      -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF \
      -DSDL2MIXER_WAVE=ON >/dev/null
    cmake --build "$work/sdl2-mixer-build" --target install >/dev/null
    mark_built sdl2-mixer
  fi

  if ! built sdl2-ttf; then
    say "SDL2_ttf"
    cmake -S "$(source_dir "$work" libsdl2-ttf)" -B "$work/sdl2-ttf-build" "${cmake_common[@]}" \
      -DSDL2TTF_VENDORED=OFF -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_HARFBUZZ=ON >/dev/null
    cmake --build "$work/sdl2-ttf-build" --target install >/dev/null
    mark_built sdl2-ttf
  fi
}

lame_stamp() {
  echo ".built-lame-$(apt-cache showsrc --only-source lame | sed -n 's/^Version: //p' | sort -V | tail -n 1)"
}

build_lame() {
  local work=$1 prefix=$2
  export CC=$host-gcc-posix AR=$host-ar RANLIB=$host-ranlib
  say "LAME (for the tests only)"
  (cd "$(source_dir "$work" lame)" && ./configure -q --host=$host --prefix="$prefix" --disable-shared --enable-static \
     --disable-frontend --disable-decoder && make -s -j"$(nproc 2>/dev/null || echo 2)" install >/dev/null)
  # Debian writes LAME's pkg-config file in its packaging, not in the upstream build.
  printf 'prefix=%s\nlibdir=${prefix}/lib\nincludedir=${prefix}/include\n\nName: lame\nDescription: MP3 encoder\nVersion: 3.100\nLibs: -L${libdir} -lmp3lame\nCflags: -I${includedir}\n' \
    "$prefix" > "$prefix/lib/pkgconfig/lame.pc"
}

ensure_source_entries
# The recipe names the folder too, as the versions do: a changed recipe builds anew.
key=$( (source_key; sha256sum <"${BASH_SOURCE[0]}") | sha256sum | cut -c1-16)
prefix=$cache_root/mingw-$key
work=$cache_root/mingw-build-$key
stamp=$(lame_stamp)
if [ "${PRISMDASH_WINDOWS_LIBRARIES:-}" = "cached-only" ] && { [ ! -e "$prefix/.complete" ] || [ ! -e "$prefix/$stamp" ]; }; then
  say "not built yet in $prefix, and only cached libraries were asked for"
  exit 3
fi
if [ ! -e "$prefix/.complete" ]; then
  say "building into $prefix (once; it takes a while)"
  mkdir -p "$prefix"
  [ -e "$work/.unpacked" ] || { rm -rf "$work"; unpack_sources "$work/src" "${sources[@]}"; touch "$work/.unpacked"; }
  build_all "$work/src" "$prefix"
  touch "$prefix/.complete"
  rm -rf "$work"
fi
if [ ! -e "$prefix/$stamp" ]; then
  rm -rf "$work-lame"
  (unpack_sources "$work-lame" "${test_sources[@]}")
  build_lame "$work-lame" "$prefix"
  rm -rf "$work-lame"
  touch "$prefix/$stamp"
fi
echo "$prefix" >&3
