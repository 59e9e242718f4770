// The length-prefixed string reader on arbitrary bytes: reads strings until one fails, and checks
// that each one read is what writing it back would give.
#include <cstdlib>

#include "engine/platform/BinaryString.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::size_t offset = 0;
    while (true) {
        const std::size_t before = offset;
        const auto text = wb::BinaryString::read(bytes, offset);
        if (!text) {
            if (offset != before) std::abort();  // a failed read must not move
            break;
        }
        if (offset <= before || offset > size) std::abort();
        const auto encoded = wb::BinaryString::encode(*text);
        std::size_t pos = 0;
        if (!encoded || wb::BinaryString::read(*encoded, pos) != *text || pos != encoded->size())
            std::abort();
    }
    return 0;
}
