#include "services/billing/crypto_library.h"

#include "platform/library_binder.h"

namespace billing {

std::unique_ptr<CryptoLibrary> CryptoLibrary::open(const std::string& file, std::string& error) {
#if defined(__EMSCRIPTEN__)
  // A page opens no library at run time: libcrypto is linked in.
  (void)file;
  (void)error;
  auto lib = std::make_unique<CryptoLibrary>();
#define THOLA_CRYPTO_LINKED(name) lib->name = &::name;
  THOLA_CRYPTO_FUNCTIONS(THOLA_CRYPTO_LINKED)
#undef THOLA_CRYPTO_LINKED
  return lib;
#endif
  return platform::LibraryBinder::load<CryptoLibrary>(file, error, [](platform::LibraryBinder& bind, CryptoLibrary& lib) {
#define THOLA_CRYPTO_BIND(name) bind(lib.name, #name);
    THOLA_CRYPTO_FUNCTIONS(THOLA_CRYPTO_BIND)
#undef THOLA_CRYPTO_BIND
  });
}

const CryptoLibrary* CryptoLibrary::process() {
  // Loaded once for the whole process and never unloaded (OpenSSL keeps
  // process-wide state); a library that is not there is not looked for again.
  static const std::unique_ptr<CryptoLibrary> lib = [] {
    std::string ignored;
    return open(kCryptoLibrary, ignored);
  }();
  return lib.get();
}

}  // namespace billing
