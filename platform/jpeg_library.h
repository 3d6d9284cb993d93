// libjpeg, opened by the first JPEG picture decoded rather than at start: the
// game's own pictures are PNG, so only a photo the player picks needs it.
// Only the declarations of <jpeglib.h> are used at build time; every call goes
// through these pointers, named as the functions they stand for.
#pragma once

#include <cstddef>
#include <cstdio>
// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

#include <memory>
#include <string>

namespace platform {

// The shared library asked for (the runtime that matches <jpeglib.h>).
inline constexpr char kJpegLibrary[] = "libjpeg.so.62";

#define THOLA_JPEG_FUNCTIONS(X)                                                                              \
  X(jpeg_std_error) X(jpeg_CreateDecompress) X(jpeg_destroy_decompress) X(jpeg_mem_src) X(jpeg_read_header) \
  X(jpeg_calc_output_dimensions) X(jpeg_start_decompress) X(jpeg_read_scanlines) X(jpeg_finish_decompress)

struct JpegLibrary {
#define THOLA_JPEG_POINTER(name) decltype(&::name) name = nullptr;
  THOLA_JPEG_FUNCTIONS(THOLA_JPEG_POINTER)
#undef THOLA_JPEG_POINTER

  // `file` with every function above; null with `error` saying why when the
  // library or one of its functions is missing. Once opened it stays loaded.
  static std::unique_ptr<JpegLibrary> open(const std::string& file, std::string& error);
  // The process's copy of kJpegLibrary, opened by the first call (null, for
  // good, when it cannot be, with `error` saying why); safe from any thread.
  static const JpegLibrary* process(std::string* error = nullptr);
};

}  // namespace platform
