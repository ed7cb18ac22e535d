// Formulas without a public plan (subtraction and product chains anywhere in them) run on a native tree of
// the interpreter's steps. Every formula here is evaluated with that tree and without it, by two
// evaluators that see the same formulas in the same order, and must give the same kind, value and places,
// the same last error and the same cut-off: formulas of the tests' own tables, the fuzzers' corpora, and
// generated arithmetic.
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>

#include "engine/compiled_plan.h"
#include "engine/engine_test_support.h"
#include "engine/maquinaria.h"

namespace informula {

void TEvaluadorFormulasTestPeer::AceleracionNativa(Ev& ev, bool lActiva) {
    ev.m_->lAceleracionNativa = lActiva;
}

std::size_t TEvaluadorFormulasTestPeer::ArbolesNativos(Ev& ev) {
    std::size_t n = 0;
    for (const auto& [texto, entrada] : ev.Registro().nativos) n += entrada.plan != nullptr;
    return n;
}

namespace {

using namespace engine_testing;
namespace fs = std::filesystem;

const fs::path kTestsDir = fs::path(__FILE__).parent_path().parent_path();

Value Variables() {
    return Table({
        {"A", 5},
        {"B", "abc"},
        {"C", Dec(2.5, 2)},
        {"E", Dec(-0.125, 3)},
        {"S", "10"},
        {"SD", "-1,5"},
        {"Z", 0},
        {"ZD", Dec(0.0, 2)},
        {"N", Value()},
        {"L", true},
        {"F", "A"},
        {"P", Dec(12.75, 2)},
        {"D", Value::Date(2460325)},
        {"D2", Value::Date(2460300)},
        {"T", Value::Timestamp(2460325, 3600000)},
        {"BIG", Value(std::int64_t{9223372036854775807})},
        {"HUGE", Dec(1e300, 2)},
        {"OMEMQUERY.PRECIO", Dec(120.50, 2)},
        {"OMEMQUERY.CANTIDAD", 3},
        {"OMEMQUERY.FAMILIA", "A"},
        {"OMEMQUERY.FECHA", Value::Date(2460325)},
        {"VAR.X", "A * 2 - 1"},
        {"VAR.Y", "VAR.X * C"},
        {"VAR.SELF", "VAR.SELF - 1"},
        {"VAR.T", "B - 1"},
        {"SUM.TOTAL", "OMEMQUERY.PRECIO * OMEMQUERY.CANTIDAD"},
    });
}

// Formulas whose value depends on the clock or on files are left out: two evaluations may differ anyway.
bool Determinista(const std::string& formula) {
    const std::string f = NormalizedText(formula);
    for (const char* palabra : {"NOW", "TIME", "SECOND", "DATE(", "LOADFILE", "MEMOREAD", "TODAY", "HOUR"})
        if (f.find(palabra) != std::string::npos) return false;
    return true;
}

// SameValue, with arrays and hashes (each side makes its own) compared by their contents, and numbers
// by their display width as well.
bool Iguales(const Value& a, const Value& b) {
    if (a.IsArray() && b.IsArray()) {
        const auto& x = a.AsArray().items;
        const auto& y = b.AsArray().items;
        if (x.size() != y.size()) return false;
        for (std::size_t k = 0; k < x.size(); ++k)
            if (!Iguales(x[k], y[k])) return false;
        return true;
    }
    if (a.IsHash() && b.IsHash()) {
        if (a.AsHash().Len() != b.AsHash().Len()) return false;
        bool iguales = true;
        a.AsHash().ForEach([&](const Value& clave, const Value& valor) {
            const Value* otro = b.AsHash().Find(clave);
            iguales = iguales && otro != nullptr && Iguales(valor, *otro);
        });
        return iguales;
    }
    if (!SameValue(a, b)) return false;
    return !a.IsNumber() || a.AsNumber().width == b.AsNumber().width;
}

// Two evaluators, one of them without native trees, that are handed everything in the same order.
class Pareja {
  public:
    explicit Pareja(const Value& opciones = Value())
        : nativo_(Created(opciones)), interpretado_(Created(opciones)) {
        Peer::AceleracionNativa(*interpretado_, false);
    }

