#!/usr/bin/env bash
# Builds the libraries the web game links, for wasm32 under emscripten, from
# Debian's own source packages, into a folder shared by every checkout:
#   scripts/web_libraries.sh [FILE]   prints the folder (its include/, lib/) on
#                                     stdout, or writes it to FILE
# Everything the builds print goes to stderr, so the answer is the one line.
# The folder's name carries the source versions, so a new Debian upload builds
# anew and an unchanged one is reused at once. With
# PRISMDASH_WEB_LIBRARIES=cached-only a folder that is not complete yet is not
# built: the script says so and exits with status 3.
#
# Every configure check under emscripten is a whole link of a wasm program
# (minutes per library on a busy machine), so each library is compiled here
# straight from its source files, with the configuration headers the sources
# ship for emscripten or for builds without a configure step. All are static.
# The game decodes its MP3 music with the single-header decoder SDL2_mixer's
# source carries, so mpg123 is not built; the mixer itself only mixes.
set -euo pipefail

answer_file=${1:-}
exec 3>&1 1>&2

sources=(zlib libpng1.6 freetype harfbuzz libsdl2 libsdl2-mixer libsdl2-ttf)
cache_root=${PRISMDASH_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/prismdash}
# Debian's emscripten finds its JavaScript modules (acorn) only here, and runs
# on Debian's own Python (not whichever python3 comes first on PATH).
export NODE_PATH=${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs
export EMSDK_PYTHON=${EMSDK_PYTHON:-/usr/bin/python3}

say() { echo "web libraries: $*" >&2; }

# shellcheck source=debian_sources.sh
source "$(dirname "${BASH_SOURCE[0]}")/debian_sources.sh"

built() { [ -e "$prefix/.built-$1" ]; }
mark_built() { touch "$prefix/.built-$1"; }

# Compiles the given C or C++ files (relative to the current folder) in
# parallel and archives them into $prefix/lib/$1.
compile_archive() {
  local archive=$1 flags=$2
  local objects=$work/objects/$archive
  shift 2
  rm -rf "$objects" && mkdir -p "$objects"
  local file compiler
  for file in "$@"; do
    case $file in *.cc | *.cpp) compiler=em++ ;; *) compiler=emcc ;; esac
    printf '%s\0' "$compiler -O2 -w $flags -c $file -o $objects/$(echo "$file" | tr / _).o"
  done | xargs -0 -P "$jobs" -I{} sh -c '{}'
  rm -f "$prefix/lib/$archive"
  emar rcs "$prefix/lib/$archive" "$objects"/*.o
}

# A pkg-config file that names its archive by full path: emcc turns -lSDL2 and
# its kin into its own ports, which cannot be downloaded here.
write_pc() {
  local name=$1 version=$2 archive=$3 cflags=$4 requires=${5:-}
  printf 'prefix=%s\nlibdir=${prefix}/lib\nincludedir=${prefix}/include\n\nName: %s\nDescription: %s for the web build\nVersion: %s\nRequires: %s\nLibs: ${libdir}/%s\nCflags: %s\n' \
    "$prefix" "$name" "$name" "$version" "$requires" "$archive" "$cflags" >"$prefix/lib/pkgconfig/$name.pc"
}

build_zlib() {
  cd "$(source_dir "$work/src" zlib)"
  compile_archive libz.a "-DHAVE_UNISTD_H -DHAVE_STDARG_H" adler32.c compress.c crc32.c deflate.c gzclose.c \
    gzlib.c gzread.c gzwrite.c infback.c inffast.c inflate.c inftrees.c trees.c uncompr.c zutil.c
  cp zlib.h zconf.h "$prefix/include/"
  write_pc zlib 1.2.13 libz.a '-I${includedir}'
}

build_libpng() {
  cd "$(source_dir "$work/src" libpng1.6)"
  cp scripts/pnglibconf.h.prebuilt pnglibconf.h
  compile_archive libpng16.a "-I$prefix/include" png.c pngerror.c pngget.c pngmem.c pngpread.c pngread.c \
    pngrio.c pngrtran.c pngrutil.c pngset.c pngtrans.c pngwio.c pngwrite.c pngwtran.c pngwutil.c
  cp png.h pngconf.h pnglibconf.h "$prefix/include/"
  write_pc libpng 1.6.39 libpng16.a '-I${includedir}' zlib
}

# FreeType's own list of a complete build (docs/INSTALL.ANY), with the options
# header as Debian's source leaves it; zlib is ours, not its bundled copy.
build_freetype() {
  cd "$(source_dir "$work/src" freetype)"
  flatten_curves_as_on_64_bit_hosts src/smooth/ftgrays.c
  local base=(ftsystem ftinit ftdebug ftbase ftbbox ftbdf ftbitmap ftcid ftfstype ftgasp ftglyph ftgxval ftmm
    ftotval ftpatent ftpfr ftstroke ftsynth fttype1 ftwinfnt)
  local files=() name
  for name in "${base[@]}"; do files+=("src/base/$name.c"); done
  files+=(src/autofit/autofit.c src/bdf/bdf.c src/cff/cff.c src/cid/type1cid.c src/gzip/ftgzip.c src/lzw/ftlzw.c
    src/pcf/pcf.c src/pfr/pfr.c src/psaux/psaux.c src/pshinter/pshinter.c src/psnames/psnames.c src/raster/raster.c
    src/sdf/sdf.c src/sfnt/sfnt.c src/smooth/smooth.c src/svg/svg.c src/truetype/truetype.c src/type1/type1.c
    src/type42/type42.c src/winfonts/winfnt.c src/cache/ftcache.c)
  compile_archive libfreetype.a "-DFT2_BUILD_LIBRARY -DFT_CONFIG_OPTION_SYSTEM_ZLIB -Iinclude -I$prefix/include" "${files[@]}"
  rm -rf "$prefix/include/freetype2" && mkdir -p "$prefix/include/freetype2"
  cp -r include/freetype include/ft2build.h "$prefix/include/freetype2/"
  write_pc freetype2 24.3.18 libfreetype.a '-I${includedir}/freetype2' zlib
}

# The smooth rasteriser cuts a glyph's curves into lines one way on 64-bit
# hosts (and any with SSE2) and another on the rest, wasm32 among them: the
# edges of every letter then differ from the desktop's by a shade of grey.
# Both ways are exact integer arithmetic, so the web build takes the desktop's.
flatten_curves_as_on_64_bit_hosts() {
  local file=$1
  sed -i 's/^#if FT_SSE2                || \\$/#if defined( __wasm__ )    || FT_SSE2 || \\/' "$file"
  grep -q '^#if defined( __wasm__ )    || FT_SSE2 || \\$' "$file" || {
    say "$file no longer chooses its curve flattening where this script expects it"
    exit 1
  }
}

# HarfBuzz ships a one-file build of itself; the web game draws from one thread.
build_harfbuzz() {
  cd "$(source_dir "$work/src" harfbuzz)"
  compile_archive libharfbuzz.a "-std=c++11 -fno-exceptions -fno-rtti -DHAVE_FREETYPE=1 -DHB_NO_MT -I$prefix/include/freetype2" \
    src/harfbuzz.cc
  rm -rf "$prefix/include/harfbuzz" && mkdir -p "$prefix/include/harfbuzz"
  cp src/hb.h src/hb-*.h "$prefix/include/harfbuzz/"
  write_pc harfbuzz 6.0.0 libharfbuzz.a '-I${includedir}/harfbuzz' freetype2
}

# SDL's headers choose SDL_config_emscripten.h by themselves; these are the
# parts that header switches on, plus the generic ones every build has.
build_sdl2() {
  cd "$(source_dir "$work/src" libsdl2)/src"
  local dirs=(. atomic audio audio/emscripten audio/disk audio/dummy cpuinfo dynapi events file
    filesystem/emscripten haptic haptic/dummy hidapi joystick joystick/emscripten joystick/virtual loadso/dlopen
    locale locale/emscripten misc misc/emscripten power power/emscripten render render/software render/opengles2
    sensor sensor/dummy stdlib thread thread/generic timer timer/unix video video/emscripten video/dummy
    video/yuv2rgb)
  local files=() dir
  for dir in "${dirs[@]}"; do
    [ -d "$dir" ] && files+=("$dir"/*.c)
  done
  compile_archive libSDL2.a "-I../include" "${files[@]#./}"
  rm -rf "$prefix/include/SDL2" && mkdir -p "$prefix/include/SDL2"
  cp ../include/*.h "$prefix/include/SDL2/"
  write_pc sdl2 2.26.5 libSDL2.a '-I${includedir}/SDL2 -D_REENTRANT'
}

# The game decodes its own sounds; the mixer only mixes WAV-shaped chunks.
build_sdl2_mixer() {
  cd "$(source_dir "$work/src" libsdl2-mixer)"
  compile_archive libSDL2_mixer.a "-DMUSIC_WAV -Iinclude -Isrc -Isrc/codecs -I$prefix/include/SDL2" src/*.c src/codecs/*.c
  cp include/SDL_mixer.h "$prefix/include/SDL2/"
  write_pc SDL2_mixer 2.6.2 libSDL2_mixer.a '-I${includedir}/SDL2' sdl2
  # The decoder the web game's MP3 reader uses.
  mkdir -p "$prefix/include/prismdash-web"
  cp src/codecs/dr_libs/dr_mp3.h "$prefix/include/prismdash-web/"
}

# Text is laid out by HarfBuzz, as Debian's own SDL2_ttf does, so words are
# kerned to the same pixels as on Linux.
build_sdl2_ttf() {
  cd "$(source_dir "$work/src" libsdl2-ttf)"
  compile_archive libSDL2_ttf.a "-DTTF_USE_HARFBUZZ=1 -I$prefix/include/SDL2 -I$prefix/include/freetype2 -I$prefix/include/harfbuzz" \
    SDL_ttf.c
  cp SDL_ttf.h "$prefix/include/SDL2/"
  write_pc SDL2_ttf 2.20.1 libSDL2_ttf.a '-I${includedir}/SDL2' "sdl2 freetype2 harfbuzz"
}

build_all() {
  mkdir -p "$prefix/include" "$prefix/lib/pkgconfig"
  local library
  for library in zlib libpng freetype harfbuzz sdl2 sdl2_mixer sdl2_ttf; do
    built "$library" && continue
    say "$library"
    (build_"$library")
    mark_built "$library"
  done
}

ensure_source_entries
# A change to how the libraries are built builds them anew too.
key=$( (source_key; sha256sum <"${BASH_SOURCE[0]}") | sha256sum | cut -c1-16)
prefix=$cache_root/web-$key
work=$cache_root/web-build-$key
jobs=$(nproc 2>/dev/null || echo 2)
if [ "${PRISMDASH_WEB_LIBRARIES:-}" = "cached-only" ] && [ ! -e "$prefix/.complete" ]; then
  say "not built yet in $prefix, and only cached libraries were asked for"
  exit 3
fi
if [ ! -e "$prefix/.complete" ]; then
  command -v emcc >/dev/null || { say "emcc not found (Debian's emscripten package)"; exit 1; }
  say "building into $prefix (once; a few minutes)"
  mkdir -p "$prefix"
  [ -e "$work/.unpacked" ] || { rm -rf "$work"; (unpack_sources "$work/src" "${sources[@]}"); touch "$work/.unpacked"; }
  build_all
  touch "$prefix/.complete"
  rm -rf "$work"
fi
if [ -n "$answer_file" ]; then
  echo "$prefix" >"$answer_file"
else
  echo "$prefix" >&3
fi
