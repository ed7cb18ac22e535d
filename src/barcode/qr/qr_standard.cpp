#include "qr/qr_standard.h"

namespace informula::barcode::qr {
namespace {

// Options come checked from the options reader; a value out of range still must not reach a table.
Config StandardConfig(const QrOptions& options) {
    Config config;
    config.segmented = true;
    config.level = options.ecc;  // the tables index by LevelIndex, which keeps any value in range
    config.min_version = options.min_version < kMinVersion ? kMinVersion : options.min_version;
    config.max_version = kMaxVersion;
    config.mask = (options.mask >= 0 && options.mask < kMaskCount) ? options.mask : -1;
    config.eci = options.eci;
    return config;
}

}  // namespace

bool EncodeStandardSymbol(std::string_view bytes, const QrOptions& options, Symbol& out) {
    return Encode(bytes, StandardConfig(options), out);
}

ArrayPtr EncodeStandard(std::string_view bytes, const QrOptions& options) {
    Symbol symbol;
    if (!EncodeStandardSymbol(bytes, options, symbol)) return MakeArray();
    return MatrixOf(symbol);
}

ArrayPtr EncodeClassic(std::string_view bytes, bool eci) {
    Config config;
    config.eci = eci;
    Symbol symbol;
    if (!Encode(bytes, config, symbol)) return MakeArray();
    return MatrixOf(symbol);
}

int OptimalBitLength(std::string_view bytes, int version, bool eci) {
    if (version < kMinVersion || version > kMaxVersion) return -1;
    return StreamBits(bytes, version, true, eci);
}

}  // namespace informula::barcode::qr
