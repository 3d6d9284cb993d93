#include "platform/jpeg_library.h"

#include "platform/library_binder.h"

namespace platform {

std::unique_ptr<JpegLibrary> JpegLibrary::open(const std::string& file, std::string& error) {
#if defined(__EMSCRIPTEN__)
  // A page opens no library at run time: libjpeg is linked in.
  (void)file;
  (void)error;
  auto lib = std::make_unique<JpegLibrary>();
#define THOLA_JPEG_LINKED(name) lib->name = &::name;
  THOLA_JPEG_FUNCTIONS(THOLA_JPEG_LINKED)
#undef THOLA_JPEG_LINKED
  return lib;
#endif
  return LibraryBinder::load<JpegLibrary>(file, error, [](LibraryBinder& bind, JpegLibrary& lib) {
#define THOLA_JPEG_BIND(name) bind(lib.name, #name);
    THOLA_JPEG_FUNCTIONS(THOLA_JPEG_BIND)
#undef THOLA_JPEG_BIND
  });
}

const JpegLibrary* JpegLibrary::process(std::string* error) {
  // Loaded once for the whole process and never unloaded; a library that is
  // not there is not looked for again.
  struct Opened {
    std::string why;
    std::unique_ptr<JpegLibrary> lib;
  };
  static const Opened opened = [] {
    Opened o;
    o.lib = open(kJpegLibrary, o.why);
    return o;
  }();
  if (error) *error = opened.why;
  return opened.lib.get();
}

}  // namespace platform
