#include "module_grid.h"

#include <algorithm>
#include <utility>

#include "informula/values/containers.h"

namespace informula::picture {

void ModuleGrid::AddRows(std::string row, int count) {
    if (count <= 0) return;
    if (patterns_.empty()) width_ = static_cast<int>(row.size());
    // Consecutive equal rows are the common case (bars, quiet bands); comparing with the last pattern finds
    // them without searching.
    if (patterns_.empty() || patterns_.back() != row) patterns_.push_back(std::move(row));
    rows_.insert(rows_.end(), static_cast<std::size_t>(count), patterns_.size() - 1);
}

namespace {

// How far the EAN guard bars reach below the others, and the room and size of the text line: a digit of
// font size 9 is about 6.5 modules tall and 5.4 wide, so it fits its 7-module character and stands beside
// the lower half of the guard bars, as on printed EAN symbols.
constexpr int kGuardExtension = 5;
constexpr int kFontSize = 9;
constexpr int kTextBaseline = 8;  // below the bottom of the ordinary bars
constexpr int kTextRoom = 10;     // rows under the bars, descenders included
constexpr int kMaxBarHeight = 1000;

// Where an EAN symbol's guards and digit groups stand, in modules from the start of its module string.
struct EanLayout {
    std::size_t modules;
    std::size_t digits;
    std::vector<std::pair<int, int>> guards;  // [first, end) of each guard
    int leading_digits;                       // digits drawn left of the start guard (EAN-13 only)
    int right_group_start;                    // first module of the right half's digits
};

const EanLayout* EanLayoutOf(std::string_view tipo) {
    static const EanLayout kEan13{95, 13, {{0, 3}, {45, 50}, {92, 95}}, 1, 50};
    static const EanLayout kEan8{67, 8, {{0, 3}, {31, 36}, {64, 67}}, 0, 36};
    if (tipo == "EAN13") return &kEan13;
    if (tipo == "EAN8") return &kEan8;
    return nullptr;
}

const Value* Field(const Hash& record, std::string_view key) { return record.Find(key); }

std::string_view TextField(const Hash& record, std::string_view key) {
    const Value* v = Field(record, key);
    return v != nullptr && v->IsText() ? std::string_view(v->AsText()) : std::string_view();
}

bool IsModuleText(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c == '0' || c == '1'; });
}

// A quiet zone the record states, in modules; nullopt when the key is missing or holds no fitting number.
std::optional<int> QuietZoneField(const Hash& record, std::string_view key) {
    const Value* v = Field(record, key);
    if (v == nullptr || !v->IsInt() || v->AsNumber().i < 0 || v->AsNumber().i > kMaxQuietZone) return std::nullopt;
    return static_cast<int>(v->AsNumber().i);
}

std::string Light(int width) { return std::string(static_cast<std::size_t>(width), '0'); }

std::string Padded(std::string_view modules, int left, int right) {
    return Light(left) + std::string(modules) + Light(right);
}

// True when the value is rows of equal, non-zero length made of "1" and "0".
bool IsModuleMatrix(const Value& matrix) {
    if (!matrix.IsArray() || matrix.AsArray().Len() == 0) return false;
    const std::vector<Value>& rows = matrix.AsArray().items;
    if (!rows[0].IsText()) return false;
    const std::size_t width = rows[0].AsText().size();
    return std::all_of(rows.begin(), rows.end(), [width](const Value& row) {
        return row.IsText() && row.AsText().size() == width && IsModuleText(row.AsText());
    });
}

std::optional<ModuleGrid> MatrixGrid(const Hash& record, const GridOptions& options, std::string& error) {
    const Value* matrix = Field(record, "matriz");
    if (!IsModuleMatrix(*matrix)) {
        error = "\"matriz\" is not rows of equal length made of 1 and 0";
        return std::nullopt;
    }
    const std::optional<int> quiet = options.quiet_zone ? options.quiet_zone : QuietZoneField(record, "margenModulos");
    if (!quiet) {
        error = "\"margenModulos\" is not a quiet zone of 0 to " + std::to_string(kMaxQuietZone) + " modules";
        return std::nullopt;
    }
    const Array& rows = matrix->AsArray();
    const int width = static_cast<int>(rows.items[0].AsText().size()) + 2 * *quiet;
    ModuleGrid grid;
    grid.AddRows(Light(width), *quiet);
    for (const Value& row : rows.items) grid.AddRows(Padded(row.AsText(), *quiet, *quiet), 1);
    grid.AddRows(Light(width), *quiet);
    return grid;
}

