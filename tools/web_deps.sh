#!/usr/bin/env bash
# Builds the libraries of the web page with Emscripten from Debian's own source packages:
# zlib, libpng, FreeType, HarfBuzz, SDL2, SDL2_ttf, Box2D, libjpeg and OpenSSL's libcrypto.
# They go to a cache outside the clone, one folder per set of versions
# (~/.cache/thola-web/<hash of the source versions, emcc's version and this script>), and are
# built again only when that folder is missing or incomplete. Prints the folder (the prefix
# the web build is configured with) as its last line.
#
# Debian's emcc ships with a frozen cache and no ports, so nothing is fetched by emcc itself;
# the sources come through apt-get source (a deb-src entry is added beside the machine's own
# sources when there is none).
set -euo pipefail
export NODE_PATH=/usr/share/nodejs
jobs=${THOLA_WEB_JOBS:-4}
packages=(zlib libpng1.6 freetype harfbuzz libsdl2 libsdl2-ttf box2d libjpeg-turbo openssl)

log() { echo "web_deps: $*" >&2; }

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# A deb-src line for every deb line of Debian's sources, once.
ensure_deb_src() {
  if grep -rqsE '^(Types:.*deb-src|deb-src )' /etc/apt/sources.list /etc/apt/sources.list.d/; then return; fi
  local from=/etc/apt/sources.list.d/debian.sources
  local to=/etc/apt/sources.list.d/thola-deb-src.sources
  if [ -f "$from" ]; then
    sed 's/^Types: deb$/Types: deb-src/' "$from" | as_root tee "$to" >/dev/null
  else
    grep -E '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' | as_root tee /etc/apt/sources.list.d/thola-deb-src.list >/dev/null
  fi
  log "added Debian's source packages to apt's sources"
  as_root apt-get -o DPkg::Lock::Timeout=600 update -qq
}

# The .dsc names apt-get source would fetch (name and version of each source package).
source_versions() {
  local p
  for p in "${packages[@]}"; do
    apt-get source -qq --print-uris "$p" 2>/dev/null | awk '{print $2}' | grep '\.dsc$'
  done
}

