// The bit stream of QR Code and Micro QR: bits written most significant first into whole codewords, and
// the characters of a numeric, alphanumeric or byte segment. See ISO/IEC 18004:2015, 7.4.3 to 7.4.5.
#pragma once

#include <cstdint>
#include <string_view>

#include "qr/qr_segments.h"

namespace informula::barcode::qr {

// Most significant bit first, into whole codewords.
class BitWriter {
  public:
    explicit BitWriter(std::uint8_t* out) : out_(out) {}

    // bits <= 24
    void Put(std::uint32_t value, int bits) {
        acc_ = (acc_ << bits) | value;
        pending_ += bits;
        while (pending_ >= 8) {
            pending_ -= 8;
            out_[size_++] = static_cast<std::uint8_t>(acc_ >> pending_);
        }
    }

    // Put(byte, 8) for each byte: a whole codeword's worth leaves the bit offset where it was. (Locals,
    // since the compiler must assume that the byte stores may change the members.)
    void PutBytes(std::string_view bytes) {
        std::uint64_t acc = acc_;
        std::uint8_t* out = out_ + size_;
        for (const char ch : bytes) {
            acc = (acc << 8) | static_cast<unsigned char>(ch);
            *out++ = static_cast<std::uint8_t>(acc >> pending_);
        }
        acc_ = acc;
        size_ += static_cast<int>(bytes.size());
    }

    // Zero bits up to the next codeword boundary.
    void Align() {
        if (pending_ > 0) Put(0, 8 - pending_);
    }

    int Size() const { return size_; }

  private:
    std::uint8_t* out_;
    std::uint64_t acc_ = 0;
    int pending_ = 0;
    int size_ = 0;
};

inline void PutCharacters(BitWriter& w, Mode mode, std::string_view chars) {
    const int k = static_cast<int>(chars.size());
    auto byte = [&](int i) { return static_cast<unsigned char>(chars[static_cast<std::size_t>(i)]); };
    switch (mode) {
        case Mode::kNumeric: {
            int i = 0;
            for (; i + 3 <= k; i += 3)
                w.Put((byte(i) - '0') * 100u + (byte(i + 1) - '0') * 10u + (byte(i + 2) - '0'), 10);
            if (k - i == 2) w.Put((byte(i) - '0') * 10u + (byte(i + 1) - '0'), 7);
            if (k - i == 1) w.Put(byte(i) - '0', 4);
            break;
        }
        case Mode::kAlphanumeric: {
            int i = 0;
            for (; i + 2 <= k; i += 2)
                w.Put(kAlphanumericValue[byte(i)] * 45u + kAlphanumericValue[byte(i + 1)], 11);
            if (i < k) w.Put(kAlphanumericValue[byte(i)], 6);
            break;
        }
        default:
            w.PutBytes(chars);
            break;
    }
}

}  // namespace informula::barcode::qr
