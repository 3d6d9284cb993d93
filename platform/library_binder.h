// Opens a shared library when it is first needed and finds its functions by
// name, for the libraries the game loads late (libcurl, libcrypto, libjpeg)
// instead of at start. Once every function is found the library stays loaded
// for the rest of the process: those libraries keep process-wide state that is
// not safe to unload.
#pragma once

#include <memory>
#include <string>

namespace platform {

class LibraryBinder {
 public:
  // `error` says why when the file or a function is missing.
  LibraryBinder(const std::string& file, std::string& error);
  ~LibraryBinder();
  LibraryBinder(const LibraryBinder&) = delete;
  LibraryBinder& operator=(const LibraryBinder&) = delete;

  bool opened() const { return handle_ != nullptr; }
  // Points `fn` at the library's function `name` (null when it has none).
  template <class Fn>
  void operator()(Fn*& fn, const char* name) {
    fn = reinterpret_cast<Fn*>(find(name));
  }
  // True when every function asked for was found; otherwise the library is
  // closed again (nothing of it was called).
  bool complete();

  // A new `Lib` whose function pointers `bindAll(binder, lib)` points into
  // `file`; null with `error` saying why when the file or a function is
  // missing.
  template <class Lib, class BindAll>
  static std::unique_ptr<Lib> load(const std::string& file, std::string& error, BindAll bindAll) {
    LibraryBinder bind(file, error);
    if (!bind.opened()) return nullptr;
    auto lib = std::make_unique<Lib>();
    bindAll(bind, *lib);
    if (!bind.complete()) return nullptr;
    return lib;
  }

 private:
  void* find(const char* name);

  std::string file_;
  std::string& error_;
  void* handle_ = nullptr;
  bool missing_ = false;
};

}  // namespace platform
