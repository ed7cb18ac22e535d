// Test support: FNV-1a over the bytes of barcode records, so that pinned values hold the records still while
// encoders are made faster.
#pragma once

#include <cstdint>
#include <string_view>

#include "informula/values.h"

namespace informula::readback {

class PinHash {
  public:
    explicit PinHash(std::uint64_t basis = 14695981039346656037ull) : h_(basis) {}
    void Add(std::string_view bytes) {
        for (const char c : bytes) h_ = (h_ ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    }
    // Each row of a matrix and a line break after it.
    void AddRows(const Array& rows) {
        for (const Value& row : rows.items) {
            Add(row.AsText());
            Add("\n");
        }
    }
    std::uint64_t value() const noexcept { return h_; }

  private:
    std::uint64_t h_;
};

inline std::uint64_t RowsHash(const Array& rows) {
    PinHash h;
    h.AddRows(rows);
    return h.value();
}

}  // namespace informula::readback
