/*
 * Turns keys, signatures and random bytes into text and back, on top of libcrypto and a
 * hand-written base64. Signing reads the PEM private key, signs the bytes and encodes the result;
 * checking decodes the public key and the signature, then lets libcrypto compare them with the
 * data. Handles from libcrypto sit in unique_ptr types with their own deleters, so each early
 * return releases them. Failures come back as nullopt, an empty string or a Verification value. No
 * key is kept between calls: it is parsed again from its text each time.
 */
#include "services/billing/rsa_signature.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "services/billing/crypto_library.h"

namespace billing {

namespace {

// Every OpenSSL call goes through the library opened at first use; where it
// cannot be opened the functions below give their failure answers.
const CryptoLibrary* crypto() { return CryptoLibrary::process(); }

// A unique_ptr calls its deleter for a non-null handle only, and such a handle came from the
// opened library, so crypto() needs no null check here.
struct PkeyFree {
  void operator()(EVP_PKEY* p) const { crypto()->EVP_PKEY_free(p); }
};
struct CtxFree {
  void operator()(EVP_MD_CTX* c) const { crypto()->EVP_MD_CTX_free(c); }
};
struct PkeyCtxFree {
  void operator()(EVP_PKEY_CTX* c) const { crypto()->EVP_PKEY_CTX_free(c); }
};
struct BioFree {
  void operator()(BIO* b) const { crypto()->BIO_free(b); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;
using MdCtx = std::unique_ptr<EVP_MD_CTX, CtxFree>;
using PkeyCtx = std::unique_ptr<EVP_PKEY_CTX, PkeyCtxFree>;
using Bio = std::unique_ptr<BIO, BioFree>;

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The value of a base64 character, -1 for any other.
int base64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  // The ranges follow the order of kBase64: 'a' is 26, 'z' 51, '0' 52 and '9' 61. Encoding and
  // decoding must agree on it.
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// Gives a null key both when the library is not available and when the text holds no readable
// private key; callers cannot tell the two apart.
Pkey readPrivateKey(const std::string& pem) {
  const CryptoLibrary* c = crypto();
  if (!c) return nullptr;
  // The BIO reads straight from the string's memory without copying it, so `pem` has to outlive
  // `bio`, as it does here.
  Bio bio(c->BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
  if (!bio) return nullptr;
  return Pkey(c->PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr));
}

Pkey readPublicKey(const std::string& base64) {
  const CryptoLibrary* c = crypto();
  const auto der = Base64Decode(base64);
  // Empty text decodes successfully to zero bytes, hence the separate check for empty.
  if (!c || !der || der->empty()) return nullptr;
  // d2i_PUBKEY moves this pointer past the bytes it has read, which is how the check below finds
  // leftovers.
  const auto* p = reinterpret_cast<const unsigned char*>(der->data());
  Pkey key(c->d2i_PUBKEY(nullptr, &p, static_cast<long>(der->size())));
  // The whole text must be the key, nothing after it.
  if (key && p != reinterpret_cast<const unsigned char*>(der->data()) + der->size()) return nullptr;
  // SubjectPublicKeyInfo can hold other kinds of key too, such as elliptic curve ones; those parse
  // but are refused here.
  if (key && c->EVP_PKEY_get_base_id(key.get()) != EVP_PKEY_RSA) return nullptr;
  return key;
}

}  // namespace

// Takes three bytes at a time as a 24-bit group and writes four 6-bit characters. A last group of
// n bytes gives n + 1 characters and the rest '='. For "M" (0x4D) the group is 0x4D0000, its first
// two values are 19 and 16, and the text is "TQ==".
std::string Base64Encode(std::string_view bytes) {
  std::string out;
  out.reserve(4 * ((bytes.size() + 2) / 3));
  for (size_t i = 0; i < bytes.size(); i += 3) {
    const size_t n = std::min<size_t>(3, bytes.size() - i);
    uint32_t group = 0;
    // The cast to unsigned char keeps bytes above 127 from being sign-extended over the rest of
    // the group.
    for (size_t k = 0; k < 3; ++k)
      group = (group << 8) | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u);
    for (size_t k = 0; k < 4; ++k) out += k <= n ? kBase64[(group >> (18 - 6 * k)) & 63] : '=';
  }
  return out;
}

// Checks the characters first, then decodes, then encodes again to compare. Empty text is valid
// and gives an empty string, not nullopt, so callers that need content must check for it.
std::optional<std::string> Base64Decode(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  size_t padding = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '=') {
      // Only the last one or two characters may be padding.
      if (i + 2 < text.size()) return std::nullopt;
      // Once a '=' has been counted, any other character is refused by the next branch, so padding
      // cannot stand in the middle.
      ++padding;
    } else if (base64Value(c) < 0 || padding > 0) {
      return std::nullopt;
    }
  }
  std::string out;
  out.reserve(text.size() / 4 * 3);
  for (size_t i = 0; i < text.size(); i += 4) {
    uint32_t group = 0;
    // '=' has the value -1, which max turns into 0; the bytes this adds are cut off after the
    // loop.
    for (size_t k = 0; k < 4; ++k) group = (group << 6) | static_cast<uint32_t>(std::max(base64Value(text[i + k]), 0));
    for (size_t k = 0; k < 3; ++k) out += static_cast<char>((group >> (16 - 8 * k)) & 0xFF);
  }
  // Each '=' stands for one byte that was not there: "TQ==" decodes to three bytes and keeps one.
  // "TR==" would give the same byte, but encodes back to "TQ==" and is refused below.
  out.resize(out.size() - padding);
  // One text per byte string: unused low bits of the last character must be
  // zero, or a changed character would still decode to the same signature.
  if (Base64Encode(out) != text) return std::nullopt;
  return out;
}

