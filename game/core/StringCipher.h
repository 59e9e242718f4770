// A passphrase-based string cipher for records kept in the settings store. The text is
// Base64(salt[32] | iv[32] | Rijndael-256-CBC blocks), the key PBKDF2-HMAC-SHA1 of the passphrase.
#pragma once

#include <string>

#include "engine/platform/Crypto.h"
#include "engine/platform/Result.h"

/// Static string encryption.
class StringCipher {
  public:
    /// Bits of key and of cipher block.
    static constexpr int Keysize = 256;
    /// PBKDF2 iterations for the key.
    static constexpr int DerivationIterations = 1000;

    /// Encrypts plainText (UTF-8) with passPhrase under fresh random salt and IV; the Base64 cipher text.
    /// Fails for text that is not valid UTF-8 or when no secure random source is available.
    static wb::Result<std::string> Encrypt(const std::string& plainText, const std::string& passPhrase);
    /// Decrypts cipherText made by Encrypt. Fails, never yielding garbage as success, for text that is
    /// not Base64, too short or misaligned, has bad padding (the usual sign of another passphrase), or
    /// does not decrypt to valid UTF-8.
    static wb::Result<std::string> Decrypt(const std::string& cipherText, const std::string& passPhrase);
    /// 32 bytes from the secure random source.
    static wb::Result<wb::Bytes> Generate256BitsOfRandomEntropy();
};
