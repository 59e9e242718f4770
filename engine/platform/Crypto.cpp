/*
 * Works on whole in-memory buffers: encrypts and decrypts by chaining 32-byte blocks, derives key
 * bytes from a password, draws random bytes and converts to and from Base64. The methods share no
 * state and do not call one another, so a caller combines them, for instance by passing derived
 * bytes in as a key. Sizes are checked before any work starts, and failures return a message
 * instead of partial output. Emscripten builds take key derivation and randomness from portable
 * code and getentropy, other builds from OpenSSL; the block cipher is Rijndael256 in both.
 */
#include "engine/platform/Crypto.h"

#ifdef __EMSCRIPTEN__
#include <unistd.h>  // getentropy: the browser's crypto.getRandomValues

#include "engine/platform/Sha1.h"
#else
#include <openssl/evp.h>
#include <openssl/rand.h>
#endif

#include <algorithm>
#include <climits>
#include <cstring>

#include "engine/platform/Rijndael256.h"

namespace wb {
namespace {

constexpr std::size_t kBlock = Rijndael256::kBlockSize;

// A character's position is its 6-bit value, so this order and the ranges in base64Value must
// change together.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Inverse of kAlphabet: 0..63 for a character of the alphabet, -1 for anything else. "=" also
// gives -1, which is how base64Decode rejects padding in the wrong place.
int base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

// Pads a copy of data, then encrypts it in place block by block. The result holds cipher text
// only: the initialisation vector is not stored in it, so the caller must keep the vector for
// cbcDecrypt.
Result<Bytes> Crypto::cbcEncrypt(std::span<const std::uint8_t> key, std::span<const std::uint8_t> iv,
                                 std::span<const std::uint8_t> data) {
    const auto cipher = Rijndael256::create(key.data(), key.size());
    if (!cipher) return Result<Bytes>::fail("Rijndael key must be 16, 24 or 32 bytes");
    if (iv.size() != kBlock) return Result<Bytes>::fail("CBC initialisation vector must be 32 bytes");

    if (data.size() > INT_MAX) return Result<Bytes>::fail("plain text too long");
    // 40 bytes of data give 32 - 8 = 24 bytes of padding and 64 bytes of output; 64 bytes give 32
    // and 96. Padding is never absent, so cbcDecrypt can always read its length from the last
    // byte.
    const std::size_t pad = kBlock - data.size() % kBlock;  // 1..32: a full block when already aligned
    Bytes out(data.size() + pad);
    if (!data.empty()) std::memcpy(out.data(), data.data(), data.size());
    std::memset(out.data() + data.size(), static_cast<int>(pad), pad);

    const std::uint8_t* previous = iv.data();
    for (std::size_t offset = 0; offset < out.size(); offset += kBlock) {
        std::uint8_t* block = out.data() + offset;
        // Mixing in the previous cipher block (the vector for the first one) makes equal plain
        // blocks encrypt differently. It has to happen before encryptBlock.
        for (std::size_t i = 0; i < kBlock; ++i)
            block[i] ^= previous[i];
        cipher->encryptBlock(block, block);
        // Points into out, at the block just encrypted; out must not be resized while the loop
        // runs.
        previous = block;
    }
    return Result<Bytes>::ok(std::move(out));
}

Result<Bytes> Crypto::cbcDecrypt(std::span<const std::uint8_t> key, std::span<const std::uint8_t> iv,
                                 std::span<const std::uint8_t> data) {
    const auto cipher = Rijndael256::create(key.data(), key.size());
    if (!cipher) return Result<Bytes>::fail("Rijndael key must be 16, 24 or 32 bytes");
    if (iv.size() != kBlock) return Result<Bytes>::fail("CBC initialisation vector must be 32 bytes");
    // The test for empty data also guarantees that out.back() below has a byte to read.
    if (data.empty() || data.size() % kBlock != 0) {
        return Result<Bytes>::fail("cipher text length is not a positive multiple of the 32-byte block");
    }

    Bytes out(data.size());
    const std::uint8_t* previous = iv.data();
    for (std::size_t offset = 0; offset < data.size(); offset += kBlock) {
        std::uint8_t* block = out.data() + offset;
        cipher->decryptBlock(data.data() + offset, block);
        // Undoes the mixing after the block is decrypted, the reverse of the order in cbcEncrypt.
        for (std::size_t i = 0; i < kBlock; ++i)
            block[i] ^= previous[i];
        // Chaining needs the cipher block, which is still intact in data; the same place in out
        // already holds plain text.
        previous = data.data() + offset;
    }

    // Check the whole padding before trusting it, so a wrong key fails instead of yielding garbage.
    const std::uint8_t pad = out.back();
    // The range test must come before the loop. A last byte of 200 in a 32-byte buffer would make
    // out.size() - pad wrap around, and 0 would pass without a single byte being compared.
    bool valid = pad >= 1 && pad <= kBlock;
    if (valid) {
        for (std::size_t i = out.size() - pad; i < out.size(); ++i)
            valid = valid && out[i] == pad;
    }
    if (!valid) return Result<Bytes>::fail("padding is invalid and cannot be removed");
    // Removes 1 to 32 bytes. When cbcEncrypt was given empty data, its one block is all padding
    // and the result here is empty, which still counts as success.
    out.erase(out.end() - pad, out.end());
    return Result<Bytes>::ok(std::move(out));
}

Result<Bytes> Crypto::pbkdf2HmacSha1(std::span<const std::uint8_t> password,
                                     std::span<const std::uint8_t> salt, int iterations, std::size_t length) {
    if (iterations < 1) return Result<Bytes>::fail("PBKDF2 needs at least one iteration");
    // OpenSSL takes these sizes as int, so the limits keep the casts below from overflowing. They
    // apply to the portable branch too, which makes both builds accept the same input.
    if (length == 0 || length > INT_MAX || password.size() > INT_MAX || salt.size() > INT_MAX) {
        return Result<Bytes>::fail("PBKDF2 length out of range");
    }
#ifdef __EMSCRIPTEN__
    return Result<Bytes>::ok(pbkdf2HmacSha1Portable(password, salt, iterations, length));
#else
    Bytes out(length);
    // OpenSSL wants non-null pointers even for empty inputs.
    static const std::uint8_t kEmpty = 0;
    const char* pass = password.empty() ? reinterpret_cast<const char*>(&kEmpty)
                                        : reinterpret_cast<const char*>(password.data());
    const std::uint8_t* saltData = salt.empty() ? &kEmpty : salt.data();
    // OpenSSL returns 1 on success; any other result discards the buffer.
    if (PKCS5_PBKDF2_HMAC(pass, static_cast<int>(password.size()), saltData, static_cast<int>(salt.size()),
                          iterations, EVP_sha1(), static_cast<int>(length), out.data()) != 1) {
        return Result<Bytes>::fail("PBKDF2 key derivation failed");
    }
    return Result<Bytes>::ok(std::move(out));
#endif
}

// A count of 0 succeeds with an empty buffer and does not touch the random source.
Result<Bytes> Crypto::randomBytes(std::size_t count) {
    if (count > INT_MAX) return Result<Bytes>::fail("too many random bytes requested");
    Bytes out(count);
#ifdef __EMSCRIPTEN__
    // getentropy gives at most 256 bytes a call.
    for (std::size_t done = 0; done < count; done += 256) {
        // The last request is cut to what remains: 600 bytes are fetched as 256, 256 and 88.
        if (getentropy(out.data() + done, std::min<std::size_t>(256, count - done)) != 0)
            return Result<Bytes>::fail("secure random source is unavailable");
    }
#else
    if (count > 0 && RAND_bytes(out.data(), static_cast<int>(count)) != 1) {
        return Result<Bytes>::fail("secure random source is unavailable");
    }
#endif
    return Result<Bytes>::ok(std::move(out));
}

std::string Crypto::base64Encode(std::span<const std::uint8_t> data) {
    std::string out;
    // Exact output size: each started group of 3 bytes becomes 4 characters, so 4 bytes reserve 6
    // / 3 * 4 = 8.
    out.reserve((data.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= data.size(); i += 3) {
        const std::uint32_t v =
            (std::uint32_t{data[i]} << 16) | (std::uint32_t{data[i + 1]} << 8) | data[i + 2];
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    const std::size_t rest = data.size() - i;
    // One leftover byte fills two digits, the second padded with zero bits. 0x4d becomes 0x4d0000,
    // whose top digits are 19 and 16, giving "TQ==".
    if (rest == 1) {
        const std::uint32_t v = std::uint32_t{data[i]} << 16;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += "==";
    } else if (rest == 2) {
        const std::uint32_t v = (std::uint32_t{data[i]} << 16) | (std::uint32_t{data[i + 1]} << 8);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

// Decodes four characters at a time into a 24-bit value and emits up to three bytes from it. Empty
// text yields an empty buffer, not std::nullopt.
std::optional<Bytes> Crypto::base64Decode(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    Bytes out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        int padding = 0;
        // Padding is recognised only at the end of the last group. In "T===" it counts as 2, and
        // the remaining "=" then fails in base64Value.
        if (last && text[i + 3] == '=') padding = text[i + 2] == '=' ? 2 : 1;
        std::uint32_t v = 0;
        for (int k = 0; k < 4; ++k) {
            int digit = 0;
            if (k < 4 - padding) {
                digit = base64Value(text[i + k]);
                if (digit < 0) return std::nullopt;  // includes "=" anywhere but the tail
            }
            // Padding positions shift in zeros, so v has 24 bits whatever the padding. "TQ=="
            // gives 0x4d0000 and the byte 0x4d; "TR==" gives 0x4d1000 and is refused by the check
            // below.
            v = (v << 6) | static_cast<std::uint32_t>(digit);
        }
        // Spare bits must be zero, so every byte string has exactly one accepted spelling.
        if ((padding == 1 && (v & 0xff) != 0) || (padding == 2 && (v & 0xffff) != 0)) return std::nullopt;
        out.push_back(static_cast<std::uint8_t>(v >> 16));
        if (padding < 2) out.push_back(static_cast<std::uint8_t>(v >> 8));
        if (padding < 1) out.push_back(static_cast<std::uint8_t>(v));
    }
    return out;
}

}  // namespace wb
