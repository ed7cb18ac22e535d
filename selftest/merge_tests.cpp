/*
 * Supplies the inputs on which the two merges are compared: named cases aimed at key collisions
 * (case, spaces, alias prefixes, empty-like values, nested containers), two thousand generated
 * pairs, and the two 500-key tables that BenchmarkMerges times. Every pair goes through
 * AssertMerge, which adds one to the shared case count.
 */
#include "informula/values/containers.h"
#include "informula/values/dates.h"
#include "informula/values/number_text.h"
#include "informula/values/text_rules.h"
#include "selftest.h"

namespace informula::selftest {
namespace {

std::string Text(std::int64_t n) {
    return TrimmedNumberText(Number::Int(n));
}

Value H(std::initializer_list<std::pair<Value, Value>> pairs) {
    return Value(MakeHash(pairs));
}

}  // namespace

int TestBasicMerges(std::ostream& out, std::int64_t& count) {
    const Value empty_date = Value::Date(0);
    const Value nested = H({{"nested", H({{"ok", true}})}});
    struct Case {
        const char* name;
        Value base;
        Value extra;
    };
    const Case cases[] = {
        {"ambos vacios", H({}), H({})},
        {"solo base", H({{"A", 1}}), H({})},
        {"solo extra", H({}), H({{"B", 2}})},
        {"claves distintas", H({{"A", 1}}), H({{"B", 2}})},
        {"misma clave", H({{"PRECIO", 10}}), H({{"PRECIO", 20}})},
        {"caja distinta", H({{"Precio", 10}}), H({{"PRECIO", 20}})},
        {"tres cajas", H({{"Cliente", "base"}, {"CLIENTE", "base2"}}), H({{"cliente", "extra"}})},
        {"colisiones normalizadas dentro de extra", H({{"Cliente", "base"}}),
         H({{"CLIENTE", "extra1"}, {"cliente", "extra2"}})},
        {"normalizacion espacios", H({{" CLIENTE ", "base"}}), H({{"cliente", "extra"}})},
        {"nil y vacio", H({{"NIL", Value()}, {"EMPTY", "x"}}), H({{"EMPTY", ""}, {"NIL", Value()}})},
        {"cero logico fecha", H({{"ZERO", 1}, {"FALSE", true}, {"DATE", Value::Date(Today())}}),
         H({{"zero", 0}, {"false", false}, {"date", empty_date}})},
        {"arrays y hashes", H({{"VALUE", Value(MakeArray({1, 2}))}}), H({{"value", nested}})},
        {"prefijos alias", H({{"VAR.PRECIO", 1}, {"OMEMQUERY.PRECIO", 2}}),
         H({{"var.precio", 3}, {"omemquery.precio", 4}})},
    };
    int failures = 0;
    for (const Case& c : cases) failures += AssertMerge(out, c.name, c.base, c.extra, count);

    // Beyond agreement, the keyed merge must let extra win, both on the same key and on keys equal
    // but for case; in the second case the base spelling Precio is dropped, not kept beside
    // PRECIO.
    const HashPtr exact = HashMergeVariablesNew(H({{"PRECIO", 10}}), H({{"PRECIO", 20}}));
    failures += AssertValue(out, "precedencia exacta extra", exact->At("PRECIO"), 20);
    const HashPtr insensitive = HashMergeVariablesNew(H({{"Precio", 10}}), H({{"PRECIO", 20}}));
    failures += AssertValue(out, "precedencia insensitive extra", insensitive->At("PRECIO"), 20);
    failures += AssertValue(out, "clave base colisionada eliminada", insensitive->Has("Precio"), false);
    return failures;
}

// Cycles by n % 7 through nil, empty text, zero, false, a date, an array and a hash, so that
// colliding keys carry values of different kinds; n = 5 gives the array {5, "V5"}, and n = 6 gives
// the hash {VALUE: 6}.
Value GeneratedValue(std::int64_t n) {
    switch (n % 7) {
        case 0:
            return Value();
        case 1:
            return Value("");
        case 2:
            return Value(0);
        case 3:
            return Value(false);
        case 4:
            return Value::Date(2461265);  // 2026-08-12
        case 5:
            return Value(MakeArray({n, std::string("V").append(Text(n))}));
        default:
            return H({{"VALUE", n}});
    }
}

int TestGeneratedMerges(std::ostream& out, std::int64_t& count) {
    int failures = 0;
    for (std::int64_t n = 1; n <= 2000; ++n) {
        // Even n gives a Campo key and odd n an ALIAS. key; n % 5 then spells the extra key in
        // upper case, in lower case, padded with spaces, identically, or as an unrelated EXTRA.
        // key. For n = 7, k = "ALIAS.7" and e = " ALIAS.7 ".
        const std::string k = n % 2 == 0 ? "Campo" + Text(n % 37) : "ALIAS." + Text(n % 41);
        std::string e;
        switch (n % 5) {
            case 0:
                e = UpperCase(k);
                break;
            case 1:
                e = LowerCase(k);
                break;
            case 2:
                e = " " + k + " ";
                break;
            case 3:
                e = k;
                break;
            default:
                e = "EXTRA." + Text(n % 43);
                break;
        }
        // Base and extra each add a key unique to n, so every result mixes collided and untouched
        // entries; the four consecutive offsets n to n + 3 give four different kinds.
        const Value base = H({{k, GeneratedValue(n)}, {"BASE." + Text(n), GeneratedValue(n + 1)}});
        const Value extra =
            H({{e, GeneratedValue(n + 2)}, {"EXTRA.UNIQUE." + Text(n), GeneratedValue(n + 3)}});
        failures += AssertMerge(out, "generado " + Text(n), base, extra, count);
    }
    return failures;
}

HashPtr BenchmarkBaseTable() {
    auto base = MakeHash();
    base->Reserve(500);
    for (std::int64_t i = 1; i <= 500; ++i) base->Set("FIELD." + ZeroPaddedNumberText(Number::Int(i), 4), i);
    return base;
}

HashPtr BenchmarkExtraTable() {
    auto extra = MakeHash();
    extra->Reserve(500);
    for (std::int64_t i = 1; i <= 500; ++i) {
        const std::string digits = ZeroPaddedNumberText(Number::Int(i), 4);
        // Even i spells the key in lower case, so it collides but for case with a base key; odd i
        // adds a new EXTRA. key, giving 250 collisions and 250 new keys.
        extra->Set(i % 2 == 0 ? "field." + digits : "EXTRA." + digits, i * 2);
    }
    return extra;
}

BenchmarkResult BenchmarkMerges() {
    const Value base(BenchmarkBaseTable());
    const Value extra(BenchmarkExtraTable());

    std::int64_t start = MillisecondCounter();
    for (int k = 0; k < 100; ++k) (void)HashMergeVariablesOld(base, extra);
    const std::int64_t old_ms = MillisecondCounter() - start;

    start = MillisecondCounter();
    for (int k = 0; k < 100; ++k) (void)HashMergeVariablesNew(base, extra);
    const std::int64_t new_ms = MillisecondCounter() - start;

    // When the new merge takes under one counter tick, new_ms is 0 and the ratio falls back to
    // old_ms; otherwise, for example, old 120 and new 8 give 15.
    const Number ratio = new_ms > 0 ? Divide(Number::Int(old_ms), Number::Int(new_ms)) : Number::Int(old_ms);
    return {Number::Int(old_ms), Number::Int(new_ms), ratio};
}

}  // namespace informula::selftest
