/*
 * Loads a library with dlopen and looks up its functions one at a time; one failed lookup marks it
 * incomplete, so the destructor closes it.
 */
#include "platform/library_binder.h"

#include <dlfcn.h>

namespace platform {

LibraryBinder::LibraryBinder(const std::string& file, std::string& error) : file_(file), error_(error) {
  handle_ = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle_) {
    const char* why = dlerror();
    error_ = why ? why : file + " cannot be loaded";
  }
}

LibraryBinder::~LibraryBinder() {
  if (handle_ && missing_) dlclose(handle_);
}

void* LibraryBinder::find(const char* name) {
  void* fn = handle_ ? dlsym(handle_, name) : nullptr;
  // Only the first missing name is reported; later ones leave `error_` alone.
  if (!fn && handle_ && !missing_) {
    error_ = file_ + " has no " + name;
    missing_ = true;
  }
  return fn;
}

bool LibraryBinder::complete() { return handle_ && !missing_; }

}  // namespace platform
