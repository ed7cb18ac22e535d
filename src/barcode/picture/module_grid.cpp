#include "informula/barcode/picture/module_grid.h"

#include <algorithm>
#include <utility>

#include "informula/barcode/record_keys.h"
#include "informula/values/containers.h"
#include "picture/pixel_font.h"

namespace informula::picture {

void ModuleGrid::AddRows(std::string row, int count) {
    if (count <= 0) return;
    if (patterns_.empty()) width_ = static_cast<int>(row.size());
    // Consecutive equal rows are the common case (bars, quiet bands); comparing with the last pattern finds
    // them without searching.
    if (patterns_.empty() || patterns_.back() != row) patterns_.push_back(std::move(row));
    rows_.insert(rows_.end(), static_cast<std::size_t>(count), patterns_.size() - 1);
}

void ModuleGrid::ReplaceRow(int y, std::string row) {
    patterns_.push_back(std::move(row));
    rows_[static_cast<std::size_t>(y)] = patterns_.size() - 1;
}

namespace {

namespace keys = barcode_record;

// How far the EAN guard bars reach below the others, and the room and size of the text line: a digit of
// font size 9 is about 6.5 modules tall and 5.4 wide, so it fits its 7-module character and stands beside
// the lower half of the guard bars, as on printed EAN symbols.
constexpr int kGuardExtension = 5;
constexpr int kFontSize = 9;
constexpr int kTextBaseline = 8;  // below the bottom of the ordinary bars
constexpr int kTextRoom = 10;     // rows under the bars, descenders included

// Where an EAN or UPC symbol's guards and digit groups stand, in modules from the start of its module string.
struct EanLayout {
    std::size_t modules;
    std::size_t digits;
    std::vector<std::pair<int, int>> guards;  // [first, end) of each guard, with the bars drawn as long
    bool outer_first;                         // the first digit stands left of the start guard
    bool outer_last;                          // the last digit stands right of the end guard
    std::vector<std::pair<int, int>> groups;  // first module and number of digits of each group
};

const EanLayout* EanLayoutOf(std::string_view tipo) {
    static const EanLayout kEan13{95, 13, {{0, 3}, {45, 50}, {92, 95}}, true, false, {{3, 6}, {50, 6}}};
    static const EanLayout kEan8{67, 8, {{0, 3}, {31, 36}, {64, 67}}, false, false, {{3, 4}, {36, 4}}};
    static const EanLayout kUpcA{95, 12, {{0, 10}, {45, 50}, {85, 95}}, true, true, {{10, 5}, {50, 5}}};
    static const EanLayout kUpcE{51, 8, {{0, 3}, {45, 51}}, true, true, {{3, 6}}};
    if (tipo == "EAN13") return &kEan13;
    if (tipo == "EAN8") return &kEan8;
    if (tipo == "UPCA") return &kUpcA;
    if (tipo == "UPCE") return &kUpcE;
    return nullptr;
}

// An add-on after an EAN or UPC symbol: where its modules begin and its digits in the record's text.
struct Addon {
    std::size_t first = 0;
    std::string_view digits;
};

// The add-on of a record shaped as main symbol, light gap, add-on (4 + 9n - 2 modules) in its bits, and
// main digits, a blank, n add-on digits in its text; nullopt for any other shape.
std::optional<Addon> AddonOf(std::string_view bits, std::string_view texto, const EanLayout& ean) {
    if (texto.size() <= ean.digits + 1 || texto[ean.digits] != ' ') return std::nullopt;
    const std::string_view digits = texto.substr(ean.digits + 1);
    const std::size_t first = bits.find('1', ean.modules);
    if ((digits.size() != 2 && digits.size() != 5) || first == std::string_view::npos ||
        bits.size() - first != 9 * digits.size() + 2)
        return std::nullopt;
    return Addon{first, digits};
}

const Value* Field(const Hash& record, std::string_view key) {
    return record.Find(key);
}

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
    if (v == nullptr || !v->IsInt() || v->AsNumber().i < 0 || v->AsNumber().i > kMaxQuietZone)
        return std::nullopt;
    return static_cast<int>(v->AsNumber().i);
}

// A record key as the messages name it.
std::string Quoted(std::string_view key) {
    std::string quoted(1, '"');
    quoted.append(key).push_back('"');
    return quoted;
}

std::string Light(int width) {
    return std::string(static_cast<std::size_t>(width), '0');
}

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
    const Value* matrix = Field(record, keys::kMatriz);
    if (!IsModuleMatrix(*matrix)) {
        error = Quoted(keys::kMatriz) + " is not rows of equal length made of 1 and 0";
        return std::nullopt;
    }
    const std::optional<int> quiet =
        options.quiet_zone ? options.quiet_zone : QuietZoneField(record, keys::kMargenModulos);
    if (!quiet) {
        error = Quoted(keys::kMargenModulos) + " is not a quiet zone of 0 to " +
                std::to_string(kMaxQuietZone) + " modules";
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

// The human-readable line of a linear symbol: EAN and UPC digits in their groups, any other text centred.
void PlaceText(ModuleGrid& grid, std::string_view text, std::string_view bits, const EanLayout* ean, int left,
               int baseline) {
    grid.font_size = kFontSize;
    if (ean == nullptr) {
        grid.text.push_back({std::string(text), {left + static_cast<double>(bits.size()) / 2}, baseline});
        return;
    }
    // Each digit is centred on its 7-module character; an outer digit stands just outside its guard.
    std::size_t at = 0;
    if (ean->outer_first) grid.text.push_back({std::string(text.substr(at++, 1)), {left - 4.0}, baseline});
    for (const auto& [first, count] : ean->groups) {
        TextLine line{std::string(text.substr(at, static_cast<std::size_t>(count))), {}, baseline};
        for (int k = 0; k < count; ++k) line.centres.push_back(left + first + 7.0 * k + 3.5);
        grid.text.push_back(std::move(line));
        at += static_cast<std::size_t>(count);
    }
    if (ean->outer_last)
        grid.text.push_back(
            {std::string(text.substr(at, 1)), {left + static_cast<double>(ean->modules) + 4.0}, baseline});
}

// The add-on's digits over its bars, each centred on its 7-module character (a separator of 2 between).
void PlaceAddonText(ModuleGrid& grid, const Addon& addon, int left, int baseline) {
    TextLine line{std::string(addon.digits), {}, baseline};
    for (std::size_t k = 0; k < addon.digits.size(); ++k)
        line.centres.push_back(left + static_cast<double>(addon.first) + 4 + 9.0 * static_cast<double>(k) +
                               3.5);
    grid.text.push_back(std::move(line));
}

// Bearer bars from the record: their thickness, and whether they frame the symbol.
struct Bearer {
    int thickness = 0;
    bool frame = false;
};

Bearer BearerOf(const Hash& record) {
    const Value* t = Field(record, keys::kSoporteModulos);
    const Value* f = Field(record, keys::kSoporteMarco);
    if (t == nullptr || !t->IsInt() || t->AsNumber().i < 1 || t->AsNumber().i > kMaxQuietZone) return {};
    return {static_cast<int>(t->AsNumber().i), f != nullptr && f->IsLogical() && f->AsLogical()};
}

std::optional<ModuleGrid> LinearGrid(const Hash& record, const GridOptions& options, std::string& error) {
    const std::string_view bits = TextField(record, keys::kBits);
    if (!IsModuleText(bits)) {
        error = Quoted(keys::kBits) + " is not a text of 1 and 0";
        return std::nullopt;
    }
    const std::optional<int> left =
        options.quiet_zone ? options.quiet_zone : QuietZoneField(record, keys::kMargenIzquierdoModulos);
    const std::optional<int> right =
        options.quiet_zone ? options.quiet_zone : QuietZoneField(record, keys::kMargenDerechoModulos);
    if (!left || !right) {
        error = "the record's quiet zones are not 0 to " + std::to_string(kMaxQuietZone) + " modules";
        return std::nullopt;
    }
    const int vertical = std::min(*left, *right);
    const Bearer bearer = BearerOf(record);
    // A frame stands outside the quiet zones, so the bars keep theirs inside it.
    const int side = bearer.frame ? bearer.thickness : 0;
    const int width = side + *left + static_cast<int>(bits.size()) + *right + side;
    const int bar_height = std::clamp(options.bar_height, 1, kMaxBarHeight);

    const Value* shown = Field(record, keys::kMostrarTexto);
    const bool text = options.human_readable && shown != nullptr && shown->IsLogical() && shown->AsLogical();
    const std::string_view texto = TextField(record, keys::kTexto);
    // The EAN layout only when the record really has the shape of one; anything else gets centred text.
    const EanLayout* ean = EanLayoutOf(TextField(record, keys::kBarcodeTipo));
    std::optional<Addon> addon;
    if (ean != nullptr && bits.size() != ean->modules) addon = AddonOf(bits, texto, *ean);
    if (ean != nullptr && !addon && (bits.size() != ean->modules || texto.size() != ean->digits))
        ean = nullptr;
    const std::string_view main_bits = addon ? bits.substr(0, ean->modules) : bits;
    const std::string_view main_text = addon ? texto.substr(0, ean->digits) : texto;

    const std::string dark(static_cast<std::size_t>(width), '1');
    const auto row_of = [&](std::string_view modules) {
        std::string row = Light(width);
        for (int x = 0; x < side; ++x)
            row[static_cast<std::size_t>(x)] = row[row.size() - 1 - static_cast<std::size_t>(x)] = '1';
        row.replace(static_cast<std::size_t>(side + *left), modules.size(), modules);
        return row;
    };
    ModuleGrid grid;
    grid.AddRows(Light(width), vertical);
    grid.AddRows(bearer.thickness > 0 ? dark : Light(width), bearer.thickness);
    // An add-on's bars start below its digits, which stand over them.
    const int addon_drop = addon && text ? std::min(kTextRoom, bar_height / 2) : 0;
    if (addon_drop > 0) {
        std::string top(bits);
        std::fill(top.begin() + static_cast<std::ptrdiff_t>(addon->first), top.end(), '0');
        grid.AddRows(row_of(top), addon_drop);
        PlaceAddonText(grid, *addon, side + *left, vertical + std::min(kTextBaseline, addon_drop));
    }
    grid.AddRows(row_of(bits), bar_height - addon_drop);
    grid.AddRows(bearer.thickness > 0 ? dark : Light(width), bearer.thickness);
    int below = 0;
    if (text) {
        if (ean != nullptr) {
            std::string guards(bits.size(), '0');
            for (const auto& [first, end] : ean->guards)
                for (int m = first; m < end; ++m)
                    guards[static_cast<std::size_t>(m)] = bits[static_cast<std::size_t>(m)];
            if (addon)
                std::copy(bits.begin() + static_cast<std::ptrdiff_t>(addon->first), bits.end(),
                          guards.begin() + static_cast<std::ptrdiff_t>(addon->first));
            grid.AddRows(row_of(guards), kGuardExtension);
            below = kGuardExtension;
        }
        const int bars_end = vertical + 2 * bearer.thickness + bar_height;
        PlaceText(grid, main_text, main_bits, ean, side + *left, bars_end + kTextBaseline);
        grid.AddRows(Light(width), kTextRoom - below);
    }
    grid.AddRows(Light(width), vertical);
    if (options.text_in_modules) PaintText(grid);
    return grid;
}

}  // namespace

int StandardBarHeight(std::string_view barcode_tipo) {
    if (barcode_tipo == "EAN13" || barcode_tipo == "UPCA" || barcode_tipo == "UPCE") return 69;
    if (barcode_tipo == "EAN8") return 55;
    if (barcode_tipo == "ITF14") return 64;
    return 50;
}

std::optional<ModuleGrid> BuildModuleGrid(const Value& record, const GridOptions& options,
                                          std::string& error) {
    if (!record.IsHash()) {
        error = "not a barcode description record";
        return std::nullopt;
    }
    const Hash& hash = record.AsHash();
    if (const Value* message = Field(hash, keys::kError); message != nullptr) {
        error = message->IsText() ? message->AsText() : std::string("barcode error");
        return std::nullopt;
    }
    if (options.quiet_zone && (*options.quiet_zone < 0 || *options.quiet_zone > kMaxQuietZone)) {
        error = "the quiet zone must be 0 to " + std::to_string(kMaxQuietZone) + " modules";
        return std::nullopt;
    }
    if (Field(hash, keys::kMatriz) != nullptr) return MatrixGrid(hash, options, error);
    if (Field(hash, keys::kBits) != nullptr) return LinearGrid(hash, options, error);
    error = "not a barcode description record";
    return std::nullopt;
}

}  // namespace informula::picture