    // Twice each: the first evaluation builds the tree, the second finds it.
    void Comparar(const std::string& formula, const Value& vars) {
        if (!Determinista(formula)) return;
        for (int vez = 0; vez < 2; ++vez) {
            const Value a = nativo_->Evaluar(Value(formula), vars);
            const Value b = interpretado_->Evaluar(Value(formula), vars);
            ++nComparadas_;
            const auto fallo = [&](const char* que) {
                ADD_FAILURE() << que << " differ for «" << formula << "» (evaluation " << vez + 1
                              << "): native " << Describe(a) << " / " << nativo_->GetLastError()
                              << ", interpreted " << Describe(b) << " / " << interpretado_->GetLastError();
            };
            if (!Iguales(a, b)) return fallo("values");
            if (nativo_->GetLastError() != interpretado_->GetLastError()) return fallo("last errors");
            if (nativo_->UltimoCorte() != interpretado_->UltimoCorte()) return fallo("cut-offs");
        }
    }

    int Comparadas() const { return nComparadas_; }
    std::size_t ArbolesNativos() const { return Peer::ArbolesNativos(*nativo_); }

  private:
    std::shared_ptr<TEvaluadorFormulas> nativo_;
    std::shared_ptr<TEvaluadorFormulas> interpretado_;
    int nComparadas_ = 0;
};

// The string literals of a C++ source: the formulas of the tests' tables, among other texts (which are
// formulas of a kind as well).
std::vector<std::string> Literales(const fs::path& fuente) {
    std::ifstream in(fuente, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string s = ss.str();
    std::vector<std::string> literales;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\'' && i + 2 < s.size()) {  // a character literal, '"' among them
            i += s[i + 1] == '\\' ? 3 : 2;
            continue;
        }
        if (s[i] == '/' && i + 1 < s.size() && s[i + 1] == '/') {
            i = s.find('\n', i);
            if (i == std::string::npos) break;
            continue;
        }
        if (s[i] != '"' || (i > 0 && s[i - 1] == 'R')) continue;
        std::string texto;
        std::size_t j = i + 1;
        for (; j < s.size() && s[j] != '"' && s[j] != '\n'; ++j) {
            if (s[j] == '\\' && j + 1 < s.size()) {
                const char c = s[++j];
                texto += c == 'n' ? '\n' : c == 't' ? '\t' : c == 'r' ? '\r' : c;
            } else {
                texto += s[j];
            }
        }
        i = j;
        if (!texto.empty() && texto.size() <= 400) literales.push_back(std::move(texto));
    }
    return literales;
}

TEST(NativeDifferential, FormulasOfTheTestTables) {
    Pareja pareja;
    const Value vars = Variables();
    for (const char* area : {"engine", "functions", "selftest"}) {
        for (const auto& entrada : fs::directory_iterator(kTestsDir / area)) {
            if (entrada.path().extension() != ".cpp") continue;
            for (const std::string& formula : Literales(entrada.path())) pareja.Comparar(formula, vars);
        }
    }
    EXPECT_GT(pareja.Comparadas(), 2000);
}

// The fuzzers' inputs: the whole input, then each line, "VAR.NAME := formula" lines defining variables.
TEST(NativeDifferential, FuzzCorpora) {
    // At the fuzzer's own limits: some of the saved inputs build texts of many MiB.
    Pareja pareja(Table({{"nLimitePasos", Value(20'000)}, {"nLimiteBytes", Value(std::int64_t{4} << 20)}}));
    int nEntradas = 0;
    for (const char* carpeta : {"corpus/formula", "regressions/formula"}) {
        const fs::path dir = kTestsDir.parent_path() / "fuzz" / carpeta;
        if (!fs::exists(dir)) continue;
        for (const auto& entrada : fs::directory_iterator(dir)) {
            std::ifstream in(entrada.path(), std::ios::binary);
            std::stringstream ss;
            ss << in.rdbuf();
            const std::string texto = ss.str();
            ++nEntradas;
            const Value vars(Variables().AsHash().Clone());
            pareja.Comparar(texto, vars);
            std::istringstream lineas(texto);
            for (std::string linea; std::getline(lineas, linea);) {
                if (linea.starts_with("#")) continue;
                if (const std::size_t def = linea.find(":=");
                    def != std::string::npos && linea.starts_with("VAR.")) {
                    vars.AsHash().Set(std::string(TrimView(linea.substr(0, def))),
                                      Value(linea.substr(def + 2)));
                    continue;
                }
                pareja.Comparar(linea, vars);
            }
        }
    }
    EXPECT_GT(nEntradas, 100);
}

// Random arithmetic: every operator mixed, parentheses, signs, texts, nil, dates, decimals with places,
// division by zero, numbers past 64 bits, around comparisons, IIF, sums and library calls.
class Generador {
  public:
    explicit Generador(std::uint32_t semilla) : azar_(semilla) {}

    std::string Formula() { return Expresion(0); }

  private:
    int Hasta(int n) { return std::uniform_int_distribution<int>(0, n - 1)(azar_); }

    std::string Atomo() {
        static const char* const kAtomos[] = {
            "1",
            "0",
            "2",
            "10",
            "3.5",
            "12.50",
            "0.333",
            "-4",
            "+7",
            "1,5",
            "1.2.3",
            "'abc'",
            "'12'",
            "''",
            "\"7\"",
            "A",
            "B",
            "C",
            "E",
            "S",
            "SD",
            "Z",
            "ZD",
            "N",
            "L",
            "F",
            "P",
            "D",
            "D2",
            "T",
            "BIG",
            "HUGE",
            "99999999999999999999",
            "9223372036854775807",
            "1e3",
            "-x",
            "@X",
            "VAR.X",
            "VAR.Y",
            "VAR.SELF",
            "VAR.T",
            "SUM.TOTAL",
            "OMEMQUERY.PRECIO",
            "OMEMQUERY.CANTIDAD",
            "OMEMQUERY.FECHA",
            "MISSING",
            ".T.",
            "NO",
            "CRLF",
            "KV.COLOR.RED",
            "KV.COLOR.NADA",
            "-A",
            "- 3",
            "-(A + 1)",
            "a b",
            "Recno()",
        };
        return kAtomos[Hasta(static_cast<int>(std::size(kAtomos)))];
    }

    std::string Expresion(int nivel) {
        if (nivel > 4 || Hasta(4) == 0) return Atomo();
        static const char* const kOperadores[] = {" - ", " * ", " / ", " + ",  "-",
                                                  "*",   "/",   "+",   " -- ", " * -"};
        switch (Hasta(9)) {
            case 0:
                return "(" + Expresion(nivel + 1) + ")";
            case 1:
                return "IIF(" + Expresion(nivel + 1) + " > " + Atomo() + ", " + Expresion(nivel + 1) + ", " +
                       Expresion(nivel + 1) + ")";
            case 2:
                return Expresion(nivel + 1) + (Hasta(2) ? " == " : " <= ") + Expresion(nivel + 1);
            case 3: {
                static const char* const kFunciones[] = {"Round(", "Str(",  "Int(", "Val(",
                                                         "Upper(", "Left(", "Abs("};
                return std::string(kFunciones[Hasta(7)]) + Expresion(nivel + 1) + (Hasta(2) ? ", 2)" : ")");
            }
            case 4:
                return (Hasta(2) ? "NOT " : ".NOT. ") + Expresion(nivel + 1);
            case 5:
                return Expresion(nivel + 1) + (Hasta(2) ? " .AND. " : " .OR. ") + Expresion(nivel + 1);
            default: {
                std::string f = Expresion(nivel + 1);
                for (int k = 0, n = 1 + Hasta(3); k < n; ++k)
                    f += kOperadores[Hasta(10)] + Expresion(nivel + 1);
                return f;
            }
        }
    }

    std::mt19937 azar_;
};

TEST(NativeDifferential, GeneratedArithmetic) {
    Pareja pareja;
    const Value vars = Variables();
    Generador generador(20261215);
    for (int k = 0; k < 3000; ++k) pareja.Comparar(generador.Formula(), vars);
    EXPECT_GT(pareja.ArbolesNativos(), 300u);  // the native side did take its own way
    // A fresh pair for a few, so that no cache of earlier formulas helps either side.
    for (int k = 0; k < 40; ++k) Pareja().Comparar(generador.Formula(), vars);
}

// The work budget runs out at the same step on both sides, wherever it falls.
TEST(NativeDifferential, WorkLimitsCutOffAlike) {
    const Value vars = Variables();
    for (const std::int64_t pasos : {1, 2, 3, 5, 8, 13, 21}) {
        Pareja pareja(Table({{"nLimitePasos", Value(pasos)}}));
        Generador generador(static_cast<std::uint32_t>(pasos));
        for (int k = 0; k < 200; ++k) pareja.Comparar(generador.Formula(), vars);
    }
    Pareja bytes(Table({{"nLimiteBytes", Value(60)}}));
    Generador generador(7);
    for (int k = 0; k < 300; ++k) bytes.Comparar(generador.Formula(), vars);
}

// Sums and chains computed on numbers alone give what the walk gives, and give way to it where a variable
// stops holding a number: the same formulas over tables in which the variables are numbers, the smallest
// integer, decimals at rounding halves, a text, missing, or spelt otherwise.
TEST(NativeDifferential, NumbersAloneAgreeWithTheWalk) {
    const char* const kFormulas[] = {
        "X * 2 + Y",
        "X - Y - Z",
        "X / Z + 1",
        "X * Y * Z / 3",
        "X + Y + Z + X + Y",
        "(X + Y) * (Z - 1)",
        "1 - (2 - (3 - (4 - (5 - (6 - (7 - (8 - (9 - (10 - X)))))))))",
        "X / 0 + Y",
        "-X * Y",
        "X * 0.5 - Y / 4",
        "IIF(X > 1, X * 2, Y - 1)",
        "x * 2 + y",
        "X + 'a'",
        "X - D",
    };
    const auto tabla = [](Value x, Value y, Value z) {
        return Table(
            {{"X", std::move(x)}, {"Y", std::move(y)}, {"Z", std::move(z)}, {"D", Value::Date(2460325)}});
    };
    const Value kTablas[] = {
        tabla(5, 3, 2),
        tabla(Dec(10.5, 2), Dec(0.125, 3), Dec(2.5, 1)),
        tabla(Dec(0.005, 3), Dec(1.0049999, 7), Dec(-2.675, 3)),
        tabla(Value(std::numeric_limits<std::int64_t>::min()), 1, -1),
        tabla(Value(std::int64_t{9223372036854775807}), 2, 0),
        tabla(Dec(1e15, 2), Dec(99999999.995, 3), Dec(0.0, 2)),
        tabla("7", 3, 2),
        Table({{"X", 5}, {"Z", 2}}),
        Table({{"x", 5}, {"Y", 3}, {"z", 2}}),
    };
    Pareja pareja;
    for (int vuelta = 0; vuelta < 2; ++vuelta)  // the same plans over every table, twice
        for (const Value& vars : kTablas)
            for (const char* formula : kFormulas) pareja.Comparar(formula, vars);
    for (const std::int64_t pasos : {1, 2, 3, 4, 6, 9}) {
        Pareja justa(Table({{"nLimitePasos", Value(pasos)}}));
        for (const Value& vars : kTablas)
            for (const char* formula : kFormulas) justa.Comparar(formula, vars);
    }
}

// Chains nested past the nesting bound, and long chains, are cut off alike.
TEST(NativeDifferential, DeepAndLongChains) {
    Pareja pareja;
    const Value vars = Variables();
    for (const int n : {50, 199, 200, 201, 260}) {
        std::string f = "1";
        for (int k = 0; k < n; ++k) f = "(" + f + " - A) * 2";
        pareja.Comparar(f, vars);
        std::string g = "A";
        for (int k = 0; k < n; ++k) g = "IIF(A > 1, " + g + " * 2, 0)";
        pareja.Comparar(g, vars);
        std::string largo = "1";
        for (int k = 0; k < n; ++k) largo += k % 2 ? " * C" : " - A";
        pareja.Comparar(largo, vars);
    }
}

// The public plan hash keeps its own shape: a subtraction still has none.
TEST(NativeDifferential, PublicPlansUnchanged) {
    auto ev = Created();
    EXPECT_EQ(ev->CompileFormulaPlan(Value("a - 1")), nullptr);
    EXPECT_EQ(ev->CompileFormulaPlan(Value("PRECIO * 2 + CANTIDAD")), nullptr);
    EXPECT_TRUE(SameValue(ev->EvaluarFormula(Value("PRECIO * 2 + CANTIDAD"),
                                             Table({{"PRECIO", Dec(10.25, 2)}, {"CANTIDAD", 3}})),
                          Dec(23.5, 2)));
    EXPECT_EQ(ev->CompileFormulaPlan(Value("PRECIO * 2 + CANTIDAD")), nullptr);
}

}  // namespace
}  // namespace informula
