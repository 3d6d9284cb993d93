# The web build's libraries, under the prefix tools/web_deps.sh built (THOLA_WEB_PREFIX), as
# the same targets the desktop build finds through pkg-config, so every module links as it
# does there. libjpeg and libcrypto are linked in (a page cannot load a library at run time).
if(NOT THOLA_WEB_PREFIX OR NOT EXISTS "${THOLA_WEB_PREFIX}/.complete")
  message(FATAL_ERROR "The web build needs -DTHOLA_WEB_PREFIX=<the folder tools/web_deps.sh prints>")
endif()
set(P ${THOLA_WEB_PREFIX})

function(thola_web_library target)
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set(libs)
  foreach(lib ${ARGN})
    list(APPEND libs ${P}/lib/lib${lib}.a)
  endforeach()
  set_target_properties(${target} PROPERTIES INTERFACE_LINK_LIBRARIES "${libs}")
endfunction()

thola_web_library(PkgConfig::SDL2 SDL2_ttf harfbuzz freetype SDL2 SDL2main)
set_target_properties(PkgConfig::SDL2 PROPERTIES INTERFACE_INCLUDE_DIRECTORIES
  "${P}/include/SDL2;${P}/include/freetype2;${P}/include/harfbuzz")
thola_web_library(PkgConfig::LIBPNG png16 z)
set_target_properties(PkgConfig::LIBPNG PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${P}/include)
thola_web_library(PkgConfig::BOX2D box2d)
set_target_properties(PkgConfig::BOX2D PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${P}/include)
thola_web_library(JPEG::JPEG jpeg)
set_target_properties(JPEG::JPEG PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${P}/include)
thola_web_library(OpenSSL::Crypto crypto)
# Header-only or declarations only: the machine's own copies (Debian's nlohmann-json3-dev and
# libcurl's -dev package), apart from the machine's other headers.
find_path(THOLA_JSON_HEADERS nlohmann/json.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
find_path(THOLA_CURL_HEADERS curl/curl.h PATHS /usr/include/${CMAKE_LIBRARY_ARCHITECTURE} /usr/include
  /usr/include/x86_64-linux-gnu NO_CMAKE_FIND_ROOT_PATH REQUIRED)
file(COPY ${THOLA_JSON_HEADERS}/nlohmann ${THOLA_CURL_HEADERS}/curl DESTINATION ${CMAKE_BINARY_DIR}/web_include)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES
  ${CMAKE_BINARY_DIR}/web_include)
# No threads in a page that is not cross-origin isolated; the game falls back where it uses them.
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)
set(JPEG_INCLUDE_DIRS ${P}/include)
set(OPENSSL_INCLUDE_DIR ${P}/include)
# HTTP goes through the browser's fetch; libcurl's headers only declare the desktop's path.
set(CURL_INCLUDE_DIRS ${CMAKE_BINARY_DIR}/web_include)

# What libc++ 14 lacks of C++20 (platform/web_compat.h) before every source, and a
# <coroutine> that is that header; the coroutines need WebAssembly tail calls.
# Written only when it differs: a new file each configure would build every source again.
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/web_std/coroutine CONTENT "#pragma once\n#include \"platform/web_compat.h\"\n")
# The project is kept warning-free with g++; clang's warnings differ (-Woverloaded-virtual,
# -Wunused-private-field...): shown, not fatal, in this build alone, as in the fuzz build. The
# experimental coroutines' deprecation is what the stand-in is for.
add_compile_options(-include ${CMAKE_SOURCE_DIR}/platform/web_compat.h -mtail-call -fexceptions
  -Wno-deprecated-experimental-coroutine -Wno-error)
include_directories(BEFORE SYSTEM ${CMAKE_BINARY_DIR}/web_std)
add_link_options(-mtail-call -fexceptions)
# Everything compiled for size: the program is most of what a first visit downloads, and a
# frame's work is well under a millisecond either way.
add_compile_options($<$<NOT:$<CONFIG:Debug>>:-Os>)
