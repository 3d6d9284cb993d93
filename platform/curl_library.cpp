/*
 * Loads libcurl at run time and binds its functions by name into the returned object, through
 * which callers then reach curl. When loading fails the result is null.
 */
#include "platform/curl_library.h"

#include <mutex>

#include "platform/library_binder.h"

namespace platform {

std::unique_ptr<CurlLibrary> CurlLibrary::open(const std::string& file, std::string& error) {
  auto lib = LibraryBinder::load<CurlLibrary>(file, error, [](LibraryBinder& bind, CurlLibrary& lib) {
    bind(lib.global_init, "curl_global_init");
    bind(lib.easy_init, "curl_easy_init");
    bind(lib.easy_setopt, "curl_easy_setopt");
    bind(lib.easy_getinfo, "curl_easy_getinfo");
    bind(lib.easy_cleanup, "curl_easy_cleanup");
    bind(lib.easy_strerror, "curl_easy_strerror");
    bind(lib.slist_append, "curl_slist_append");
    bind(lib.slist_free_all, "curl_slist_free_all");
    bind(lib.multi_init, "curl_multi_init");
    bind(lib.multi_cleanup, "curl_multi_cleanup");
    bind(lib.multi_add_handle, "curl_multi_add_handle");
    bind(lib.multi_remove_handle, "curl_multi_remove_handle");
    bind(lib.multi_perform, "curl_multi_perform");
    bind(lib.multi_poll, "curl_multi_poll");
    bind(lib.multi_info_read, "curl_multi_info_read");
  });
  if (!lib) return nullptr;
  // Not thread-safe in libcurl, and counted: once for the process is enough.
  static std::once_flag once;
  // Reached only after a successful load, so a failed open() leaves the flag unused and a later
  // one can still initialise. Threads arriving together wait here until the first has finished.
  std::call_once(once, [&] { lib->global_init(CURL_GLOBAL_DEFAULT); });
  return lib;
}

}  // namespace platform
