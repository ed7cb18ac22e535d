/*
 * Equality and reporting for the self-test: each assertion answers 0 on a match, or prints its
 * failure lines and answers 1, so callers sum them into a failure count.
 */
#include "informula/values/containers.h"
#include "informula/values/number_text.h"
#include "selftest.h"

namespace informula::selftest {

void PrintLine(std::ostream& out, std::string_view text) {
    out << "\r\n" << text;
}

// Kinds must match first. Arrays compare item by item in order; hashes compare by size and then by
// looking up each key of a in b, so their key order does not matter. Two nils are equal, and
// everything else goes to ExactEquals.
bool ValuesEqual(const Value& a, const Value& b) {
    if (a.KindCode() != b.KindCode()) return false;
    if (a.IsArray()) {
        const auto& x = a.AsArray().items;
        const auto& y = b.AsArray().items;
        if (x.size() != y.size()) return false;
        for (std::size_t k = 0; k < x.size(); ++k)
            if (!ValuesEqual(x[k], y[k])) return false;
        return true;
    }
    if (a.IsHash()) {
        const Hash& x = a.AsHash();
        const Hash& y = b.AsHash();
        if (x.Len() != y.Len()) return false;
        for (const auto& e : x) {
            const Value* other = y.Find(e.key);
            if (!other || !ValuesEqual(e.value, *other)) return false;
        }
        return true;
    }
    if (a.IsNil()) return true;
    return ExactEquals(a, b);
}

int AssertMergeResults(std::ostream& out, std::string_view name, const HashPtr& old_result,
                       const HashPtr& new_result) {
    // Key order is checked separately by comparing the two Keys() arrays, which ValuesEqual
    // compares in order.
    if (ValuesEqual(Value(old_result), Value(new_result)) &&
        ValuesEqual(Value(old_result->Keys()), Value(new_result->Keys())))
        return 0;
    PrintLine(out, "FAIL merge " + std::string(name));
    return 1;
}

int AssertMerge(std::ostream& out, std::string_view name, const Value& base, const Value& extra,
                std::int64_t& count) {
    HashPtr old_result = HashMergeVariablesOld(base, extra);
    HashPtr new_result = HashMergeVariablesNew(base, extra);
    ++count;
    return AssertMergeResults(out, name, old_result, new_result);
}

int AssertValue(std::ostream& out, std::string_view name, const Value& actual, const Value& expected) {
    if (ValuesEqual(actual, expected)) return 0;
    PrintLine(out, "FAIL " + std::string(name));
    PrintLine(out, " expected=" + DisplayText(expected));
    PrintLine(out, " actual=" + DisplayText(actual));
    return 1;
}

}  // namespace informula::selftest