// The human-readable line of a linear symbol: EAN digits in their groups, any other text centred.
void PlaceText(ModuleGrid& grid, std::string_view text, std::string_view bits, const EanLayout* ean, int left,
               int baseline) {
    grid.font_size = kFontSize;
    if (ean == nullptr) {
        grid.text.push_back({std::string(text), {left + static_cast<double>(bits.size()) / 2}, baseline});
        return;
    }
    // Each digit is centred on its 7-module character; the leading EAN-13 digit, which has no bars of its own,
    // stands just left of the start guard.
    const int lead = ean->leading_digits;
    if (lead > 0) grid.text.push_back({std::string(text.substr(0, 1)), {left - 4.0}, baseline});
    const std::size_t half = (ean->digits - static_cast<std::size_t>(lead)) / 2;
    const int group_starts[2] = {3, ean->right_group_start};
    for (int g = 0; g < 2; ++g) {
        TextLine line{std::string(text.substr(static_cast<std::size_t>(lead) + g * half, half)), {}, baseline};
        for (std::size_t k = 0; k < half; ++k) line.centres.push_back(left + group_starts[g] + 7.0 * k + 3.5);
        grid.text.push_back(std::move(line));
    }
}

std::optional<ModuleGrid> LinearGrid(const Hash& record, const GridOptions& options, std::string& error) {
    const std::string_view bits = TextField(record, "bits");
    if (!IsModuleText(bits)) {
        error = "\"bits\" is not a text of 1 and 0";
        return std::nullopt;
    }
    const std::optional<int> left =
        options.quiet_zone ? options.quiet_zone : QuietZoneField(record, "margenIzquierdoModulos");
    const std::optional<int> right =
        options.quiet_zone ? options.quiet_zone : QuietZoneField(record, "margenDerechoModulos");
    if (!left || !right) {
        error = "the record's quiet zones are not 0 to " + std::to_string(kMaxQuietZone) + " modules";
        return std::nullopt;
    }
    const int vertical = std::min(*left, *right);
    const int width = *left + static_cast<int>(bits.size()) + *right;
    const int bar_height = std::clamp(options.bar_height, 1, kMaxBarHeight);

    const Value* shown = Field(record, "mostrarTexto");
    const bool text = options.human_readable && shown != nullptr && shown->IsLogical() && shown->AsLogical();
    const std::string_view texto = TextField(record, "texto");
    // The EAN layout only when the record really has the shape of one; anything else gets centred text.
    const EanLayout* ean = EanLayoutOf(TextField(record, "barcodeTipo"));
    if (ean != nullptr && (bits.size() != ean->modules || texto.size() != ean->digits)) ean = nullptr;

    ModuleGrid grid;
    grid.AddRows(Light(width), vertical);
    grid.AddRows(Padded(bits, *left, *right), bar_height);
    int below = 0;
    if (text) {
        if (ean != nullptr) {
            std::string guards = Light(width);
            for (const auto& [first, end] : ean->guards)
                for (int m = first; m < end; ++m) guards[static_cast<std::size_t>(*left + m)] = bits[static_cast<std::size_t>(m)];
            grid.AddRows(std::move(guards), kGuardExtension);
            below = kGuardExtension;
        }
        PlaceText(grid, texto, bits, ean, *left, vertical + bar_height + kTextBaseline);
        grid.AddRows(Light(width), kTextRoom - below);
    }
    grid.AddRows(Light(width), vertical);
    return grid;
}

}  // namespace

int StandardBarHeight(std::string_view barcode_tipo) {
    if (barcode_tipo == "EAN13") return 69;
    if (barcode_tipo == "EAN8") return 55;
    return 50;
}

std::optional<ModuleGrid> BuildModuleGrid(const Value& record, const GridOptions& options, std::string& error) {
    if (!record.IsHash()) {
        error = "not a barcode description record";
        return std::nullopt;
    }
    const Hash& hash = record.AsHash();
    if (const Value* message = Field(hash, "error"); message != nullptr) {
        error = message->IsText() ? message->AsText() : std::string("barcode error");
        return std::nullopt;
    }
    if (options.quiet_zone && (*options.quiet_zone < 0 || *options.quiet_zone > kMaxQuietZone)) {
        error = "the quiet zone must be 0 to " + std::to_string(kMaxQuietZone) + " modules";
        return std::nullopt;
    }
    if (Field(hash, "matriz") != nullptr) return MatrixGrid(hash, options, error);
    if (Field(hash, "bits") != nullptr) return LinearGrid(hash, options, error);
    error = "not a barcode description record";
    return std::nullopt;
}

}  // namespace informula::picture
