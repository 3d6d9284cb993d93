// libcurl, opened when the first request needs it rather than at start: a run
// that speaks no HTTP (a plain start has no service address) never loads it,
// nor the thirty libraries it brings (TLS, Kerberos, LDAP, SSH...). Only the
// types and constants of <curl/curl.h> are used at build time; every call goes
// through these pointers.
#pragma once

#include <curl/curl.h>

#include <memory>
#include <string>

namespace platform {

struct CurlLibrary {
  decltype(&curl_global_init) global_init = nullptr;
  decltype(&curl_easy_init) easy_init = nullptr;
  decltype(&curl_easy_setopt) easy_setopt = nullptr;
  decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
  decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
  decltype(&curl_easy_strerror) easy_strerror = nullptr;
  decltype(&curl_slist_append) slist_append = nullptr;
  decltype(&curl_slist_free_all) slist_free_all = nullptr;
  decltype(&curl_multi_init) multi_init = nullptr;
  decltype(&curl_multi_cleanup) multi_cleanup = nullptr;
  decltype(&curl_multi_add_handle) multi_add_handle = nullptr;
  decltype(&curl_multi_remove_handle) multi_remove_handle = nullptr;
  decltype(&curl_multi_perform) multi_perform = nullptr;
  decltype(&curl_multi_poll) multi_poll = nullptr;
  decltype(&curl_multi_info_read) multi_info_read = nullptr;

  // Opens `file` (a name the dynamic loader looks up, or a path) with every
  // function above and libcurl's global set-up done; null with `error` saying
  // why when the library or one of its functions is missing.
  static std::unique_ptr<CurlLibrary> open(const std::string& file, std::string& error);
};

}  // namespace platform
