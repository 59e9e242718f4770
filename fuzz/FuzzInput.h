// Reads structured values off a fuzzer's byte string; past the end everything reads as zero/empty.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace wb::fuzz {

/// A cursor over fuzzer input.
class FuzzInput {
  public:
    FuzzInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    /// True when every byte has been read.
    bool empty() const { return pos_ >= size_; }
    /// The next byte, or 0.
    std::uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    /// The next four bytes as an integer (little-endian), zero-filled at the end.
    std::uint32_t u32() {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= std::uint32_t{byte()} << (8 * i);
        return v;
    }
    /// A string of up to maxLength bytes whose length is given by the next byte.
    std::string shortString(std::size_t maxLength) {
        const std::size_t n = maxLength == 0 ? 0 : byte() % (maxLength + 1);
        return take(n);
    }
    /// Everything not read yet.
    std::string rest() { return take(size_ - (pos_ < size_ ? pos_ : size_)); }

  private:
    std::string take(std::size_t n) {
        const std::size_t available = pos_ < size_ ? size_ - pos_ : 0;
        if (n > available) n = available;
        std::string out(reinterpret_cast<const char*>(data_ + pos_), n);
        pos_ += n;
        return out;
    }

    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

}  // namespace wb::fuzz
