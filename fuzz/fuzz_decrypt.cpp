// StringCipher::Decrypt on arbitrary text. Half the inputs are Base64-encoded first so the fuzzer
// reaches the block and padding code instead of stopping at the Base64 check.
#include <cstdlib>

#include "engine/platform/Crypto.h"
#include "fuzz/FuzzInput.h"
#include "game/core/StringCipher.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    wb::fuzz::FuzzInput in(data, size);
    const std::uint8_t mode = in.byte();
    const std::string passPhrase = in.shortString(40);
    std::string cipherText = in.rest();
    if (mode & 1) cipherText = wb::Crypto::base64Encode(wb::asBytes(cipherText));

    const auto plain = StringCipher::Decrypt(cipherText, passPhrase);
    if (plain) {
        // Whatever decrypts must survive a round trip.
        const auto again = StringCipher::Encrypt(plain.value(), passPhrase);
        if (!again) std::abort();
        const auto back = StringCipher::Decrypt(again.value(), passPhrase);
        if (!back || back.value() != plain.value()) std::abort();
    } else if (plain.error().empty()) {
        std::abort();
    }
    return 0;
}
