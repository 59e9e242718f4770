/*
 * Encrypts and decrypts single 32-byte blocks with Rijndael. The lookup tables are computed at
 * compile time, and create() expands the key into 15 round keys. encryptBlock() then runs the step
 * functions over a local state, and decryptBlock() applies their inverses in the opposite order.
 * The state is stored column by column, so row r of column c is byte 4 * c + r in each step.
 */
#include "engine/platform/Rijndael256.h"

#include <cstring>

namespace wb {
namespace {

constexpr int kColumns = 8;  // Nb for a 256-bit block

// Doubles a in GF(2^8): when the top bit is shifted out, the XOR with 0x1b reduces the result to a
// byte again. 0x57 gives 0xae, and 0x80 gives 0x1b.
constexpr std::uint8_t xtime(std::uint8_t a) {
    return static_cast<std::uint8_t>((a << 1) ^ ((a & 0x80) ? 0x1b : 0x00));
}

// Adds, by XOR, one doubled copy of a for each set bit of b. For 0x57 times 3 that is 0x57 ^ 0xae
// = 0xf9.
constexpr std::uint8_t gfMul(std::uint8_t a, std::uint8_t b) {
    std::uint8_t product = 0;
    while (b != 0) {
        if (b & 1) product ^= a;
        a = xtime(a);
        b >>= 1;
    }
    return product;
}

constexpr std::uint8_t rotl8(std::uint8_t v, int n) {
    return static_cast<std::uint8_t>((v << n) | (v >> (8 - n)));
}

// The S-box is derived (multiplicative inverse in GF(2^8), then the affine map) rather than typed in,
// so a transcription slip cannot hide in a 256-entry literal.
struct Tables {
    std::uint8_t sbox[256]{};
    std::uint8_t inverseSbox[256]{};
    // mulN[v] is v times N in the field; 2 and 3 serve mixColumns, the other four its inverse.
    std::uint8_t mul2[256]{}, mul3[256]{}, mul9[256]{}, mul11[256]{}, mul13[256]{}, mul14[256]{};
};

constexpr Tables makeTables() {
    Tables t{};
    // Powers of the generator 3 give logarithms, so each inverse is one lookup (cheap enough for every
    // compiler's constant-evaluation budget).
    std::uint8_t power[255]{}, log[256]{};
    std::uint8_t x = 1;
    for (int i = 0; i < 255; ++i) {
        power[i] = x;
        log[x] = static_cast<std::uint8_t>(i);
        x = static_cast<std::uint8_t>(x ^ xtime(x));  // x * 3
    }
    for (int i = 0; i < 256; ++i) {
        const auto a = static_cast<std::uint8_t>(i);
        // The powers of 3 repeat after 255 steps, so the inverse of 3^n is 3^(255 - n). The modulo
        // is for a = 1, whose logarithm 0 would otherwise index power[255], one past the end. Zero
        // has no inverse and is mapped to itself, which makes sbox[0] 0x63.
        const std::uint8_t inverse = a == 0 ? 0 : power[(255 - log[a]) % 255];
        const auto s = static_cast<std::uint8_t>(inverse ^ rotl8(inverse, 1) ^ rotl8(inverse, 2) ^
                                                 rotl8(inverse, 3) ^ rotl8(inverse, 4) ^ 0x63);
        t.sbox[i] = s;
        // The S-box is a permutation, so this fills each inverse entry exactly once.
        t.inverseSbox[s] = a;
        t.mul2[i] = gfMul(a, 2);
        t.mul3[i] = gfMul(a, 3);
        t.mul9[i] = gfMul(a, 9);
        t.mul11[i] = gfMul(a, 11);
        t.mul13[i] = gfMul(a, 13);
        t.mul14[i] = gfMul(a, 14);
    }
    return t;
}

constexpr Tables kTables = makeTables();
static_assert(kTables.sbox[0x00] == 0x63 && kTables.sbox[0x53] == 0xed && kTables.inverseSbox[0x63] == 0x00,
              "S-box derivation is wrong");

// Row r moves left by kShift[r] columns. With an 8-column block Rijndael uses the offsets 1, 3 and 4
// for rows 1 to 3 (AES's 1, 2, 3 only hold for 4 columns); getting this wrong still gives a
// self-consistent cipher, so only known-answer vectors catch it.
constexpr int kShift[4] = {0, 1, 3, 4};

using State = std::uint8_t[32];

// XOR undoes itself, so encryption and decryption share this step.
void addRoundKey(State s, const std::uint8_t* key) {
    for (int i = 0; i < 32; ++i)
        s[i] ^= key[i];
}

void subBytes(State s) {
    for (int i = 0; i < 32; ++i)
        s[i] = kTables.sbox[s[i]];
}

void inverseSubBytes(State s) {
    for (int i = 0; i < 32; ++i)
        s[i] = kTables.inverseSbox[s[i]];
}

// Each row is collected in a buffer first, because writing in place would overwrite bytes that
// later columns still need. In row 2 (offset 3), column 0 takes the byte of column 3 and column 7
// that of column 2. Row 0 does not move, so the loop starts at 1.
void shiftRows(State s) {
    std::uint8_t row[kColumns];
    for (int r = 1; r < 4; ++r) {
        for (int c = 0; c < kColumns; ++c)
            row[c] = s[4 * ((c + kShift[r]) % kColumns) + r];
        for (int c = 0; c < kColumns; ++c)
            s[4 * c + r] = row[c];
    }
}

// The offset is on the destination here: in row 2 the byte of column 0 goes back to column 3.
void inverseShiftRows(State s) {
    std::uint8_t row[kColumns];
    for (int r = 1; r < 4; ++r) {
        for (int c = 0; c < kColumns; ++c)
            row[(c + kShift[r]) % kColumns] = s[4 * c + r];
        for (int c = 0; c < kColumns; ++c)
            s[4 * c + r] = row[c];
    }
}

// Multiplies each column by the matrix whose rows are rotations of 2, 3, 1, 1. All four inputs are
// copied first because each output depends on all of them. A column of four equal bytes comes out
// unchanged, since 2 ^ 3 ^ 1 ^ 1 = 1.
void mixColumns(State s) {
    for (int c = 0; c < kColumns; ++c) {
        std::uint8_t* col = s + 4 * c;
        const std::uint8_t a0 = col[0], a1 = col[1], a2 = col[2], a3 = col[3];
        col[0] = static_cast<std::uint8_t>(kTables.mul2[a0] ^ kTables.mul3[a1] ^ a2 ^ a3);
        col[1] = static_cast<std::uint8_t>(a0 ^ kTables.mul2[a1] ^ kTables.mul3[a2] ^ a3);
        col[2] = static_cast<std::uint8_t>(a0 ^ a1 ^ kTables.mul2[a2] ^ kTables.mul3[a3]);
        col[3] = static_cast<std::uint8_t>(kTables.mul3[a0] ^ a1 ^ a2 ^ kTables.mul2[a3]);
    }
}

void inverseMixColumns(State s) {
    for (int c = 0; c < kColumns; ++c) {
        std::uint8_t* col = s + 4 * c;
        const std::uint8_t a0 = col[0], a1 = col[1], a2 = col[2], a3 = col[3];
        col[0] = static_cast<std::uint8_t>(kTables.mul14[a0] ^ kTables.mul11[a1] ^ kTables.mul13[a2] ^
                                           kTables.mul9[a3]);
        col[1] = static_cast<std::uint8_t>(kTables.mul9[a0] ^ kTables.mul14[a1] ^ kTables.mul11[a2] ^
                                           kTables.mul13[a3]);
        col[2] = static_cast<std::uint8_t>(kTables.mul13[a0] ^ kTables.mul9[a1] ^ kTables.mul14[a2] ^
                                           kTables.mul11[a3]);
        col[3] = static_cast<std::uint8_t>(kTables.mul11[a0] ^ kTables.mul13[a1] ^ kTables.mul9[a2] ^
                                           kTables.mul14[a3]);
    }
}

}  // namespace

// The first nk words are the key itself; each later word is the word nk places back XORed with the
// previous word, which is transformed first at certain positions. The 120 words fill roundKeys_
// exactly, 8 for each of the 15 round keys. A null key is refused like a wrong length.
std::optional<Rijndael256> Rijndael256::create(const std::uint8_t* key, std::size_t keyLength) {
    if (key == nullptr || (keyLength != 16 && keyLength != 24 && keyLength != 32)) return std::nullopt;
    Rijndael256 cipher;
    const int nk = static_cast<int>(keyLength / 4);
    const int totalWords = kColumns * (kRounds + 1);
    std::uint8_t* w = cipher.roundKeys_.data();  // word i occupies bytes 4i..4i+3
    std::memcpy(w, key, keyLength);
    // A 16-byte key uses 29 round constants. Doubling in the field carries them past the eighth,
    // 0x80, to 0x1b, where a plain shift would give zero.
    std::uint8_t rcon = 1;
    for (int i = nk; i < totalWords; ++i) {
        std::uint8_t temp[4];
        std::memcpy(temp, w + 4 * (i - 1), 4);
        if (i % nk == 0) {
            // Saved because temp[0] is overwritten before the rotation needs it for the last byte.
            const std::uint8_t first = temp[0];
            temp[0] = static_cast<std::uint8_t>(kTables.sbox[temp[1]] ^ rcon);
            temp[1] = kTables.sbox[temp[2]];
            temp[2] = kTables.sbox[temp[3]];
            temp[3] = kTables.sbox[first];
            rcon = xtime(rcon);
        } else if (nk > 6 && i % nk == 4) {
            // Only 32-byte keys get here: a substitution without rotation or constant, halfway
            // through each group of eight words.
            for (auto& b : temp)
                b = kTables.sbox[b];
        }
        for (int b = 0; b < 4; ++b)
            w[4 * i + b] = static_cast<std::uint8_t>(w[4 * (i - nk) + b] ^ temp[b]);
    }
    return cipher;
}

void Rijndael256::encryptBlock(const std::uint8_t* in, std::uint8_t* out) const {
    // Working on a copy and writing out only at the end is what lets in and out be the same
    // buffer.
    State s;
    std::memcpy(s, in, kBlockSize);
    addRoundKey(s, roundKeys_.data());
    for (int round = 1; round < kRounds; ++round) {
        subBytes(s);
        shiftRows(s);
        mixColumns(s);
        addRoundKey(s, roundKeys_.data() + kBlockSize * round);
    }
    // The last round has no mixColumns; decryptBlock() relies on this by starting without its
    // inverse.
    subBytes(s);
    shiftRows(s);
    addRoundKey(s, roundKeys_.data() + kBlockSize * kRounds);
    std::memcpy(out, s, kBlockSize);
}

void Rijndael256::decryptBlock(const std::uint8_t* in, std::uint8_t* out) const {
    State s;
    std::memcpy(s, in, kBlockSize);
    addRoundKey(s, roundKeys_.data() + kBlockSize * kRounds);
    for (int round = kRounds - 1; round > 0; --round) {
        inverseShiftRows(s);
        inverseSubBytes(s);
        addRoundKey(s, roundKeys_.data() + kBlockSize * round);
        // Encryption mixes before it adds the round key, so the key has to come off first.
        // Swapping the two would need differently prepared round keys.
        inverseMixColumns(s);
    }
    inverseShiftRows(s);
    inverseSubBytes(s);
    addRoundKey(s, roundKeys_.data());
    std::memcpy(out, s, kBlockSize);
}

}  // namespace wb
