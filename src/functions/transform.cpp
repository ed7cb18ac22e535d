// Transform: a number written by a display picture (@E 999,999.99 and the like), or a date by a date
// picture (99/99/99, 99/99/9999).
//
// Only three things are taken from a numeric picture: its separators, the count of placeholders after
// the last separator, and its length. The "9" and "#" placeholders and any literal text are not merged
// into the result, and "@E" (European separators) is the only picture function.
//
// Pictures are parsed once per library object into a plan hash kept in hTransformPlanCache under the
// trimmed picture text. A call with a known picture costs one keyed lookup; the plan's five pairs are then
// read in the order they were built, as views into the plan's own texts, so nothing is hashed or copied
// to read them.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "informula/functions/func_formulas.h"
#include "informula/values/containers.h"
#include "informula/values/number_text.h"
#include "informula/values/text_ops.h"
#include "informula/values/text_rules.h"
#include "library_support.h"

namespace informula {

using funclib::InvalidCall;
using funclib::NumberOf;
using funclib::TextOf;

namespace {

constexpr std::string_view kMaskKey = "cMask";
constexpr std::string_view kDecimalsKey = "nDecimals";
constexpr std::string_view kDecimalKey = "cDecimal";
constexpr std::string_view kThousandsKey = "cThousands";
constexpr std::string_view kDateMaskKey = "lDateMask";

// A whole number written without decimals gets a field of this width; wider ones show as asterisks.
constexpr int kWholeNumberWidth = 12;

// A cached plan as one call reads it. The views point into the plan hash, which the cache keeps alive and
// nothing changes during the call.
struct PlanView {
    std::string_view mask;
    std::int64_t decimals = 0;
    std::string_view decimal;
    std::string_view thousands;
    bool date_mask = false;
};

bool StartsWithEuropeanFunction(std::string_view picture) noexcept {
    return picture.size() >= 2 && UpperByte(static_cast<unsigned char>(picture[0])) == '@' &&
           UpperByte(static_cast<unsigned char>(picture[1])) == 'E';
}

// "@E" anywhere in the picture, in either case, asks for European separators.
bool HoldsEuropeanFunction(std::string_view picture) noexcept {
    for (std::size_t i = 0; i + 1 < picture.size(); ++i)
        if (StartsWithEuropeanFunction(picture.substr(i, 2))) return true;
    return false;
}

// The numeric template as a view into the picture: ExtraerPlantillaNumericaTransform without the copy, so
// that an oversized template is refused before anything of its size is made.
std::string_view TemplateView(std::string_view picture) noexcept {
    const std::string_view p = TrimView(picture);
    return StartsWithEuropeanFunction(p) ? TrimView(p.substr(2)) : p;
}

// Reads the five pairs in the order the plan is built. The cache is a public member and a host may have
// put something else under a picture: anything that is not a plan of this shape answers false, and the
// caller parses the picture again.
bool ReadPlan(const Value& stored, PlanView& plan) noexcept {
    if (!stored.IsHash()) return false;
    const Hash& h = stored.AsHash();
    if (h.Len() != 5) return false;
    auto it = h.begin();
    auto next = [&it](std::string_view key) -> const Value* {
        const Hash::Entry& e = *it;
        ++it;
        return e.key.IsText() && e.key.AsText() == key ? &e.value : nullptr;
    };
    const Value* mask = next(kMaskKey);
    const Value* decimals = next(kDecimalsKey);
    const Value* decimal = next(kDecimalKey);
    const Value* thousands = next(kThousandsKey);
    const Value* date_mask = next(kDateMaskKey);
    if (!mask || !mask->IsText() || !decimals || !decimals->IsInt() || !decimal || !decimal->IsText() ||
        !thousands || !thousands->IsText() || !date_mask || !date_mask->IsLogical())
        return false;
    plan.mask = mask->AsText();
    plan.decimals = decimals->AsNumber().i;
    plan.decimal = decimal->AsText();
    plan.thousands = thousands->AsText();
    plan.date_mask = date_mask->AsLogical();
    return true;
}

void ReplaceDecimalPoint(std::string& text, std::string_view separator) {
    if (separator == ".") return;
    if (separator.size() == 1) {
        std::replace(text.begin(), text.end(), '.', separator[0]);
        return;
    }
    text = ReplaceAll(text, ".", separator);
}

}  // namespace

std::int64_t TFuncFormulas::ContarDecimalesMascara(std::string_view cMascara) {
    // The last separator counts as the decimal one even when it was meant for thousands (9,999 asks for
    // three decimals): a picture says nothing else about which is which.
    const std::size_t last = cMascara.find_last_of(".,");
    if (last == std::string_view::npos) return 0;
    const std::string_view after = cMascara.substr(last + 1);
    return std::count_if(after.begin(), after.end(), [](char c) { return c == '0' || c == '#' || c == '9'; });
}

bool TFuncFormulas::MascaraUsaMiles(std::string_view cMascara) {
    return cMascara.find('.') != std::string_view::npos && cMascara.find(',') != std::string_view::npos;
}

std::string TFuncFormulas::ExtraerPlantillaNumericaTransform(std::string_view cMascara) {
    return std::string(TemplateView(cMascara));
}

std::string TFuncFormulas::AjustarAnchoMascaraNumerica(std::string_view cTexto, std::string_view cMascara) {
    // Padded to the template's length but never cut: cutting would show a wrong number.
    if (cTexto.size() < cMascara.size()) return PadLeft(cTexto, static_cast<std::int64_t>(cMascara.size()));
    return std::string(cTexto);
}

std::string TFuncFormulas::AplicarSeparadorMiles(std::string_view cTexto, std::string_view cDecimal,
                                                 std::string_view cMiles) {
    std::string_view sign;
    std::string_view rest = cTexto;
    if (!rest.empty() && (rest.front() == '-' || rest.front() == '+')) {
        sign = rest.substr(0, 1);
        rest.remove_prefix(1);
    }
    const std::size_t cut = cDecimal.empty() ? std::string_view::npos : rest.find(cDecimal);
    const std::string_view digits = rest.substr(0, cut);
    const std::string_view decimals = cut == std::string_view::npos ? std::string_view() : rest.substr(cut);

    std::string out;
    out.reserve(cTexto.size() + digits.size() / 3 * cMiles.size());
    out.append(sign);
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out.append(cMiles);
        out.push_back(digits[i]);
    }
    out.append(decimals);
    return out;
}

