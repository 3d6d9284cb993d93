// libcrypto, opened by the first signature, key or random number the store
// needs rather than at start: a run that buys nothing never loads it. Only the
// declarations of <openssl/...> are used at build time; every call goes
// through these pointers, named as the functions they stand for.
#pragma once

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <memory>
#include <string>

namespace billing {

// The shared library asked for (the Debian runtime of OpenSSL 3).
inline constexpr char kCryptoLibrary[] = "libcrypto.so.3";

#define THOLA_CRYPTO_FUNCTIONS(X)                                                                              \
  X(BIO_free) X(BIO_new) X(BIO_new_mem_buf) X(BIO_s_mem) X(BIO_ctrl) X(CRYPTO_free) X(EVP_DigestSign)          \
  X(EVP_DigestSignInit) X(EVP_DigestVerify) X(EVP_DigestVerifyInit) X(EVP_MD_CTX_free) X(EVP_MD_CTX_new)       \
  X(EVP_PKEY_CTX_free) X(EVP_PKEY_CTX_new_id) X(EVP_PKEY_CTX_set_rsa_keygen_bits) X(EVP_PKEY_get_base_id)      \
  X(EVP_PKEY_free) X(EVP_PKEY_keygen) X(EVP_PKEY_keygen_init) X(EVP_sha1) X(PEM_read_bio_PrivateKey)           \
  X(PEM_write_bio_PrivateKey) X(RAND_bytes) X(d2i_PUBKEY) X(i2d_PUBKEY)

struct CryptoLibrary {
#define THOLA_CRYPTO_POINTER(name) decltype(&::name) name = nullptr;
  THOLA_CRYPTO_FUNCTIONS(THOLA_CRYPTO_POINTER)
#undef THOLA_CRYPTO_POINTER

  // `file` with every function above; null with `error` saying why when the
  // library or one of its functions is missing. Once opened it stays loaded.
  static std::unique_ptr<CryptoLibrary> open(const std::string& file, std::string& error);
  // The process's copy of kCryptoLibrary, opened by the first call (null,
  // for good, when it cannot be); safe from any thread.
  static const CryptoLibrary* process();
};

}  // namespace billing
