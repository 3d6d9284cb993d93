// Purchase signatures: strict base64, SHA1withRSA signing and verification
// through OpenSSL, and keys that are not keys.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "../platform/mapped_library.h"
#include "services/billing/crypto_library.h"
#include "services/billing/rsa_signature.h"

namespace {

TEST(Base64, RoundTripsAndRejectsWhatIsNotBase64) {
  // The last sample starts with a zero byte, so its length of 10 is given; built from the literal
  // alone, the string would end up empty.
  for (const std::string& bytes : {std::string(), std::string("f"), std::string("fo"), std::string("foo"),
                                  std::string("\0\xff\x10 binary", 10)}) {
    EXPECT_EQ(billing::Base64Decode(billing::Base64Encode(bytes)), bytes);
  }
  const std::pair<const char*, const char*> vectors[] = {{"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},
                                                         {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="},
                                                         {"foobar", "Zm9vYmFy"}};
  for (const auto& [bytes, text] : vectors) {
    EXPECT_EQ(billing::Base64Encode(bytes), text);
    EXPECT_EQ(billing::Base64Decode(text), bytes);
  }
  EXPECT_EQ(billing::Base64Encode("\xff\xfe\xfd"), "//79");
  // The last two have correct padding but non-zero leftover bits: in Zm9vYh== the h is 33, or
  // 100001, and only its top two bits belong to the byte. Accepting them would let several texts
  // stand for the same bytes.
  for (const char* bad : {"Zm9vYg=", "Zm9v Yg==", "Zm9vYg=a", "Zm=vYg==", "Zm9vYg\n==", "Zm9v!g==", "====", "Zm9vYh==", "Zm9vYmF="}) {
    EXPECT_FALSE(billing::Base64Decode(bad)) << bad;
  }
}

TEST(Sha1Rsa, SignedTextVerifiesAndEveryChangeIsRefused) {
  const auto pem = billing::GenerateRsaKeyPem();
  ASSERT_TRUE(pem);
  const auto pub = billing::PublicKeyBase64(*pem);
  ASSERT_TRUE(pub);
  EXPECT_EQ(pub->size(), 392u);  // a 2048-bit key, as a store's console shows it
  EXPECT_TRUE(billing::IsRsaPublicKey(*pub));
  const std::string text = R"({"productId":"fennickquenzapack1","purchaseToken":"abc"})";
  const auto sig = billing::SignSha1Rsa(*pem, text);
  ASSERT_TRUE(sig);
  EXPECT_EQ(billing::VerifySha1Rsa(*pub, text, *sig), billing::Verification::Valid);

  std::string changed = text;
  changed[5] ^= 1;
  EXPECT_EQ(billing::VerifySha1Rsa(*pub, changed, *sig), billing::Verification::Mismatch);
  EXPECT_EQ(billing::VerifySha1Rsa(*pub, text + " ", *sig), billing::Verification::Mismatch);
  std::string badSig = *sig;
  // The swapped letter differs from the old one and is still base64, so the signature decodes and
  // fails as Mismatch, not as BadSignatureText.
  badSig[10] = badSig[10] == 'A' ? 'B' : 'A';
  EXPECT_EQ(billing::VerifySha1Rsa(*pub, text, badSig), billing::Verification::Mismatch);
  // Every change of the signature's last data character is refused, even one that only touches unused bits.
  const size_t last = sig->find('=') == std::string::npos ? sig->size() - 1 : sig->find('=') - 1;
  // 256 signature bytes are 85 groups of three plus one, so the last data character holds two used
  // and four unused bits. A change may therefore end as Mismatch or as BadSignatureText, and only
  // Valid is excluded.
  for (const char c : std::string("ABCDEFGHIJKLMNOPabcdef0123+/")) {
    if (c == (*sig)[last]) continue;
    std::string s = *sig;
    s[last] = c;
    EXPECT_NE(billing::VerifySha1Rsa(*pub, text, s), billing::Verification::Valid) << s;
  }
  EXPECT_EQ(billing::VerifySha1Rsa(*pub, text, "%%%"), billing::Verification::BadSignatureText);
  EXPECT_EQ(billing::VerifySha1Rsa(*pub, text, ""), billing::Verification::BadSignatureText);

  // Another store's key, a key with a byte more, and texts that are no key.
  const auto other = billing::PublicKeyBase64(*billing::GenerateRsaKeyPem());
  EXPECT_EQ(billing::VerifySha1Rsa(*other, text, *sig), billing::Verification::Mismatch);
  auto der = *billing::Base64Decode(*pub);
  // A complete key followed by one byte more: the check has to insist that the key ends where the
  // data ends.
  EXPECT_FALSE(billing::IsRsaPublicKey(billing::Base64Encode(der + "x")));
  // 200 characters are whole groups of four, so the cut key is still good base64 and fails only as
  // a key.
  for (const std::string& key : {std::string(), std::string("AAAA"), pub->substr(0, 200), std::string("not a key")}) {
    EXPECT_FALSE(billing::IsRsaPublicKey(key)) << key;
    EXPECT_EQ(billing::VerifySha1Rsa(key, text, *sig), billing::Verification::BadKey) << key;
  }
  EXPECT_FALSE(billing::SignSha1Rsa("not a pem", text));
}

TEST(Sha1Rsa, LibcryptoIsOpenedByTheFirstUseNotBefore) {
  EXPECT_TRUE(billing::Base64Decode("Zm9v")) << "base64 needs no libcrypto";
  // Holds only in a process that has not loaded libcrypto yet, so no signing test may have run
  // there before.
  EXPECT_FALSE(testing::LibraryMapped("libcrypto")) << "nothing has signed, verified or drawn a random number yet";
  EXPECT_EQ(billing::RandomHex(4).size(), 8u);
  EXPECT_TRUE(testing::LibraryMapped("libcrypto"));
  std::string why;
  EXPECT_FALSE(billing::CryptoLibrary::open("libcrypto-not-installed.so.3", why));
  EXPECT_NE(why.find("libcrypto-not-installed.so.3"), std::string::npos) << why;
  // Opening must look up the functions as well as load the file, and the message names a missing
  // one.
  EXPECT_FALSE(billing::CryptoLibrary::open("libz.so.1", why)) << "loads, but is not libcrypto";
  EXPECT_NE(why.find("has no BIO_free"), std::string::npos) << why;
}

TEST(Sha1Rsa, RandomTokensDiffer) {
  // 24 random bytes are 192 bits in 48 hex digits, so two equal tokens mean a broken generator,
  // not bad luck.
  const auto a = billing::RandomHex(24), b = billing::RandomHex(24);
  EXPECT_EQ(a.size(), 48u);
  EXPECT_NE(a, b);
}

}  // namespace