ensure_deb_src
versions=$(source_versions)
if [ "$(echo "$versions" | grep -c .)" -ne ${#packages[@]} ]; then
  log "apt-get source does not know all of: ${packages[*]}"
  exit 1
fi
hash=$( { echo "$versions"; emcc --version | head -1; cat "$0"; } | sha256sum | cut -c1-16)
cache_root=${THOLA_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/thola-web}
prefix=$cache_root/$hash
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

log "building the web libraries into $prefix"
rm -rf "$prefix"
mkdir -p "$prefix"/{src,lib,include}
src=$prefix/src
cd "$src"
for p in "${packages[@]}"; do
  (cd "$src" && apt-get source -qq "$p" >/dev/null 2>"$src/$p.fetch.log") || {
    cat "$src/$p.fetch.log" >&2
    exit 1
  }
done
dir_of() { find "$src" -maxdepth 1 -mindepth 1 -type d -name "$1-[0-9]*" | head -1; }

common_cmake=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF
  -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_C_FLAGS=-O2 -DCMAKE_CXX_FLAGS=-O2)
cmake_lib() {  # folder, then options
  local dir=$1
  shift
  emcmake cmake -S "$dir" -B "$dir/web-build" "${common_cmake[@]}" "$@" >"$dir/web-build.log" 2>&1 \
    && cmake --build "$dir/web-build" -j "$jobs" >>"$dir/web-build.log" 2>&1 \
    && cmake --install "$dir/web-build" >>"$dir/web-build.log" 2>&1 \
    || { tail -40 "$dir/web-build.log" >&2; log "failed in $dir"; exit 1; }
}

# zlib: its own configure (its CMake wants a file Debian's tarball leaves out).
d=$(dir_of zlib)
log "zlib"
(cd "$d" && CFLAGS=-O2 emconfigure ./configure --static --prefix="$prefix" >web-build.log 2>&1 \
  && emmake make -j "$jobs" install >>web-build.log 2>&1) || { tail -40 "$d/web-build.log" >&2; exit 1; }

log "libpng"
cmake_lib "$(dir_of libpng1.6)" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
  -DPNG_BUILD_ZLIB=OFF -DZLIB_INCLUDE_DIR="$prefix/include" -DZLIB_LIBRARY="$prefix/lib/libz.a" \
  -DPNG_HARDWARE_OPTIMIZATIONS=OFF -Dld-version-script=OFF

log "freetype"
# With the zlib above: its own copy would clash with it in the page.
cmake_lib "$(dir_of freetype)" -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_BROTLI=ON -DFT_REQUIRE_ZLIB=ON -DZLIB_INCLUDE_DIR="$prefix/include" -DZLIB_LIBRARY="$prefix/lib/libz.a"

log "harfbuzz"
cmake_lib "$(dir_of harfbuzz)" -DHB_HAVE_FREETYPE=ON -DHB_BUILD_SUBSET=OFF -DHB_BUILD_UTILS=OFF \
  -DHB_HAVE_GLIB=OFF -DHB_HAVE_GOBJECT=OFF -DHB_HAVE_ICU=OFF -DHB_BUILD_TESTS=OFF \
  -DFREETYPE_INCLUDE_DIRS="$prefix/include/freetype2" -DFREETYPE_LIBRARY="$prefix/lib/libfreetype.a"

# SDL2: its sources with the configuration SDL ships for Emscripten
# (include/SDL_config_emscripten.h, which SDL_config.h picks there), the way Emscripten's own
# port builds it. SDL's CMake would take minutes here: it probes the compiler some 300 times.
d=$(dir_of libsdl2)
log "SDL2"
(cd "$d" && {
  ls src/*.c src/hidapi/SDL_hidapi.c
  for sub in atomic audio audio/disk audio/dummy audio/emscripten cpuinfo dynapi events file filesystem/emscripten \
    haptic haptic/dummy joystick joystick/emscripten joystick/virtual libm loadso/dlopen locale locale/emscripten \
    misc misc/emscripten power power/emscripten render render/opengles2 render/software sensor sensor/dummy \
    stdlib thread thread/generic timer timer/unix video video/emscripten video/yuv2rgb; do
    ls src/$sub/*.c
  done
} >web-sources.txt && mkdir -p web-objects \
  && xargs -P "$jobs" -I{} sh -c 'emcc -O2 -fno-strict-aliasing -Iinclude -idirafter src/video/khronos -DNDEBUG \
    -c "$1" -o "web-objects/$(echo "$1" | tr / _).o"' _ {} <web-sources.txt >web-build.log 2>&1 \
  && emar rcs "$prefix/lib/libSDL2.a" web-objects/*.o \
  && emcc -O2 -Iinclude -c src/main/dummy/SDL_dummy_main.c -o web-objects/main.o >>web-build.log 2>&1 \
  && emar rcs "$prefix/lib/libSDL2main.a" web-objects/main.o \
  && mkdir -p "$prefix/include/SDL2" && cp include/*.h "$prefix/include/SDL2/") \
  || { tail -40 "$d/web-build.log" >&2; log "failed in $d"; exit 1; }

# SDL2_ttf is one file: built here against the FreeType and HarfBuzz above.
d=$(dir_of libsdl2-ttf)
log "SDL2_ttf"
(cd "$d" && emcc -O2 -c SDL_ttf.c -o SDL_ttf.o -DTTF_USE_HARFBUZZ=1 -I"$prefix/include/SDL2" \
  -I"$prefix/include/freetype2" -I"$prefix/include/harfbuzz" >web-build.log 2>&1 \
  && emar rcs "$prefix/lib/libSDL2_ttf.a" SDL_ttf.o && cp SDL_ttf.h "$prefix/include/SDL2/") \
  || { tail -40 "$d/web-build.log" >&2; exit 1; }

log "box2d"
cmake_lib "$(dir_of box2d)" -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF

log "libjpeg"
cmake_lib "$(dir_of libjpeg-turbo)" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF \
  -DSIZE_T=4 -DUNSIGNED_LONG=4 -DCMAKE_INSTALL_LIBDIR="$prefix/lib"

# libcrypto: OpenSSL's Configure run with emcc directly (under emconfigure it fails). The
# store signs with RSA and SHA-1 and reads its keys as PEM: every other algorithm and
# protocol is left out (a third less to compile, and a smaller page).
d=$(dir_of openssl)
log "libcrypto"
(cd "$d" && ./Configure linux-generic32 no-asm no-threads no-shared no-dso no-engine no-tests no-ui-console \
  no-sock no-afalgeng no-secure-memory no-aria no-bf no-blake2 no-camellia no-cast no-chacha no-cmac no-cms \
  no-comp no-ct no-des no-dh no-dsa no-ec no-ec2m no-idea no-md4 no-mdc2 no-ocb no-ocsp no-poly1305 no-rc2 \
  no-rc4 no-rmd160 no-scrypt no-seed no-siphash no-siv no-sm2 no-sm3 no-sm4 no-srp no-srtp no-ts no-whirlpool \
  no-cmp no-legacy no-multiblock no-dgram no-err no-filenames no-autoload-config \
  --prefix="$prefix" --libdir=lib CC=emcc AR=emar RANLIB=emranlib CFLAGS=-O2 >web-build.log 2>&1 \
  && make -j "$jobs" build_generated >>web-build.log 2>&1 && make -j "$jobs" libcrypto.a >>web-build.log 2>&1 \
  && cp libcrypto.a "$prefix/lib/" && cp -r include/openssl "$prefix/include/") \
  || { tail -40 "$d/web-build.log" >&2; exit 1; }

rm -rf "$src"
echo "$versions" >"$prefix/versions.txt"
touch "$prefix/.complete"
log "done"
echo "$prefix"
