/*
 * Computes SHA-1 incrementally and builds HMAC and PBKDF2 on top. update() gathers bytes in a
 * 64-byte buffer and compress() folds each full block into h_; finish() sends its padding through
 * the same path, so an object yields one digest. PBKDF2 makes one HmacSha1 per password and copies
 * its prepared hash states for each MAC.
 */
#include "engine/platform/Sha1.h"

#include <algorithm>
#include <cstring>

namespace wb {
namespace {

// n must be 1 to 31, since n = 0 would shift by the full 32 bits, which is undefined.
std::uint32_t rotl(std::uint32_t v, int n) {
    return (v << n) | (v >> (32 - n));
}

// HMAC-SHA1 with the key's inner and outer pads hashed once and reused for every block.
class HmacSha1 {
  public:
    // A key longer than 64 bytes is replaced by its 20-byte digest; a shorter one is padded with
    // zeros. The empty case skips memcpy, because an empty span may hold a null pointer.
    explicit HmacSha1(std::span<const std::uint8_t> key) {
        std::array<std::uint8_t, Sha1::kBlockSize> k{};
        if (key.size() > Sha1::kBlockSize) {
            const Sha1::Digest d = Sha1::of(key);
            std::copy(d.begin(), d.end(), k.begin());
        } else if (!key.empty()) {
            std::memcpy(k.data(), key.data(), key.size());
        }
        std::array<std::uint8_t, Sha1::kBlockSize> pad{};
        for (std::size_t i = 0; i < pad.size(); ++i)
            pad[i] = static_cast<std::uint8_t>(k[i] ^ 0x36);
        inner_.update(pad);
        for (std::size_t i = 0; i < pad.size(); ++i)
            pad[i] = static_cast<std::uint8_t>(k[i] ^ 0x5c);
        outer_.update(pad);
    }

    // Hashes a and b as one joined message after the inner pad, then hashes that digest after the
    // outer pad. Working on copies keeps inner_ and outer_ ready for the next call.
    Sha1::Digest mac(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b = {}) const {
        Sha1 in = inner_;
        in.update(a);
        in.update(b);
        const Sha1::Digest inner = in.finish();
        Sha1 out = outer_;
        out.update(inner);
        return out.finish();
    }

  private:
    Sha1 inner_;
    Sha1 outer_;
};

}  // namespace

Sha1::Sha1() : h_{0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u, 0xC3D2E1F0u} {}

void Sha1::update(std::span<const std::uint8_t> data) {
    length_ += data.size();
    std::size_t i = 0;
    while (i < data.size()) {
        // With an empty buffer, 100 bytes are taken as 64, which are compressed at once, and 36,
        // which wait.
        const std::size_t take = std::min(kBlockSize - buffered_, data.size() - i);
        std::memcpy(buffer_.data() + buffered_, data.data() + i, take);
        buffered_ += take;
        i += take;
        if (buffered_ == kBlockSize) {
            compress(buffer_.data());
            buffered_ = 0;
        }
    }
}

Sha1::Digest Sha1::finish() {
    // Read before padding, because update() counts the padding bytes in length_ too.
    const std::uint64_t bits = length_ * 8;
    static const std::uint8_t kOne = 0x80;
    static const std::array<std::uint8_t, kBlockSize> kZeros{};
    update({&kOne, 1});
    // Zeros run up to byte 56 of a block, leaving 8 for the length. A 3-byte message has 4 bytes
    // buffered after the 0x80 and gets 52 zeros; a 56-byte one has 57 and gets 63, spilling into
    // another block.
    const std::size_t zeros = buffered_ <= 56 ? 56 - buffered_ : 56 + kBlockSize - buffered_;
    update({kZeros.data(), zeros});
    std::array<std::uint8_t, 8> len{};
    for (int k = 0; k < 8; ++k)
        len[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(bits >> (56 - 8 * k));
    // These 8 bytes complete the block, so this call runs the last compress() and h_ is final.
    update(len);
    Digest d{};
    for (std::size_t w = 0; w < 5; ++w)
        for (std::size_t k = 0; k < 4; ++k)
            d[w * 4 + k] = static_cast<std::uint8_t>(h_[w] >> (24 - 8 * k));
    return d;
}

Sha1::Digest Sha1::of(std::span<const std::uint8_t> data) {
    Sha1 s;
    s.update(data);
    return s.finish();
}

void Sha1::compress(const std::uint8_t* block) {
    std::array<std::uint32_t, 80> w{};
    for (std::size_t t = 0; t < 16; ++t)
        w[t] = (std::uint32_t{block[4 * t]} << 24) | (std::uint32_t{block[4 * t + 1]} << 16) |
               (std::uint32_t{block[4 * t + 2]} << 8) | block[4 * t + 3];
    // Stretches the 16 big-endian message words to the 80 that the rounds use, one each.
    for (std::size_t t = 16; t < 80; ++t)
        w[t] = rotl(w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16], 1);
    std::uint32_t a = h_[0], b = h_[1], c = h_[2], d = h_[3], e = h_[4];
    for (std::size_t t = 0; t < 80; ++t) {
        std::uint32_t f, k;
        if (t < 20) {
            f = (b & c) | (~b & d);
            k = 0x5A827999u;
        } else if (t < 40) {
            f = b ^ c ^ d;
            k = 0x6ED9EBA1u;
        } else if (t < 60) {
            f = (b & c) | (b & d) | (c & d);
            k = 0x8F1BBCDCu;
        } else {
            f = b ^ c ^ d;
            k = 0xCA62C1D6u;
        }
        const std::uint32_t temp = rotl(a, 5) + f + e + k + w[t];
        e = d;
        d = c;
        c = rotl(b, 30);
        b = a;
        a = temp;
    }
    h_[0] += a;
    h_[1] += b;
    h_[2] += c;
    h_[3] += d;
    h_[4] += e;
}

std::vector<std::uint8_t> pbkdf2HmacSha1Portable(std::span<const std::uint8_t> password,
                                                 std::span<const std::uint8_t> salt, int iterations,
                                                 std::size_t length) {
    std::vector<std::uint8_t> out;
    // An iteration count below 1 gives an empty result, whatever length was asked for.
    if (iterations < 1) return out;
    out.reserve(length);
    const HmacSha1 prf(password);
    // Blocks are numbered from 1, and the number follows the salt in big-endian order. For 32
    // bytes the loop runs twice, taking 20 bytes and then 12.
    for (std::uint32_t blockIndex = 1; out.size() < length; ++blockIndex) {
        const std::array<std::uint8_t, 4> index{
            static_cast<std::uint8_t>(blockIndex >> 24), static_cast<std::uint8_t>(blockIndex >> 16),
            static_cast<std::uint8_t>(blockIndex >> 8), static_cast<std::uint8_t>(blockIndex)};
        Sha1::Digest u = prf.mac(salt, index);
        Sha1::Digest t = u;
        // Starts at 1 because t already holds the first MAC; each further one is the MAC of the
        // one before, XORed in.
        for (int i = 1; i < iterations; ++i) {
            u = prf.mac(u);
            for (std::size_t k = 0; k < t.size(); ++k)
                t[k] ^= u[k];
        }
        const std::size_t take = std::min(t.size(), length - out.size());
        out.insert(out.end(), t.begin(), t.begin() + static_cast<std::ptrdiff_t>(take));
    }
    return out;
}

}  // namespace wb
