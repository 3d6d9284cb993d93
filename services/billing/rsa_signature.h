// SHA1withRSA signatures as app stores sign purchases: the signature is over
// the exact bytes of the purchase JSON, written in base64; the public key is
// the base64 text of its DER form (SubjectPublicKeyInfo), as a store's
// developer console shows it. The keys and signatures through OpenSSL's
// libcrypto, opened at first use (crypto_library.h): without it, every
// function gives its failure answer. Base64 is our own.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace billing {

// Standard base64 with padding, no line breaks.
std::string Base64Encode(std::string_view bytes);
// Strict: only the base64 alphabet, a length that is a multiple of 4, padding
// only at the end, and the canonical text of its bytes (the last character's
// unused bits zero). nullopt otherwise.
std::optional<std::string> Base64Decode(std::string_view text);

// A fresh 2048-bit RSA key as PKCS#8 PEM text; nullopt when OpenSSL fails.
std::optional<std::string> GenerateRsaKeyPem();
// The base64 DER public key of a PEM private key; nullopt when it is not one.
std::optional<std::string> PublicKeyBase64(const std::string& privateKeyPem);
// base64 SHA1withRSA signature of `data`; nullopt when the key is not usable.
std::optional<std::string> SignSha1Rsa(const std::string& privateKeyPem, std::string_view data);

enum class Verification { Valid, BadKey, BadSignatureText, Mismatch };
// Checks a base64 signature over `data` with a base64 DER public key (EVP_DigestVerify).
Verification VerifySha1Rsa(const std::string& publicKeyBase64, std::string_view data,
                           const std::string& signatureBase64);
const char* VerificationText(Verification v);
// True when the text is the base64 DER form of an RSA public key.
bool IsRsaPublicKey(const std::string& publicKeyBase64);

// `n` random bytes from OpenSSL's generator, as lower-case hex.
std::string RandomHex(size_t n);

}  // namespace billing
