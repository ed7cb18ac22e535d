// Shared helpers of the function-library tests: building argument lists, comparing results by kind and
// value, and the door to the library's private helpers.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "common/value_helpers.h"
#include "functions/beneath_open.h"
#include "informula/functions/func_formulas.h"
#include "informula/values.h"

namespace informula {

struct TFuncFormulasTestPeer {
    static std::string ValorAString(const Value& x) { return TFuncFormulas::ValorAString(x); }
    static bool EsNumerico(const Value& x) { return TFuncFormulas::EsNumerico(x); }
    static Value ArgAt(const Value& args, std::int64_t pos, const Value& dflt) {
        return TFuncFormulas::ArgAt(args, pos, dflt);
    }
    static std::int64_t LongitudTexto(std::string_view t) { return TFuncFormulas::LongitudTexto(t); }
    static std::string SubTexto(std::string_view t, std::int64_t start, std::optional<std::int64_t> count) {
        return TFuncFormulas::SubTexto(t, start, count);
    }
    // Paths beneath the library's files root resolved `way` from now on (the library itself takes the
    // kernel's where it has it). Nothing changes while no root is set.
    static void ResolveFilesBy(TFuncFormulas& lib, funclib::Beneath way) {
        if (!lib.filesRootDir_) return;
        auto root = std::make_shared<funclib::RootDirectory>();
        root->dir = funclib::FileDescriptor(::fcntl(lib.filesRootDir_->dir.get(), F_DUPFD_CLOEXEC, 0));
        root->way = way;
        lib.filesRootDir_ = std::move(root);
    }
};

namespace testing_support {

inline const bool kRulesSelected = (SelectSpanishWindows1252(), true);

using Args = std::vector<Value>;

inline Value ArrayOf(std::initializer_list<Value> items) {
    return Value(MakeArray(items));
}

using test_common::Describe;

// Same kind, same value; numbers also the same nature (integral or decimal).
inline ::testing::AssertionResult SameValue(const Value& actual, const Value& expected) {
    bool same = actual.kind() == expected.kind() && ExactEquals(actual, expected);
    if (same && actual.IsNumber()) same = actual.AsNumber().integral == expected.AsNumber().integral;
    if (same) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << Describe(actual) << ", expected " << Describe(expected);
}

inline Value Text(std::string s) {
    return Value(std::move(s));
}
inline Value Invalid(const char* fn) {
    return Text(std::string("[Funcion ") + fn + " no valida]");
}
inline Value NotImplemented(const std::string& name) {
    return Text("[Funcion no implementada: " + name + "]");
}

}  // namespace testing_support
}  // namespace informula
