// The registry and the dispatcher: names and their order, life cycle, how a name is matched, which
// arguments a function receives when some are missing, and what an unknown name answers.
#include <set>

#include "function_test_support.h"

namespace informula {
namespace {

using namespace testing_support;

TEST(Registry, ListsTheFortyTwoNamesInOrder) {
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"ABS", "Abs"},
        {"ADDDAYS", "AddDays"},
        {"ALLTRIM", "AllTrim"},
        {"AT", "At"},
        {"BARCODE", "Barcode"},
        {"CHR", "Chr"},
        {"CONTAINS", "Contains"},
        {"CTOD", "CToD"},
        {"DATE", "Date"},
        {"DATEYMD", "DateYMD"},
        {"DOW", "Dow"},
        {"DTOC", "DToC"},
        {"DTOS", "DToS"},
        {"EMPTY", "Empty"},
        {"EXP10", "Exp10"},
        {"HB_MEMOREAD", "hb_MemoRead"},
        {"HOUR", "Hour"},
        {"INT", "Int"},
        {"ISNULL", "IsNull"},
        {"LEFT", "Left"},
        {"LEN", "Len"},
        {"LOADFILE", "LoadFile"},
        {"LOWER", "Lower"},
        {"LTRIM", "LTrim"},
        {"MAX", "Max"},
        {"MONTH", "Month"},
        {"NOW", "Now"},
        {"NULL", "NULL"},
        {"RAT", "RAt"},
        {"STRPOS", "StrPos"},
        {"RIGHT", "Right"},
        {"RGB", "RGB"},
        {"ROUND", "Round"},
        {"RTRIM", "RTrim"},
        {"STOD", "SToD"},
        {"STR", "Str"},
        {"STRTRAN", "StrTran"},
        {"SUBSTR", "SubStr"},
        {"TRANSFORM", "Transform"},
        {"UPPER", "Upper"},
        {"VAL", "Val"},
        {"YEAR", "Year"},
    };
    auto lib = TFuncFormulas::New();
    std::vector<std::pair<std::string, std::string>> actual;
    for (const auto& e : *lib->hFunciones) actual.emplace_back(e.key.AsText(), e.value.AsText());
    EXPECT_EQ(actual, expected);

    std::vector<std::pair<std::string, std::string>> listed;
    for (const auto& e : TFuncFormulas::Registry()) listed.emplace_back(e.name, e.method);
    EXPECT_EQ(listed, expected);
}

TEST(Registry, LifeCycle) {
    auto lib = TFuncFormulas::New();
    EXPECT_FALSE(lib->lCreated);
    EXPECT_EQ(lib->hTransformPlanCache->Len(), 0u);
    EXPECT_EQ(&lib->Create(), lib.get());
    EXPECT_TRUE(lib->lCreated);

    const HashPtr oldRegistry = lib->hFunciones;
    EXPECT_TRUE(lib->End().IsNil());
    EXPECT_FALSE(lib->lCreated);
    EXPECT_EQ(lib->hFunciones->Len(), 0u);
    EXPECT_EQ(lib->hTransformPlanCache->Len(), 0u);
    EXPECT_EQ(oldRegistry->Len(), 42u) << "End replaces the tables; a holder of the old one keeps it";

    // Functions work after End: the dispatcher never reads the registry.
    EXPECT_TRUE(SameValue(lib->Ejecutar("LEFT", Args{"abc", 2}), "ab"));

    EXPECT_EQ(&lib->Init(), lib.get());
    EXPECT_EQ(lib->hFunciones->Len(), 42u);
}

TEST(Registry, LibraryTravelsAsAnObjectValue) {
    auto lib = TFuncFormulas::New();
    const Value held{ObjectPtr(lib)};
    EXPECT_EQ(held.KindCode(), 'O');
    EXPECT_EQ(TFuncFormulas::FromValue(held), lib);
    EXPECT_EQ(TFuncFormulas::FromValue(Value("TFUNCFORMULAS")), nullptr);
    EXPECT_EQ(TFuncFormulas::FromValue(Value(ObjectPtr())), nullptr);
    EXPECT_EQ(lib->ClassName(), "TFUNCFORMULAS");
}

TEST(Dispatcher, NameIsMatchedTrimmedAndUpperCased) {
    auto lib = TFuncFormulas::New();
    struct Case {
        Value name;
        Value expected;
    };
    const Case cases[] = {
        {"left", "ab"},
        {"Left", "ab"},
        {"  lEfT  ", "ab"},
        {"\tLEFT", "ab"},  // leading tabs go with the trim
        {"LEFTX", NotImplemented("LEFTX")},
        {"LEF", NotImplemented("LEF")},
        {"LE FT", NotImplemented("LE FT")},
        {"MID", NotImplemented("MID")},  // aliases are the evaluator's business
        {"DATEDIFFERENCE", NotImplemented("DATEDIFFERENCE")},
        {"Foo", NotImplemented("Foo")},
        {" Foo ", NotImplemented(" Foo ")},  // the name as written, blanks and case kept
        {"", NotImplemented("")},
        {Value(), NotImplemented("")},
        {Value(5), NotImplemented("5")},
        {std::string(100, 'L'), NotImplemented(std::string(100, 'L'))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Describe(c.name));
        EXPECT_TRUE(SameValue(lib->Ejecutar(c.name, ArrayOf({"abc", 2})), c.expected));
        if (c.name.IsText()) {
            EXPECT_TRUE(SameValue(lib->Ejecutar(c.name.AsText(), Args{"abc", 2}), c.expected));
        }
    }
}