std::optional<std::string> GenerateRsaKeyPem() {
  const CryptoLibrary* c = crypto();
  if (!c) return std::nullopt;
  PkeyCtx ctx(c->EVP_PKEY_CTX_new_id(EVP_PKEY_RSA, nullptr));
  if (!ctx || c->EVP_PKEY_keygen_init(ctx.get()) <= 0 || c->EVP_PKEY_CTX_set_rsa_keygen_bits(ctx.get(), 2048) <= 0)
    return std::nullopt;
  EVP_PKEY* raw = nullptr;
  if (c->EVP_PKEY_keygen(ctx.get(), &raw) <= 0) return std::nullopt;
  // The generated key belongs to the caller of EVP_PKEY_keygen, so it goes into the owning pointer
  // at once, before the next early return.
  Pkey key(raw);
  Bio bio(c->BIO_new(c->BIO_s_mem()));
  // The null cipher and passphrase make this an unencrypted PEM; whoever stores the text has to
  // protect it.
  if (!bio || c->PEM_write_bio_PrivateKey(bio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1)
    return std::nullopt;
  char* data = nullptr;
  // `data` points into the BIO's own buffer, so the string copies it before `bio` is released on
  // return.
  const long n = c->BIO_ctrl(bio.get(), BIO_CTRL_INFO, 0, &data);  // BIO_get_mem_data
  return std::string(data, static_cast<size_t>(n));
}

std::optional<std::string> PublicKeyBase64(const std::string& privateKeyPem) {
  Pkey key = readPrivateKey(privateKeyPem);
  if (!key) return std::nullopt;
  unsigned char* der = nullptr;
  // With a null output pointer i2d_PUBKEY allocates the buffer itself. It is ours to release, so
  // the bytes are copied first and then freed with the library's own function.
  const int n = crypto()->i2d_PUBKEY(key.get(), &der);
  if (n <= 0) return std::nullopt;
  std::string bytes(reinterpret_cast<char*>(der), static_cast<size_t>(n));
  crypto()->CRYPTO_free(der, OPENSSL_FILE, OPENSSL_LINE);  // OPENSSL_free
  return Base64Encode(bytes);
}

std::optional<std::string> SignSha1Rsa(const std::string& privateKeyPem, std::string_view data) {
  Pkey key = readPrivateKey(privateKeyPem);
  if (!key) return std::nullopt;
  const CryptoLibrary* c = crypto();
  MdCtx ctx(c->EVP_MD_CTX_new());
  if (!ctx || c->EVP_DigestSignInit(ctx.get(), nullptr, c->EVP_sha1(), nullptr, key.get()) != 1)
    return std::nullopt;
  size_t size = 0;
  const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
  // A null output buffer only asks for the largest possible signature size; the call below does
  // the signing.
  if (c->EVP_DigestSign(ctx.get(), nullptr, &size, bytes, data.size()) != 1) return std::nullopt;
  std::string signature(size, '\0');
  if (c->EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(signature.data()), &size, bytes, data.size()) != 1)
    return std::nullopt;
  // The second call sets `size` to the length really written, which may be less than the room
  // asked for.
  signature.resize(size);
  return Base64Encode(signature);
}

// The key is judged before the signature, so BadKey is the answer when both are wrong. It is also
// the answer when libcrypto cannot be opened.
Verification VerifySha1Rsa(const std::string& publicKeyBase64, std::string_view data,
                           const std::string& signatureBase64) {
  Pkey key = readPublicKey(publicKeyBase64);
  if (!key) return Verification::BadKey;
  const auto signature = Base64Decode(signatureBase64);
  if (!signature || signature->empty()) return Verification::BadSignatureText;
  const CryptoLibrary* c = crypto();
  MdCtx ctx(c->EVP_MD_CTX_new());
  if (!ctx || c->EVP_DigestVerifyInit(ctx.get(), nullptr, c->EVP_sha1(), nullptr, key.get()) != 1)
    return Verification::BadKey;
  const int ok = c->EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(signature->data()),
                                  signature->size(), reinterpret_cast<const unsigned char*>(data.data()), data.size());
  // 1 is a match; 0 a mismatch and a negative value an error: both are refusals.
  return ok == 1 ? Verification::Valid : Verification::Mismatch;
}

bool IsRsaPublicKey(const std::string& publicKeyBase64) { return readPublicKey(publicKeyBase64) != nullptr; }

const char* VerificationText(Verification v) {
  switch (v) {
    case Verification::Valid:
      return "valid";
    case Verification::BadKey:
      return "the configured public key is not an RSA public key";
    case Verification::BadSignatureText:
      return "the signature is not base64";
    case Verification::Mismatch:
      return "the signature does not match the purchase";
  }
  return "?";
}

// The result has 2 * n characters, two for each byte: 0x3F becomes "3f". It is empty when the
// generator fails, so callers must check before using it as an identifier.
std::string RandomHex(size_t n) {
  std::vector<unsigned char> bytes(n);
  const CryptoLibrary* c = crypto();
  if (!c || c->RAND_bytes(bytes.data(), static_cast<int>(n)) != 1) {
    // OpenSSL's generator is seeded from the system; failing here means no entropy at all.
    return {};
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(2 * n);
  for (unsigned char b : bytes) {
    out.push_back(kHex[b >> 4]);
    out.push_back(kHex[b & 15]);
  }
  return out;
}

}  // namespace billing