Value TFuncFormulas::Transform(const Value& xValor, const Value& cMascara) {
    if (xValor.IsNil() || cMascara.IsNil()) return InvalidCall("Transform");
    const TextOf mascara(cMascara);
    const std::string_view picture = TrimView(mascara.view());
    if (picture.empty()) return Value(ValorAString(xValor));

    // The cache is public; a host that dropped it gets a fresh one rather than a crash.
    if (!hTransformPlanCache) hTransformPlanCache = MakeHash();
    PlanView plan;
    const Value* cached = hTransformPlanCache->Find(picture);
    if (cached == nullptr || !ReadPlan(*cached, plan)) {
        const std::string_view mask = TemplateView(picture);
        // Refused before the template is copied and before the result is padded to its length.
        if (static_cast<std::int64_t>(mask.size()) > kMaxFieldWidth) return InvalidCall("Transform");
        // A plan holds the picture twice (key and template) and some small values.
        const std::size_t size = 2 * picture.size() + 256;
        if (nBytesPictures_ + size > kMaxPictureCacheBytes) {
            hTransformPlanCache = MakeHash();
            nBytesPictures_ = 0;
        }
        nBytesPictures_ += size;
        Hash& cache = *hTransformPlanCache;
        const HashPtr built = MakeHash();
        built->Reserve(5);
        const bool european = HoldsEuropeanFunction(picture);
        built->Set(kMaskKey, Value(ExtraerPlantillaNumericaTransform(picture)));
        built->Set(kDecimalsKey, Value(ContarDecimalesMascara(mask)));
        built->Set(kDecimalKey, Value(european ? "," : "."));
        built->Set(kThousandsKey, Value(MascaraUsaMiles(mask) ? (european ? "." : ",") : ""));
        built->Set(kDateMaskKey, Value(EsMascaraFecha(picture)));
        cache.Set(picture, Value(built));
        ReadPlan(*cache.Find(picture), plan);
    }

    if (plan.date_mask) {
        // A value that holds no date falls through: the date picture then serves as a numeric template.
        const std::int64_t day = FechaDesdeValor(xValor);
        if (day != 0) return Value(FormatearFechaConMascara(day, picture));
    }
    if (!EsNumerico(xValor)) return Value(ValorAString(xValor));

    // A number is formatted as it is; only texts are read as numbers.
    const Number n = xValor.IsNumber() ? xValor.AsNumber() : NumberOf(xValor);
    std::string text;
    if (plan.decimals > 0) {
        text = NumeroATexto(n, plan.decimals);
    } else {
        text = FixedNumberText(n, kWholeNumberWidth, 0);
        text.erase(0, std::min(text.find_first_not_of(' '), text.size()));
    }
    ReplaceDecimalPoint(text, plan.decimal);
    if (!plan.thousands.empty()) text = AplicarSeparadorMiles(text, plan.decimal, plan.thousands);
    return Value(AjustarAnchoMascaraNumerica(text, plan.mask));
}

}  // namespace informula