// Every name the registry lists reaches a function: none answers as not implemented.
TEST(Dispatcher, EveryRegistryNameDispatches) {
    auto lib = TFuncFormulas::New();
    for (const auto& e : TFuncFormulas::Registry()) {
        SCOPED_TRACE(std::string(e.name));
        const Value r = lib->Ejecutar(e.name, Args{"abc", 1});
        EXPECT_FALSE(SameValue(r, NotImplemented(std::string(e.name)))) << Describe(r);
    }
}

TEST(Dispatcher, MissingArgumentsTakeTheirDefaults) {
    auto lib = TFuncFormulas::New();
    struct Case {
        const char* name;
        Args args;
        Value expected;
    };
    const Case cases[] = {
        {"ALLTRIM", {}, ""},    // a1 or ""
        {"LEN", {}, 0},         // a1 or "": length 0
        {"LEN", {Value()}, 0},  // a present nil is passed as nil, whose text is empty too
        {"UPPER", {}, ""},
        {"LEFT", {"abc"}, Invalid("Left")},  // a2 nil is no count
        {"RIGHT", {}, Invalid("Right")},
        {"SUBSTR", {"abcdef", 3}, "cdef"},  // a3 nil: to the end
        {"CHR", {}, Invalid("Chr")},        // a1 or nil
        {"AT", {"b"}, 0},                   // searching in nil, i.e. the empty text
        {"CONTAINS", {"abc"}, false},       // a2 nil
        {"STRPOS", {"a-b-c", "-"}, 1},      // occurrence 1
        {"STRPOS", {"a-b-c", "-", Value()}, 1},
        {"STRTRAN", {"banana", "a"}, "bnn"},                            // replacement ""
        {"STRTRAN", {"banana", "a", Value(), Value()}, "bnn"},          // nil replacement "", nil start 1
        {"STRTRAN", {"banana", "a", "o", Value(), Value()}, "bonono"},  // nil count: every occurrence
        {"LEFT",
         {"abcdef", 2, "x", "y", "z", "extra"},
         "ab"},                                         // arguments past what a function takes are ignored
        {"ROUND", {Value::Dec(2.567, 3)}, 3},           // decimals 0
        {"ROUND", {Value::Dec(2.567, 3), Value()}, 3},  // a nil count of decimals is 0 too
        {"ABS", {}, Invalid("Abs")},                    // a1 or nil
        {"MAX", {}, Value()},                           // the whole (empty) list
        {"MAX", {3, 9, 4, 1, 2, 12}, 12},               // every argument, not only the first five
        {"LOADFILE", {"/informula/no/such/file"}, ""},  // default ""
        {"LOADFILE", {"/informula/no/such/file", Value()}, ""},
        {"ISNULL", {}, true},
        {"EMPTY", {}, true},
        {"STR", {}, "          "},  // nil value: ten blanks
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " with " + std::to_string(c.args.size()) + " arguments");
        EXPECT_TRUE(SameValue(lib->Ejecutar(c.name, c.args), c.expected));
    }
}

TEST(Dispatcher, ArgumentListThatIsNotAnArrayCountsAsNone) {
    auto lib = TFuncFormulas::New();
    EXPECT_TRUE(SameValue(lib->Ejecutar(Value("LEN"), Value("abcdef")), 0));
    EXPECT_TRUE(SameValue(lib->Ejecutar(Value("LEFT"), Value()), Invalid("Left")));
    EXPECT_TRUE(SameValue(lib->Ejecutar(Value("CHR"), Value(MakeHash({{"1", 65}}))), Invalid("Chr")));
}

TEST(Dispatcher, CallsCompose) {
    auto lib = TFuncFormulas::New();
    const Value inner = lib->Ejecutar("Left", Args{"\xF1"
                                                   "and\xFA",
                                                   3});
    EXPECT_TRUE(SameValue(lib->Ejecutar("Upper", Args{inner}),
                          "\xD1"
                          "AN"));
}

}  // namespace
}  // namespace informula

namespace informula {
namespace {

TEST(BarcodeFunction, HandsOverToTheBarcodeClassOrRefusesNil) {
    auto lib = TFuncFormulas::New();
    const Value missing = lib->Ejecutar("Barcode", Args{"123"});
    ASSERT_TRUE(missing.IsHash());
    EXPECT_EQ(missing.AsHash().At("tipo").AsText(), "barcode");
    EXPECT_EQ(missing.AsHash().At("error").AsText(), "Funcion Barcode no valida");
    EXPECT_EQ(missing.AsHash().Len(), 2u);
    const Value qr = lib->Ejecutar("barcode", Args{"HELLO", "qr"});
    ASSERT_TRUE(qr.IsHash());
    EXPECT_FALSE(qr.AsHash().Has("error"));
    EXPECT_TRUE(qr.AsHash().Has("matriz"));
}

}  // namespace
}  // namespace informula
