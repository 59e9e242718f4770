/*
 * Seals text under a passphrase and opens it again. Encrypt draws a salt and an IV, derives the
 * key from passphrase and salt, and packs salt, IV and cipher blocks into one Base64 string.
 * Decrypt cuts that string at the same offsets and derives the same key, so sizes, order and
 * iteration count must match on both sides or stored records stop opening.
 */
#include "game/core/StringCipher.h"

#include "engine/platform/Utf8.h"

namespace {

constexpr std::size_t kKeyBytes = StringCipher::Keysize / 8;
constexpr std::size_t kSaltBytes = 32;
constexpr std::size_t kIvBytes = 32;

}  // namespace

wb::Result<wb::Bytes> StringCipher::Generate256BitsOfRandomEntropy() {
    return wb::Crypto::randomBytes(32);
}

wb::Result<std::string> StringCipher::Encrypt(const std::string& plainText, const std::string& passPhrase) {
    using R = wb::Result<std::string>;
    // Decrypt insists on UTF-8, so refuse here what could never be read back.
    if (!wb::Utf8::isValid(plainText)) return R::fail("plain text is not valid UTF-8");
    auto salt = Generate256BitsOfRandomEntropy();
    if (!salt) return R::fail(salt.error());
    auto iv = Generate256BitsOfRandomEntropy();
    if (!iv) return R::fail(iv.error());
    // The fresh salt gives each call a different key, even for the same passphrase.
    const auto key =
        wb::Crypto::pbkdf2HmacSha1(wb::asBytes(passPhrase), salt.value(), DerivationIterations, kKeyBytes);
    if (!key) return R::fail(key.error());
    const auto cipher = wb::Crypto::cbcEncrypt(key.value(), iv.value(), wb::asBytes(plainText));
    if (!cipher) return R::fail(cipher.error());

    // Moves the salt's bytes out, so this must come after the key derivation that reads them.
    wb::Bytes whole = std::move(salt).value();
    whole.insert(whole.end(), iv.value().begin(), iv.value().end());
    whole.insert(whole.end(), cipher.value().begin(), cipher.value().end());
    return R::ok(wb::Crypto::base64Encode(whole));
}

wb::Result<std::string> StringCipher::Decrypt(const std::string& cipherText, const std::string& passPhrase) {
    using R = wb::Result<std::string>;
    const auto bytes = wb::Crypto::base64Decode(cipherText);
    if (!bytes) return R::fail("cipher text is not valid Base64");
    // The minimum is 32 + 32 + 32 = 96 bytes: salt, IV and one cipher block, which padding makes
    // necessary even for empty text. The check also keeps the subspan offsets below within the
    // data.
    if (bytes->size() < kSaltBytes + kIvBytes + 32) return R::fail("cipher text is too short");
    const std::span<const std::uint8_t> all(*bytes);
    const auto salt = all.subspan(0, kSaltBytes);
    const auto iv = all.subspan(kSaltBytes, kIvBytes);
    const auto cipher = all.subspan(kSaltBytes + kIvBytes);

    const auto key =
        wb::Crypto::pbkdf2HmacSha1(wb::asBytes(passPhrase), salt, DerivationIterations, kKeyBytes);
    if (!key) return R::fail(key.error());
    const auto plain = wb::Crypto::cbcDecrypt(key.value(), iv, cipher);
    if (!plain) return R::fail(plain.error());
    std::string text(plain.value().begin(), plain.value().end());
    // Another passphrase passes the padding check about once in 256 tries; the UTF-8 check turns
    // that near-certainly into an error as well.
    if (!wb::Utf8::isValid(text)) return R::fail("decrypted text is not valid UTF-8");
    return R::ok(std::move(text));
}
